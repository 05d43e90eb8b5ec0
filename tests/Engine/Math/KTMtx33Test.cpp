/*
 * Checks the 3x3 matrix used for 2D transforms, both through its members and operators and through
 * free functions that write into their first argument. Matrices multiply column vectors, so the
 * right-hand factor of a product acts first and the translation sits in the third column. Many
 * tests compute one result by two routes and compare them. Exact equality is used where the routes
 * must agree bit for bit, and Near where rounding may differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Math/KTMtx33.h"
#include "MathTestUtil.h"

using namespace KTZ;
using KTZ::MathTest::Near;

namespace {

// Pi / 2 rounded to float. Its cosine is tiny but not exactly zero, which is why rotated vectors
// are compared with Near.
const float kHalfPi = 1.5707964f;

TEST(KTMtx33, DefaultIsIdentityStoredRowMajor) {
    const KTMtx33 m;
    EXPECT_EQ(m, KTMtx33(1, 0, 0, 0, 1, 0, 0, 0, 1));
    const KTMtx33 t = KTMtx33::Translate(5, 7);
    // Element (r, c) lives at index r * 3 + c, so (0, 2) is 2 and (1, 2) is 5.
    EXPECT_EQ(t.m[2], 5.0f); // (0, 2)
    EXPECT_EQ(t.m[5], 7.0f); // (1, 2)
    EXPECT_EQ(t(1, 2), 7.0f);
    EXPECT_EQ(KTMtx33::Identity(), m);
}

TEST(KTMtx33, RotationIsCounterClockwise) {
    EXPECT_TRUE(Near(KTMtx33::RotRad(kHalfPi) * KTVec2(1, 0), KTVec2(0, 1)));
    EXPECT_TRUE(Near(KTMtx33::RotDeg(90.0f) * KTVec2(0, 1), KTVec2(-1, 0)));
    KTMtx33 r;
    KTMtx33Rot(r, kHalfPi);
    EXPECT_EQ(r, KTMtx33::RotRad(kHalfPi));
    EXPECT_TRUE(Near(r, KTMtx33(0, -1, 0, 1, 0, 0, 0, 0, 1)));
}

TEST(KTMtx33, RotDegMemberAndFreeFunctionConvertDifferently) {
    // The member divides by 180 and multiplies by 3.1415927, the free function multiplies by
    // 0.017453292; both give the same rotation to within rounding.
    const float deg = 33.0f;
    // The comparison is exact, so the order of operations matters: dividing by 180 first can round
    // differently from multiplying by one combined constant.
    EXPECT_EQ(KTMtx33::RotDeg(deg), KTMtx33::RotRad(deg / 180.0f * 3.1415927f));
    KTMtx33 r;
    KTMtx33RotDeg(r, deg);
    EXPECT_EQ(r, KTMtx33::RotRad(deg * 0.017453292f));
    EXPECT_TRUE(Near(r, KTMtx33::RotDeg(deg)));
}

// On (1, 1), t * s scales to (2, 3) and then moves to (12, 3), while s * t moves to (11, 1) and
// then scales to (22, 3).
TEST(KTMtx33, ConcatAppliesRightOperandFirst) {
    const KTMtx33 t = KTMtx33::Translate(10, 0);
    const KTMtx33 s = KTMtx33::Scale(2, 3);
    // Scale, then translate.
    EXPECT_TRUE(Near((t * s) * KTVec2(1, 1), KTVec2(12, 3)));
    // Translate, then scale.
    EXPECT_TRUE(Near((s * t) * KTVec2(1, 1), KTVec2(22, 3)));
    KTMtx33 a = t;
    a *= s;
    EXPECT_EQ(a, t.Concat(s));
}

TEST(KTMtx33, FreeFunctionsAcceptTheResultAsAnInput) {
    // The last element is 10 because 9 would make the matrix singular. With 10 the determinant is
    // 2 + 4 - 9 = -3, so the inverse check further down compares real inverses.
    const KTMtx33 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const KTMtx33 b(2, 0, 1, 1, 3, 0, 0, 1, 1);
    KTMtx33 expected;
    KTMtx33Concat(expected, a, b);

    // The result aliases the left operand, then the right, then both. An implementation that
    // stored elements before it had read all its inputs would mix old and new values here.
    KTMtx33 r = a;
    KTMtx33Concat(r, r, b);
    EXPECT_EQ(r, expected);
    r = b;
    KTMtx33Concat(r, a, r);
    EXPECT_EQ(r, expected);

    KTMtx33 sq;
    KTMtx33Concat(sq, a, a);
    r = a;
    KTMtx33Concat(r, r, r);
    EXPECT_EQ(r, sq);

    r = a;
    KTMtx33Transpose(r, r);
    EXPECT_EQ(r, KTMtx33(1, 4, 7, 2, 5, 8, 3, 6, 10));

    KTMtx33 inv;
    KTMtx33Inverse(inv, a);
    r = a;
    KTMtx33Inverse(r, r);
    EXPECT_EQ(r, inv);

    KTMtx33 rotA;
    KTMtx33RotApply(rotA, a, 0.3f);
    r = a;
    KTMtx33RotApply(r, r, 0.3f);
    EXPECT_EQ(r, rotA);
}

TEST(KTMtx33, ApplyFormsPremultiply) {
    const KTMtx33 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    KTMtx33 r;
    KTMtx33ScaleApply(r, m, 2, 3);
    EXPECT_EQ(r, KTMtx33(2, 4, 6, 12, 15, 18, 7, 8, 9));
    EXPECT_TRUE(Near(r, KTMtx33::Scale(2, 3) * m));

    // Only the third column changes: 3 + 10 = 13 and 6 + 20 = 26. This equals Translate * m only
    // when the last row is (0, 0, 1). For this m the full product would have (71, 82, 93) as its
    // first row.
    KTMtx33TransApply(r, m, 10, 20);
    EXPECT_EQ(r, KTMtx33(1, 2, 13, 4, 5, 26, 7, 8, 9));

    KTMtx33RotApply(r, m, 0.7f);
    EXPECT_TRUE(Near(r, KTMtx33::RotRad(0.7f) * m));
    KTMtx33RotDegApply(r, m, 40.0f);
    EXPECT_TRUE(Near(r, KTMtx33::RotRad(DegToRad(40.0f)) * m));

    KTMtx33Trans(r, 3, 4);
    EXPECT_EQ(r, KTMtx33::Translate(3, 4));
    KTMtx33Scale(r, 3, 4);
    EXPECT_EQ(r, KTMtx33::Scale(3, 4));
    KTMtx33Identity(r);
    EXPECT_EQ(r, KTMtx33());
}

TEST(KTMtx33, InverseTimesMatrixIsIdentity) {
    // The cases cover a typical affine transform, a full matrix with determinant -24 + 40 - 15 =
    // 1, a diagonal one, a swap of x and y with zeros on the diagonal and determinant -1, and a
    // small but accepted determinant.
    const KTMtx33 cases[] = {
        KTMtx33::Translate(3, -4) * KTMtx33::RotRad(0.6f) * KTMtx33::Scale(2, 0.5f),
        KTMtx33(1, 2, 3, 0, 1, 4, 5, 6, 0),
        KTMtx33(2, 0, 0, 0, 3, 0, 0, 0, 4),
        KTMtx33(0, 1, 0, 1, 0, 0, 0, 0, 1),
        KTMtx33(0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 1), // det 1e-4 squared is 1e-8: still invertible
    };
    for (const KTMtx33& m : cases) {
        KTMtx33 inv;
        const float det = KTMtx33Inverse(inv, m);
        EXPECT_FLOAT_EQ(det, KTMtx33Determinant(m));
        EXPECT_NE(det, 0.0f);
        // Both orders are checked, because an inverse has to cancel from the left and from the
        // right.
        EXPECT_TRUE(Near(inv * m, KTMtx33(), 1e-4f));
        EXPECT_TRUE(Near(m * inv, KTMtx33(), 1e-4f));
    }
    EXPECT_FLOAT_EQ(KTMtx33Determinant(KTMtx33(1, 2, 3, 0, 1, 4, 5, 6, 0)), 1.0f);
}

TEST(KTMtx33, InverseOfNearSingularMatrixReturnsZeroAndKeepsResult) {
    // Nonzero filler that reveals any write to the result. On failure the caller gets 0 back and
    // keeps its old matrix, so the return value has to be tested before the result is used.
    const KTMtx33 sentinel(9, 8, 7, 6, 5, 4, 3, 2, 1);
    // A determinant of 1e-6 is already treated as zero, whereas 1e-4 in the previous test is not.
    // The limit applies to the determinant, so a uniformly small matrix can be rejected even
    // though its axes are independent.
    const KTMtx33 cases[] = {
        KTMtx33(1e-6f, 0, 0, 0, 1, 0, 0, 0, 1), // determinant 1e-6
        KTMtx33(1, 2, 3, 2, 4, 6, 0, 0, 1),     // rank 2
        KTMtx33(0, 0, 0, 0, 0, 0, 0, 0, 0),
        KTMtx33::Scale(0, 1),
    };
    for (const KTMtx33& m : cases) {
        KTMtx33 r = sentinel;
        EXPECT_EQ(KTMtx33Inverse(r, m), 0.0f);
        EXPECT_EQ(r, sentinel);
        EXPECT_EQ(KTMtx33InvTranspose(r, m), 0.0f);
        EXPECT_EQ(r, sentinel);
    }
}

TEST(KTMtx33, InvTransposeIsTransposedInverse) {
    const KTMtx33 m = KTMtx33::Translate(1, 2) * KTMtx33::RotRad(0.4f) * KTMtx33::Scale(3, 2);
    KTMtx33 inv, invT;
    KTMtx33Inverse(inv, m);
    KTMtx33InvTranspose(invT, m);
    // Equality is exact, so the direct function must give the same bits as inverting and then
    // transposing.
    EXPECT_EQ(invT, inv.Transpose());
    KTMtx33 same = m;
    KTMtx33InvTranspose(same, same);
    EXPECT_EQ(same, invT);
}

TEST(KTMtx33, VectorTransformWithAndWithoutTranslation) {
    // For (1, -1) the scale gives (2, -3) and the translation then gives (12, 17). The direction
    // forms stop after the first step.
    const KTMtx33 m = KTMtx33::Translate(10, 20) * KTMtx33::Scale(2, 3);
    const KTVec2 v(1, -1);
    EXPECT_EQ(m.MultVec(v), KTVec2(12, 17));
    EXPECT_EQ(m * v, KTVec2(12, 17));
    EXPECT_EQ(m.MultVecDir(v), KTVec2(2, -3));
    KTVec2 out;
    KTMtx33MultVec(out, m, v);
    EXPECT_EQ(out, KTVec2(12, 17));
    KTMtx33MultVecSR(out, m, v);
    EXPECT_EQ(out, KTVec2(2, -3));
    // Output aliasing the input.
    KTVec2 p(1, -1);
    KTMtx33MultVec(p, m, p);
    EXPECT_EQ(p, KTVec2(12, 17));
}

TEST(KTMtx33, ArrayFormsMatchSingleVectorFormsInPlace) {
    const KTMtx33 m = KTMtx33::Translate(-3, 5) * KTMtx33::RotRad(1.1f) * KTMtx33::Scale(2, 0.5f);
    // Counts that are and are not multiples of four.
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{4}, std::size_t{7}, std::size_t{9}}) {
        // Two in-place buffers are needed because the first pass overwrites its own input. With n
        // = 0 the data pointers may be null, so the array functions must not touch them.
        std::vector<KTVec2> in(n), out(n), inplace(n), inplaceSR(n);
        for (std::size_t i = 0; i < n; ++i)
            in[i] = inplace[i] = inplaceSR[i] = KTVec2(static_cast<float>(i), 1.0f - static_cast<float>(i));
        KTMtx33MultVecArray(out.data(), m, in.data(), n);
        KTMtx33MultVecArray(inplace.data(), m, inplace.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // Exact equality: an element's result may not depend on its position in the array or
            // on how elements are grouped.
            EXPECT_EQ(out[i], m.MultVec(in[i]));
            EXPECT_EQ(inplace[i], out[i]);
        }
        KTMtx33MultVecArraySR(out.data(), m, in.data(), n);
        KTMtx33MultVecArraySR(inplaceSR.data(), m, inplaceSR.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[i], m.MultVecDir(in[i]));
            EXPECT_EQ(inplaceSR[i], out[i]);
        }
    }
}

TEST(KTMtx33, RowAndColumnAccess) {
    KTMtx33 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // A two-component vector fills the first two elements and the third is reset to that of the
    // identity: 0 for row 0, 1 for row 2. The old 3 and 9 are lost.
    KTMtx33SetRow(m, 0, KTVec2(10, 11));
    KTMtx33SetRow(m, 2, KTVec2(12, 13));
    EXPECT_EQ(m, KTMtx33(10, 11, 0, 4, 5, 6, 12, 13, 1));
    // Columns follow the same rule, so the bottom element becomes 0 for column 1 and 1 for column
    // 2. The edits accumulate: the 13 written by the row call is replaced by 0 here.
    KTMtx33SetCol(m, 1, KTVec2(20, 21));
    KTMtx33SetCol(m, 2, KTVec2(22, 23));
    EXPECT_EQ(m, KTMtx33(10, 20, 22, 4, 21, 23, 12, 0, 1));
    KTVec2 v;
    KTMtx33GetRow(v, 1, m);
    EXPECT_EQ(v, KTVec2(4, 21));
    KTMtx33GetCol(v, 2, m);
    EXPECT_EQ(v, KTVec2(22, 23));
}

TEST(KTMtx33, TransposeAndSetIdentity) {
    KTMtx33 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.Transpose(), KTMtx33(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_EQ(m.Transpose().Transpose(), m);
    // Until this call m is unchanged, since Transpose returns a new matrix and only the This form
    // writes back.
    m.TransposeThis();
    EXPECT_EQ(m, KTMtx33(1, 4, 7, 2, 5, 8, 3, 6, 9));
    m.SetIdentity();
    EXPECT_EQ(m, KTMtx33());
}

} // namespace
