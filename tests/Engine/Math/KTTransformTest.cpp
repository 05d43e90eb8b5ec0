/*
 * Checks the 2D transform that combines position with depth, scale and a rotation about z. The
 * tests relate three views of it: composition through Concat and its operators, the equivalent 3x3
 * and 4x4 matrices, and the inverses. Scale acts first, then rotation, then translation.
 * Composition works on the separate parts and not on matrices, so it matches the matrix product
 * only under some conditions, and InverseConcat drops depth.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "Math/KTTransform.h"
#include "MathTestUtil.h"

using namespace KTZ;
using KTZ::MathTest::Near;

namespace {

const float kHalfPi = 1.5707964f;

// A few transforms with non-trivial rotation, uneven and negative scale and depth.
class TransformSamples : public testing::Test {
protected:
    // Order matters: the matrix product test picks entries 0 and 3 because their scale is uniform.
    // Entry 2 mirrors x, which covers negative scale in the inverses.
    const Transform samples[4] = {
        Transform(KTVec3(10, 0, 1), KTVec2(2, 2), kHalfPi),
        Transform(KTVec3(-3, 7, 0.5f), KTVec2(0.5f, 3), 0.7f),
        Transform(KTVec3(4, -2, -2), KTVec2(-1, 2), -2.3f),
        Transform(),
    };
    // The origin isolates the translation, and the other two points also exercise rotation and
    // scale.
    const KTVec2 points[3] = {{0, 0}, {1, -2}, {-5.5f, 3.25f}};
};

TEST(Transform, DefaultAndConstructorOrder) {
    const Transform d;
    EXPECT_EQ(d.scale, KTVec2(1, 1));
    EXPECT_EQ(d.position, KTVec3(0, 0, 0));
    EXPECT_EQ(d.rotationZ, 0.0f);

    // Six different values, so swapped constructor arguments would show. The parameters run
    // position, scale, rotation, while memory holds scale first, as the offset checks below
    // confirm.
    const Transform t(KTVec3(1, 2, 3), KTVec2(4, 5), 6);
    EXPECT_EQ(t.position, KTVec3(1, 2, 3));
    EXPECT_EQ(t.scale, KTVec2(4, 5));
    EXPECT_EQ(t.rotationZ, 6.0f);

    // Stored scale, position, rotation.
    EXPECT_LT(offsetof(Transform, scale), offsetof(Transform, position));
    EXPECT_LT(offsetof(Transform, position), offsetof(Transform, rotationZ));
}

TEST(Transform, ConcatOfRotatedScaledParent) {
    const Transform parent(KTVec3(10, 0, 1), KTVec2(2, 2), kHalfPi);
    const Transform child(KTVec3(1, 0, 3), KTVec2(3, 0.5f), 0.25f);
    // The child offset (1, 0) is scaled to (2, 0), turned a quarter to (0, 2) and moved to (10,
    // 2), and the depths add to 1 + 3 = 4. Scales multiply per axis, (2 * 3, 2 * 0.5) = (6, 1),
    // and rotations add.
    const Transform world = parent * child;
    EXPECT_TRUE(Near(world.position, KTVec3(10, 2, 4)));
    EXPECT_EQ(world.scale, KTVec2(6, 1));
    EXPECT_FLOAT_EQ(world.rotationZ, kHalfPi + 0.25f);
    EXPECT_EQ(parent.Concat(child), world);
    Transform p = parent;
    p *= child;
    EXPECT_EQ(p, world);
}

TEST_F(TransformSamples, ConcatMatchesMatrixProductForUniformScale) {
    // With uniform parent scale the world matrix is the product of the matrices.
    const Transform child(KTVec3(1, -1, 2), KTVec2(1.5f, 0.5f), 0.4f);
    // Uneven parent scale over a rotated child produces a shear, which a scale and one angle
    // cannot represent. The equality would then fail, so only the uniformly scaled samples are
    // used.
    for (const Transform& parent : {samples[0], samples[3]}) {
        const Transform world = parent * child;
        EXPECT_TRUE(Near(world.GetMatrix(), parent.GetMatrix() * child.GetMatrix(), 1e-4f));
        for (const KTVec2& p : points) EXPECT_TRUE(Near(world * p, parent * (child * p), 1e-4f));
    }
}

TEST_F(TransformSamples, MatrixIsTranslateRotateScale) {
    for (const Transform& t : samples) {
        const KTMtx33 expected = KTMtx33::Translate(t.position.x, t.position.y) * KTMtx33::RotRad(t.rotationZ) *
                                 KTMtx33::Scale(t.scale.x, t.scale.y);
        EXPECT_TRUE(Near(t.GetMatrix(), expected));
        for (const KTVec2& p : points) {
            EXPECT_TRUE(Near(t.MultVec(p), expected * p, 1e-5f));
            EXPECT_TRUE(Near(t * p, expected * p, 1e-5f));
        }
        // The 4x4 form is the same transform with z translated by position.z.
        KTMtx44 embedded;
        embedded = t.GetMatrix();
        // Assigning the 3x3 matrix leaves its corner element, 1, in this slot. It has to be
        // replaced by the real depth offset.
        embedded(2, 3) = t.position.z;
        EXPECT_TRUE(Near(t.GetMatrix44(), embedded, 1e-5f));
    }
}

TEST_F(TransformSamples, InverseMatricesUndoTheTransform) {
    for (const Transform& t : samples) {
        EXPECT_TRUE(Near(t.GetInvMatrix() * t.GetMatrix(), KTMtx33(), 1e-5f));
        EXPECT_TRUE(Near(t.GetInvMatrix44() * t.GetMatrix44(), KTMtx44::Identity(), 1e-5f));
        for (const KTVec2& p : points) {
            EXPECT_TRUE(Near(t.InvMultVec(t * p), p, 1e-4f));
            EXPECT_TRUE(Near(t.GetInvMatrix() * p, t.InvMultVec(p), 1e-4f));
            const KTVec3 p3(p, 5.0f);
            // The depth goes in as 5 + position.z and must come back as 5: the inverse subtracts
            // the depth offset and applies no scale to z.
            const KTVec3 back = t.InvMultVec(KTVec3(t * p, 5.0f + t.position.z));
            EXPECT_TRUE(Near(back, p3, 1e-4f));
        }
    }
}

TEST(Transform, InverseMatrixWithZeroScaleHasZeroRow) {
    // The x scale is zero and cannot be inverted. Its reciprocal is taken as 0, and since undoing
    // the scale is the last step of the inverse, the whole first row becomes 0 instead of
    // infinite. The y row stays usable.
    const Transform t(KTVec3(3, 4, 0), KTVec2(0, 2), 0.6f);
    const KTMtx33 inv = t.GetInvMatrix();
    EXPECT_EQ(inv(0, 0), 0.0f);
    EXPECT_EQ(inv(0, 1), 0.0f);
    EXPECT_EQ(inv(0, 2), 0.0f);
    EXPECT_NE(inv(1, 1), 0.0f);
    for (float e : inv.m) EXPECT_TRUE(std::isfinite(e));
    const KTMtx44 inv44 = t.GetInvMatrix44();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(inv44(0, c), 0.0f);
    // A scale inside the tolerance counts as zero too.
    EXPECT_EQ(Transform(KTVec3(), KTVec2(1, 5e-6f), 0).GetInvMatrix()(1, 1), 0.0f);
}

TEST_F(TransformSamples, InverseConcatRecoversTheChild) {
    const Transform children[] = {
        Transform(KTVec3(1, 0, 3), KTVec2(3, 0.5f), 0.25f),
        Transform(KTVec3(-2, 5, 0), KTVec2(1, 1), -1.0f),
    };
    for (const Transform& parent : samples)
        for (const Transform& child : children) {
            // Works for uneven parent scale too, because Concat combines the parts separately and
            // each can be undone on its own. Angles are not wrapped: -2.3 + -1.0 = -3.3, and
            // subtracting -2.3 gives -1.0 again.
            const Transform local = parent.InverseConcat(parent * child);
            EXPECT_TRUE(Near(KTVec2(local.position), KTVec2(child.position), 1e-4f));
            EXPECT_TRUE(Near(local.scale, child.scale, 1e-5f));
            EXPECT_NEAR(local.rotationZ, child.rotationZ, 1e-5f);
            // The first child has depth 3 and still comes back with 0, which is why only x and y
            // of the position are compared above.
            EXPECT_EQ(local.position.z, 0.0f);
        }
}

TEST(Transform, InverseConcatAlwaysZeroesDepth) {
    const Transform parent(KTVec3(1, 2, 7), KTVec2(1, 1), 0);
    const Transform world(KTVec3(3, 4, 9), KTVec2(1, 1), 0);
    // Position gives (3 - 1, 4 - 2) = (2, 2). Subtracting depths would give 9 - 7 = 2, but z is
    // set to 0, so a caller that needs the depth has to restore it separately.
    const Transform local = parent.InverseConcat(world);
    EXPECT_EQ(local.position, KTVec3(2, 2, 0));
    EXPECT_EQ(Transform().InverseConcat(Transform(KTVec3(0, 0, -5), KTVec2(1, 1), 0)).position.z, 0.0f);
}

TEST(Transform, WorldMoveThroughInverseConcat) {
    // Moving a child in world space: move the world position, recompute the local transform.
    const Transform parent(KTVec3(5, 5, 0), KTVec2(2, 0.5f), 0.9f);
    const Transform child(KTVec3(1, 1, 0), KTVec2(1, 1), 0.1f);
    Transform world = parent * child;
    world.position.x += 3.0f;
    world.position.y -= 1.0f;
    const Transform local = parent.InverseConcat(world);
    // The whole position can be compared only because every depth here is 0. With other depths,
    // parent * local would return the parent's z and not the world's.
    EXPECT_TRUE(Near((parent * local).position, world.position, 1e-4f));
}

} // namespace
