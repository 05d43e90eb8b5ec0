/*
 * Checks the two-, three- and four-component vectors, whose conventions differ in ways that matter
 * when code moves from one type to another. Between two vectors, * is a dot product for KTVec2 and
 * KTVec3 but works per component for KTVec4. Normalising a zero vector gives zero in 2D and
 * not-a-number in 3D. Some compound operators return a reference and others a copy, which
 * static_asserts fix at compile time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "Math/KTVec2.h"
#include "Math/KTVec3.h"
#include "Math/KTVec4.h"
#include "MathTestUtil.h"

using namespace KTZ;
using KTZ::MathTest::Near;

namespace {

// ---- KTVec2 -------------------------------------------------------------------------------

TEST(KTVec2, DefaultIsZero) {
    const KTVec2 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
}

TEST(KTVec2, NormalizeOfZeroLengthGivesZero) {
    // The last entry has length 8.5e-6, so all four lie under the limit, which falls somewhere
    // between 9e-6 and the 2e-5 tested below.
    const KTVec2 tiny[] = {{0.0f, 0.0f}, {5e-6f, 0.0f}, {0.0f, -9e-6f}, {6e-6f, 6e-6f}};
    for (const KTVec2& v : tiny) {
        EXPECT_EQ(v.Normalize(), KTVec2(0.0f, 0.0f)) << v.x << ", " << v.y;
        KTVec2 w = v;
        // The in-place form has to both return and store the zero vector, so the return value and
        // w are checked separately.
        EXPECT_EQ(w.NormalizeThis(), KTVec2(0.0f, 0.0f));
        EXPECT_EQ(w, KTVec2(0.0f, 0.0f));
    }
    // Just above the tolerance it still normalises.
    EXPECT_TRUE(Near(KTVec2(2e-5f, 0.0f).Normalize(), KTVec2(1.0f, 0.0f)));
    EXPECT_TRUE(Near(KTVec2(3.0f, -4.0f).Normalize(), KTVec2(0.6f, -0.8f)));
}

TEST(KTVec2, LerpRunsFromBToA) {
    const KTVec2 a(1.0f, 2.0f), b(5.0f, -6.0f);
    // The weight belongs to the first argument: t = 0 gives b and t = 1 gives a. At 0.25, x is 1 *
    // 0.25 + 5 * 0.75 = 4. Callers used to the opposite order must swap the arguments.
    EXPECT_EQ(KTVec2::Lerp(a, b, 0.0f), b);
    EXPECT_EQ(KTVec2::Lerp(a, b, 1.0f), a);
    EXPECT_TRUE(Near(KTVec2::Lerp(a, b, 0.25f), KTVec2(4.0f, -4.0f)));
}

TEST(KTVec2, ProductsAndPerpendicular) {
    const KTVec2 a(2.0f, 3.0f), b(-1.0f, 4.0f);
    EXPECT_FLOAT_EQ(a * b, 10.0f);
    EXPECT_FLOAT_EQ(a.Dot(b), 10.0f);
    // Signed: 2 * 4 - 3 * (-1) = 11, positive when b lies counter-clockwise from a. Swapping the
    // operands flips the sign.
    EXPECT_FLOAT_EQ(a.CrossMag(b), 11.0f);
    EXPECT_FLOAT_EQ(b.CrossMag(a), -11.0f);
    EXPECT_EQ(a.Perp(), KTVec2(-3.0f, 2.0f)); // +90 degrees, counter-clockwise
    EXPECT_FLOAT_EQ(a.Distance(b), std::sqrt(10.0f));
    EXPECT_FLOAT_EQ(a.DistanceSq(b), 10.0f);
}

TEST(KTVec2, ProjectOntoZeroVectorIsZero) {
    const KTVec2 a(3.0f, 4.0f);
    // A zero vector has no direction, so the projection is defined as zero and the perpendicular
    // part is then all of a. The two parts still add up to a.
    EXPECT_EQ(a.Project(KTVec2(0.0f, 0.0f)), KTVec2(0.0f, 0.0f));
    EXPECT_EQ(a.ProjectPerp(KTVec2(0.0f, 0.0f)), a);
    EXPECT_TRUE(Near(a.Project(KTVec2(10.0f, 0.0f)), KTVec2(3.0f, 0.0f)));
    EXPECT_TRUE(Near(a.ProjectPerp(KTVec2(10.0f, 0.0f)), KTVec2(0.0f, 4.0f)));
    // The target needs no unit length and its sign cancels: the dot product -7 over the squared
    // length 2 is -3.5, and times -1 this gives 3.5.
    EXPECT_TRUE(Near(a.Project(KTVec2(-1.0f, -1.0f)), KTVec2(3.5f, 3.5f)));
}

TEST(KTVec2, AngleRoundTripsAndIsZeroForZeroVector) {
    EXPECT_EQ(KTVec2(0.0f, 0.0f).GetAngle(), 0.0f);
    // Angles a full turn apart give the same vector, so the cases stay between -pi and pi, where
    // the angle can be recovered. Scaling by 7 shows that length has no influence.
    const float angles[] = {0.0f, 0.5f, 1.5707964f, 2.5f, -2.5f, -0.1f};
    for (float a : angles) {
        KTVec2 v;
        v.FromAngle(a);
        EXPECT_TRUE(Near(v, KTVec2(std::cos(a), std::sin(a))));
        EXPECT_NEAR((v * 7.0f).GetAngle(), a, 1e-6f);
    }
}

TEST(KTVec2, CompoundOperatorsModifyAndReturnACopy) {
    // The returned value is a copy, so chaining as in (v += a) *= 2 would double a temporary and
    // leave v with only the addition.
    static_assert(std::is_same_v<decltype(std::declval<KTVec2&>() += KTVec2()), KTVec2>);
    static_assert(std::is_same_v<decltype(std::declval<KTVec2&>() *= 1.0f), KTVec2>);
    KTVec2 v(1.0f, 2.0f);
    const KTVec2 r = (v += KTVec2(1.0f, 1.0f));
    EXPECT_EQ(v, KTVec2(2.0f, 3.0f));
    EXPECT_EQ(r, v);
    v -= KTVec2(2.0f, 2.0f);
    v *= 4.0f;
    v /= 2.0f;
    EXPECT_EQ(v, KTVec2(0.0f, 2.0f));
    EXPECT_EQ(-v, KTVec2(0.0f, -2.0f));
    EXPECT_EQ(2.0f * KTVec2(1.0f, 3.0f), KTVec2(2.0f, 6.0f));
}

TEST(KTVec2, RandomDrawsXThenYInsideTheBox) {
    SeedRand(5);
    // Two integers are drawn in advance and the generator is reseeded, so Random must use the
    // first for x and the second for y. The first argument is the low corner: a draw of 0 gives x
    // = -2 and 32767 gives x = 2.
    const int r1 = RandInt();
    const int r2 = RandInt();
    SeedRand(5);
    const KTVec2 v = KTVec2::Random(KTVec2(-2.0f, 10.0f), KTVec2(2.0f, 20.0f));
    EXPECT_FLOAT_EQ(v.x, 4.0f * static_cast<float>(r1) / 32767.0f - 2.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f * static_cast<float>(r2) / 32767.0f + 10.0f);
}

// ---- KTVec3 -------------------------------------------------------------------------------

TEST(KTVec3, NormalizeOfZeroVectorIsNotANumber) {
    // No tolerance is applied here, so 0 / 0 yields not-a-number in every component. Callers that
    // may hold a zero vector have to check its length first.
    const KTVec3 n = KTVec3(0.0f, 0.0f, 0.0f).Normalize();
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_TRUE(std::isnan(n.y));
    EXPECT_TRUE(std::isnan(n.z));
    EXPECT_TRUE(Near(KTVec3(0.0f, 3.0f, 4.0f).Normalize(), KTVec3(0.0f, 0.6f, 0.8f)));
}

TEST(KTVec3, CrossIsRightHanded) {
    const KTVec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    EXPECT_EQ(x.Cross(y), z);
    EXPECT_EQ(y.Cross(z), x);
    EXPECT_EQ(z.Cross(x), y);
    EXPECT_EQ(y.Cross(x), -z);
    // Worked by component: 2 * 6 - 3 * 5 = -3, 3 * 4 - 1 * 6 = 6, 1 * 5 - 2 * 4 = -3.
    EXPECT_EQ(KTVec3(1, 2, 3).Cross(KTVec3(4, 5, 6)), KTVec3(-3, 6, -3));
}

TEST(KTVec3, ConstructorsAndConversionToVec2) {
    EXPECT_EQ(KTVec3(), KTVec3(0, 0, 0));
    EXPECT_EQ(KTVec3(2.5f), KTVec3(2.5f, 2.5f, 2.5f));
    EXPECT_EQ(KTVec3(KTVec2(1, 2), 3), KTVec3(1, 2, 3));
    // The conversion is implicit and drops z, so a KTVec3 passed where a KTVec2 is expected
    // compiles without complaint.
    const KTVec2 xy = KTVec3(7, 8, 9);
    EXPECT_EQ(xy, KTVec2(7, 8));
}

TEST(KTVec3, ArithmeticAndProjection) {
    KTVec3 v(1, 2, 3);
    // The operand of decltype is not evaluated, so v is still (1, 2, 3) afterwards.
    static_assert(std::is_same_v<decltype(v += v), KTVec3&>);
    (v += KTVec3(1, 1, 1)) *= 2.0f; // the reference form chains
    EXPECT_EQ(v, KTVec3(4, 6, 8));
    v /= 2.0f;
    v -= KTVec3(1, 1, 1);
    EXPECT_EQ(v, KTVec3(1, 2, 3));
    EXPECT_FLOAT_EQ(v * KTVec3(4, 5, 6), 32.0f);
    EXPECT_FLOAT_EQ(v.LengthSq(), 14.0f);
    EXPECT_FLOAT_EQ(v.Distance(KTVec3(1, 2, 5)), 2.0f);
    // The dot product -15 over the squared length 25 is -0.6, and times -5 this gives z = 3.
    EXPECT_TRUE(Near(v.Project(KTVec3(0, 0, -5)), KTVec3(0, 0, 3)));
}

// ---- KTVec4 -------------------------------------------------------------------------------

TEST(KTVec4, DefaultIsPointAtOrigin) {
    // w starts at 1 and not 0, so a default KTVec4 is not neutral for addition.
    const KTVec4 v;
    EXPECT_EQ(v, KTVec4(0, 0, 0, 1));
}

TEST(KTVec4, ComponentWiseOperations) {
    const KTVec4 a(1, 2, 3, 4), b(2, 3, 4, 5);
    EXPECT_EQ(a + b, KTVec4(3, 5, 7, 9));
    EXPECT_EQ(b - a, KTVec4(1, 1, 1, 1));
    // Not a dot product as in the smaller vectors: the result is again a KTVec4.
    EXPECT_EQ(a * b, KTVec4(2, 6, 12, 20));
    EXPECT_EQ(a * 2.0f, KTVec4(2, 4, 6, 8));

    // Scaling returns a copy while adding returns a reference, so only the latter can be chained
    // to keep modifying the same vector.
    static_assert(std::is_same_v<decltype(std::declval<KTVec4&>() *= 1.0f), KTVec4>);
    static_assert(std::is_same_v<decltype(std::declval<KTVec4&>() += KTVec4()), KTVec4&>);
    KTVec4 c = a;
    c *= b;
    EXPECT_EQ(c, KTVec4(2, 6, 12, 20));
    // c goes from (2, 6, 12, 20) to (1, 3, 6, 10), then (2, 5, 9, 14), then (1, 4, 8, 13).
    c *= 0.5f;
    c += a;
    c -= KTVec4(1, 1, 1, 1);
    EXPECT_EQ(c, KTVec4(1, 4, 8, 13));
}

} // namespace
