/*
 * Checks the 4x4 matrix: construction, products, rotations, Euler angles, view and projection
 * matrices, and printing. Vectors are columns and storage is row-major, so a product applies its
 * right-hand factor first, and the members ending in This that transform put the new operation on
 * the left. Multiplying by a KTVec3 leaves w out, so the projection test uses its own full product
 * to reach w. Factories are checked by sending known points through them or by comparing them with
 * an equivalent factory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Math/KTMtx44.h"
#include "MathTestUtil.h"

using namespace KTZ;
using KTZ::MathTest::Near;

namespace {

const float kHalfPi = 1.5707964f;

// Full homogeneous product, for checks that need w.
void Mult4(const KTMtx44& m, const float in[4], float out[4]) {
    // Each output row is written while later rows still need the whole input, so in and out must
    // be different arrays.
    for (int r = 0; r < 4; ++r) out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}

TEST(KTMtx44, DefaultIsZeroAndIdentityIsIdentity) {
    // A default 4x4 matrix is all zeros, unlike KTMtx33, whose default is the identity. Code that
    // needs a neutral matrix has to ask for Identity().
    const KTMtx44 z;
    for (float e : z.m) EXPECT_EQ(e, 0.0f);
    EXPECT_EQ(KTMtx44::Zero(), z);
    const KTMtx44 i = KTMtx44::Identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(i.RowCol(r, c), r == c ? 1.0f : 0.0f);
    KTMtx44 m = i;
    EXPECT_EQ(m.ZeroThis(), z);
    EXPECT_EQ(m.IdentityThis(), i);
}

TEST(KTMtx44, ConstructorsAreRowMajor) {
    const float e[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const KTMtx44 a(e);
    const KTMtx44 b(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a, b);
    // Element (r, c) is at index r * 4 + c: (1, 2) is index 6, which holds 7, and (3, 0) is index
    // 12, which holds 13.
    EXPECT_EQ(a(1, 2), 7.0f);
    EXPECT_EQ(a.RowCol(3, 0), 13.0f);
    KTMtx44 c = a;
    c(0, 3) = 40.0f;
    EXPECT_EQ(c.m[3], 40.0f);
}

TEST(KTMtx44, ConstructionAndAssignmentFromMtx33Differ) {
    const KTMtx33 s(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The constructor copies the 3x3 block into the upper left corner, which suits a linear 3D
    // matrix. A 2D translation would land in the z column and not act as a translation.
    const KTMtx44 block(s);
    EXPECT_EQ(block, KTMtx44(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1));
    // Declared first and assigned afterwards on purpose, since initialising in one statement would
    // not go through the assignment operator. Assignment moves the third column to the fourth, so
    // the row (1, 2, 3) becomes (1, 2, 0, 3).
    KTMtx44 embedded;
    embedded = s;
    EXPECT_EQ(embedded, KTMtx44(1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 1, 9, 0, 0, 0, 1));
    EXPECT_EQ(static_cast<KTMtx33>(block), s);

    // The embedding carries a 2D transform to the same x and y; the 2D matrix's last row
    // becomes the z row, so z is shifted by m22 (1 for an affine matrix).
    const KTMtx33 t = KTMtx33::Translate(4, 5) * KTMtx33::RotRad(0.3f) * KTMtx33::Scale(2, 3);
    KTMtx44 t4;
    t4 = t;
    const KTVec2 p2 = t * KTVec2(1, 2);
    EXPECT_TRUE(Near(t4 * KTVec3(1, 2, 7), KTVec3(p2, 8)));
}

TEST(KTMtx44, ProductsAndElementWiseOperations) {
    const KTMtx44 t = KTMtx44::Translate(1, 2, 3);
    const KTMtx44 s = KTMtx44::Scale(2, 3, 4);
    // Scaling (1, 1, 1) gives (2, 3, 4) and moving gives (3, 5, 7). In the other order the point
    // moves to (2, 3, 4) first and is then scaled to (4, 9, 16).
    EXPECT_EQ((t * s) * KTVec3(1, 1, 1), KTVec3(3, 5, 7));
    EXPECT_EQ((s * t) * KTVec3(1, 1, 1), KTVec3(4, 9, 16));
    EXPECT_EQ(t.Mult(s), t * s);
    KTMtx44 m = t;
    m.MultThis(s);
    EXPECT_EQ(m, t * s);

    const KTMtx44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a * 2.0f, a + a);
    EXPECT_EQ(a.Mult(2.0f), a + a);
    EXPECT_EQ((a * 2.0f) - a, a);
    EXPECT_TRUE(Near(a / 4.0f, a * 0.25f));
    KTMtx44 b = a;
    b.MultThis(3.0f);
    EXPECT_EQ(b, a + a + a);

    EXPECT_EQ(a.Transpose().RowCol(0, 3), 13.0f);
    KTMtx44 at = a;
    at.TransposeThis();
    EXPECT_EQ(at, a.Transpose());
    EXPECT_EQ(at.Transpose(), a);
}

TEST(KTMtx44, VectorTransformIgnoresLastRow) {
    KTMtx44 m = KTMtx44::Translate(10, 20, 30) * KTMtx44::Scale(2, 2, 2);
    // With these entries w would be 5 * 1 + 9 = 14, so any use of the last row would change the
    // expected (12, 24, 36).
    m(3, 0) = 5.0f; // would matter with a division by w
    m(3, 3) = 9.0f;
    EXPECT_EQ(m.MultVec(KTVec3(1, 2, 3)), KTVec3(12, 24, 36));
    EXPECT_EQ(m * KTVec3(1, 2, 3), KTVec3(12, 24, 36));
    EXPECT_EQ(m.MultVecSR(KTVec3(1, 2, 3)), KTVec3(2, 4, 6));
    // Dividing by a vector is not a division: the operator transforms it without the translation,
    // just as MultVecSR does.
    EXPECT_EQ(m / KTVec3(1, 2, 3), KTVec3(2, 4, 6));
}

TEST(KTMtx44, ThisFormsPremultiply) {
    const KTMtx44 base = KTMtx44::RotateXYZ(0.1f, 0.2f, 0.3f) * KTMtx44::Translate(1, 2, 3);
    // m is reset to base before each call because the This forms accumulate. The new operation
    // ends up on the left, so it acts after everything already in the matrix.
    KTMtx44 m = base;
    m.TranslateThis(4, 5, 6);
    EXPECT_EQ(m, KTMtx44::Translate(4, 5, 6) * base);
    m = base;
    m.ScaleThis(2, 3, 4);
    EXPECT_EQ(m, KTMtx44::Scale(2, 3, 4) * base);
    m = base;
    m.RotateThis(0.5f, 0.6f, 0.7f);
    EXPECT_EQ(m, KTMtx44::Rotate(0.5f, 0.6f, 0.7f) * base);
    m = base;
    m.RotateThis(0.0f, 1.0f, 0.0f, 0.8f);
    EXPECT_EQ(m, KTMtx44::Rotate(0.0f, 1.0f, 0.0f, 0.8f) * base);
}

TEST(KTMtx44, SingleAxisRotationsAreCounterClockwise) {
    // About z: x goes to y. About x: y goes to z. About y: z goes to x.
    EXPECT_TRUE(Near(KTMtx44::RotateXYZ(0, 0, kHalfPi) * KTVec3(1, 0, 0), KTVec3(0, 1, 0)));
    EXPECT_TRUE(Near(KTMtx44::RotateXYZ(kHalfPi, 0, 0) * KTVec3(0, 1, 0), KTVec3(0, 0, 1)));
    EXPECT_TRUE(Near(KTMtx44::RotateXYZ(0, kHalfPi, 0) * KTVec3(0, 0, 1), KTVec3(1, 0, 0)));
}

TEST(KTMtx44, RotationOrderOfXYZAndZYX) {
    // XYZ applies x first: (0, 1, 0) -x-> (0, 0, 1) -z-> (0, 0, 1).
    EXPECT_TRUE(Near(KTMtx44::RotateXYZ(kHalfPi, 0, kHalfPi) * KTVec3(0, 1, 0), KTVec3(0, 0, 1)));
    // ZYX applies z first: (0, 1, 0) -z-> (-1, 0, 0) -x-> (-1, 0, 0).
    EXPECT_TRUE(Near(KTMtx44::RotateZYX(kHalfPi, 0, kHalfPi) * KTVec3(0, 1, 0), KTVec3(-1, 0, 0)));
    // The three-angle Rotate uses the ZYX order, so z acts first and x last. Replacing it with
    // RotateXYZ would change the orientation whenever more than one angle is nonzero.
    EXPECT_EQ(KTMtx44::Rotate(0.3f, 0.4f, 0.5f), KTMtx44::RotateZYX(0.3f, 0.4f, 0.5f));
}

TEST(KTMtx44, AxisAngleMatchesAxisRotations) {
    const float a = 0.9f;
    EXPECT_TRUE(Near(KTMtx44::Rotate(1, 0, 0, a), KTMtx44::RotateXYZ(a, 0, 0)));
    EXPECT_TRUE(Near(KTMtx44::Rotate(0, 1, 0, a), KTMtx44::RotateXYZ(0, a, 0)));
    EXPECT_TRUE(Near(KTMtx44::Rotate(0, 0, 1, a), KTMtx44::RotateXYZ(0, 0, a)));
    // A rotation about a diagonal keeps the axis fixed and permutes the basis after 120 degrees.
    const float n = 1.0f / std::sqrt(3.0f);
    // The angle is 2 * pi / 3, and n gives the axis unit length, as 3 * (1 / 3) = 1. Each basis
    // vector moves on to the next: x to y, y to z, z to x.
    const KTMtx44 r = KTMtx44::Rotate(n, n, n, 2.0943952f);
    EXPECT_TRUE(Near(r * KTVec3(1, 1, 1), KTVec3(1, 1, 1)));
    EXPECT_TRUE(Near(r * KTVec3(1, 0, 0), KTVec3(0, 1, 0)));
}

struct EulerCase {
    float x, y, z;
};

TEST(KTMtx44, EulerAnglesRoundTrip) {
    // Every rotation also has a second set of angles, (x + pi, pi - y, z + pi). The cases keep y
    // within pi / 2 of zero and x and z within pi, so the extracted angles can be compared with
    // the inputs directly.
    const EulerCase cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.3f, -0.4f, 0.5f}, {-1.2f, 1.0f, 2.8f}, {2.0f, 0.1f, -3.0f}, {0.0f, 0.0f, 1.0f},
    };
    for (const EulerCase& c : cases) {
        float x, y, z;
        KTMtx44::RotateXYZ(c.x, c.y, c.z).GetEulerAnglesXYZ(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-4f);
        EXPECT_NEAR(y, c.y, 1e-4f);
        EXPECT_NEAR(z, c.z, 1e-4f);
        KTMtx44::RotateZYX(c.x, c.y, c.z).GetEulerAnglesZYX(x, y, z);
        EXPECT_NEAR(x, c.x, 1e-4f);
        EXPECT_NEAR(y, c.y, 1e-4f);
        EXPECT_NEAR(z, c.z, 1e-4f);
    }
}

TEST(KTMtx44, EulerAnglesAtGimbalLockRebuildTheSameMatrix) {
    // With y at a quarter turn the x and z rotations share an axis, so only their combination can
    // be recovered. For XYZ, x is fixed at 0 and z takes the rest: 0.7 - 0.4 = 0.3 at +pi / 2 and
    // 0.7 + 0.4 = 1.1 at -pi / 2. The test therefore compares rebuilt matrices instead of input
    // angles.
    const float ys[] = {kHalfPi, -kHalfPi};
    for (float yIn : ys) {
        const KTMtx44 xyz = KTMtx44::RotateXYZ(0.4f, yIn, 0.7f);
        float x, y, z;
        xyz.GetEulerAnglesXYZ(x, y, z);
        EXPECT_EQ(x, 0.0f);
        EXPECT_NEAR(y, yIn, 1e-4f);
        EXPECT_TRUE(Near(KTMtx44::RotateXYZ(x, y, z), xyz, 1e-4f));

        const KTMtx44 zyx = KTMtx44::RotateZYX(0.4f, yIn, 0.7f);
        zyx.GetEulerAnglesZYX(x, y, z);
        // In the ZYX order the roles swap: z is the angle fixed at 0 and x carries the combined
        // turn.
        EXPECT_EQ(z, 0.0f);
        EXPECT_NEAR(y, yIn, 1e-4f);
        EXPECT_TRUE(Near(KTMtx44::RotateZYX(x, y, z), zyx, 1e-4f));
    }
}

TEST(KTMtx44, LookAtMovesEyeToOriginLookingDownNegativeZ) {
    // The target lies 10 units from the eye, so it must land at z = -10. Points one unit to the
    // right of and above the eye then show that the axes are neither mirrored nor scaled.
    const KTVec3 eye(3, 4, 10), target(3, 4, 0), up(0, 1, 0);
    const KTMtx44 view = KTMtx44::LookAt(eye, target, up);
    EXPECT_TRUE(Near(view * eye, KTVec3(0, 0, 0)));
    EXPECT_TRUE(Near(view * target, KTVec3(0, 0, -10)));
    EXPECT_TRUE(Near(view * KTVec3(4, 4, 10), KTVec3(1, 0, 0)));
    EXPECT_TRUE(Near(view * KTVec3(3, 5, 10), KTVec3(0, 1, 0)));
    EXPECT_EQ(KTMtx44::LookAt(3, 4, 10, 3, 4, 0, 0, 1, 0), view);

    // This up vector is neither of unit length nor perpendicular to the view direction (their dot
    // product is 6), so the axes have to be made orthogonal for the two matrices to cancel.
    const KTVec3 eye2(1, -2, 3), target2(-4, 5, 0.5f), up2(0.2f, 1, 0);
    const KTMtx44 v2 = KTMtx44::LookAt(eye2, target2, up2);
    const KTMtx44 w2 = KTMtx44::InvLookAt(eye2, target2, up2);
    EXPECT_TRUE(Near(v2 * w2, KTMtx44::Identity(), 1e-5f));
    EXPECT_TRUE(Near(w2 * v2, KTMtx44::Identity(), 1e-5f));
    EXPECT_TRUE(Near(w2 * KTVec3(0, 0, 0), eye2));
}

// An eye-space depth, negative in front of the viewer, and the depth expected after dividing by w.
struct DepthCase {
    float eyeZ, ndcZ;
};

TEST(KTMtx44, ProjectionsMapNearAndFarPlanes) {
    const float n = 0.5f, f = 100.0f;
    struct Proj {
        const char* name;
        KTMtx44 m;
        DepthCase nearPlane, farPlane;
        bool perspective;
    };
    // The near plane maps to 0 for OrthoProj and to -1 for the other two, while the far plane maps
    // to 1 in all three. Swapping one orthographic form for the other therefore changes the depth
    // range.
    const Proj projs[] = {
        {"OrthoProj", KTMtx44::OrthoProj(20, 10, n, f), {-n, 0.0f}, {-f, 1.0f}, false},
        {"OrthoProjGL", KTMtx44::OrthoProjGL(20, 10, n, f), {-n, -1.0f}, {-f, 1.0f}, false},
        {"PerspProj", KTMtx44::PerspProj(1.0f, 2.0f, n, f), {-n, -1.0f}, {-f, 1.0f}, true},
    };
    for (const Proj& p : projs) {
        for (const DepthCase& d : {p.nearPlane, p.farPlane}) {
            const float in[4] = {0, 0, d.eyeZ, 1};
            float out[4];
            Mult4(p.m, in, out);
            EXPECT_NEAR(out[2] / out[3], d.ndcZ, 1e-4f) << p.name << " at z " << d.eyeZ;
        }
        // The KTVec3 product does not divide by w, so this check only holds for the orthographic
        // matrices, where w stays 1.
        if (!p.perspective) {
            // Half the view's width and height reach the edges.
            EXPECT_TRUE(Near(p.m * KTVec3(10, 5, -n), KTVec3(1, 1, p.nearPlane.ndcZ), 1e-5f)) << p.name;
        }
    }
    const KTMtx44 persp = KTMtx44::PerspProj(1.0f, 2.0f, n, f);
    // The cotangent of half the 1.0 radian field of view, written as tan(pi / 2 - 0.5). The x
    // scale is divided by the aspect ratio of 2.
    const float c = std::tan(1.5707964f - 0.5f);
    EXPECT_FLOAT_EQ(persp(0, 0), c / 2.0f);
    EXPECT_FLOAT_EQ(persp(1, 1), c);
    EXPECT_EQ(persp(3, 2), -1.0f);
    EXPECT_EQ(persp(3, 3), 0.0f);
    // The overload with a width and a height derives the same aspect ratio, 1920 / 960 = 2, so the
    // matrices match exactly.
    EXPECT_EQ(KTMtx44::PerspProj(1.0f, 1920.0f, 960.0f, n, f), persp);
}

TEST(KTMtx44, PrintWritesFourElementsPerLine) {
    testing::internal::CaptureStdout();
    KTMtx44::Identity().Print();
    // Ending the capture before the comparison lets a failure message reach the real output. The
    // space after the fourth number is part of the expected text.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "1.000000 0.000000 0.000000 0.000000 \n"
              "0.000000 1.000000 0.000000 0.000000 \n"
              "0.000000 0.000000 1.000000 0.000000 \n"
              "0.000000 0.000000 0.000000 1.000000 \n");
}

} // namespace
