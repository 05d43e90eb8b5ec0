#include <gtest/gtest.h>

#include <vector>

#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditorSnap.h"
#include "Physics/KTZCollider.h"

using namespace KTZ;

namespace {
constexpr float kQuarterTurn = 1.5707964f;

void ExpectNear(const KTVec2& got, const KTVec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}
} // namespace

TEST(GizmoCorners, NumberedCornersOfTheBoxStandingOnItsPosition) {
    struct Case {
        KTVec2 position, scale;
        float rotation;
        int n;
        KTVec2 corner;
    };
    const Case cases[] = {
        {{10, 20}, {4, 6}, 0, 1, {8, 26}},
        {{10, 20}, {4, 6}, 0, 2, {12, 26}},
        {{10, 20}, {4, 6}, 0, 3, {8, 20}},
        {{10, 20}, {4, 6}, 0, 4, {12, 20}},
        // A quarter turn counter-clockwise about the position: up becomes left.
        {{0, 0}, {4, 6}, kQuarterTurn, 1, {-6, -2}},
        {{0, 0}, {4, 6}, kQuarterTurn, 4, {0, 2}},
        {{10, 20}, {4, 6}, 0, 0, {0, 0}},
        {{10, 20}, {4, 6}, 0, 5, {0, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(CornerByNumber(c.position, c.scale, c.rotation, c.n), c.corner, std::to_string(c.n).c_str());
}

TEST(GizmoCorners, NearestCornerAndItsNumberWithTiesToTheLowerNumber) {
    struct Case {
        KTVec2 point;
        int number;
    };
    const Case cases[] = {
        {{-3, 7}, 1},   {{3, 5}, 2}, {{-1, -1}, 3}, {{9, 0.5f}, 4}, {{0, 3}, 1}, // the middle: all four as near
        {{2.5f, 3}, 2},                                                          // as near to 2 as to 4
    };
    for (const Case& c : cases) {
        const NumberedCorner got = NearestCorner(c.point, {0, 0}, {4, 6}, 0);
        EXPECT_EQ(got.number, c.number) << c.point.x << ", " << c.point.y;
        ExpectNear(got.point, CornerByNumber({0, 0}, {4, 6}, 0, c.number), "corner");
    }
}

TEST(GizmoSnap, GridSnapToMultiplesOfTheGridSize) {
    struct Case {
        float value;
        int grid;
        float snapped;
    };
    const Case cases[] = {
        {29, 20, 20},       {31, 20, 40},      {-13, 20, 0},       {30, 20, 20}, {30.9f, 20, 20},
        {40, 20, 40},       {-31, 20, -20},    {0.5f, 20, 0},      {7, 5, 5},    {8, 5, 10},
        {123, 1, 123},      {17.5f, 0, 17.5f}, {17.5f, -4, 17.5f}, // no grid: nothing snaps (and nothing divides by zero)
        {1e20f, 20, 1e20f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SnapToGrid(c.value, c.grid), c.snapped) << c.value << " on " << c.grid;
}

TEST(GizmoSnap, DraggedCornerGoesOntoTheNearestCornerOfAnotherObject) {
    const std::vector<Transform> others = {
        Transform(KTVec3(100, 0, 0), KTVec2(20, 10), 0),  // corners (90..110, 0..10)
        Transform(KTVec3(-50, 50, 0), KTVec2(10, 10), 0), // corners (-55..-45, 50..60)
    };
    const KTVec2 dragged(80, 3); // the corner of the dragged object under the gizmo
    const KTVec2 step(1, 1);
    // Mouse near (90, 10) of the first box: the move brings the dragged corner exactly there.
    ExpectNear(VertexSnapMove({88, 12}, dragged, others, step), KTVec2(10, 7), "near the first");
    ExpectNear(VertexSnapMove({-44, 49}, dragged, others, step), KTVec2(-125, 47), "near the second");
    // Squared distance 1000 or more: the gizmo's own step.
    ExpectNear(VertexSnapMove({90 - 31.7f, 10}, dragged, others, step), step, "out of reach");
    ExpectNear(VertexSnapMove({0, 0}, dragged, {}, step), step, "nothing else in the space");

    const CornerCatch c = NearestCornerOfBoxes({88, 12}, others);
    EXPECT_TRUE(c.caught);
    EXPECT_FLOAT_EQ(c.distanceSq, 8.0f);
}

TEST(GizmoSnap, MoveInWorldThroughTheParentOrOnTheLocalPosition) {
    TransformComp root;
    root.local = Transform(KTVec3(5, 5, 2), KTVec2(1, 1), 0);
    root.world = root.local;
    MoveInWorld(root, {3, -1});
    EXPECT_EQ(root.local.position, KTVec3(8, 4, 2));
    EXPECT_EQ(root.world.position, KTVec3(8, 4, 2));

    TransformComp parent, child;
    parent.local = Transform(KTVec3(10, 0, 0), KTVec2(2, 2), kQuarterTurn);
    parent.world = parent.local;
    parent.AddChildTransform(&child);
    child.local = Transform(KTVec3(1, 0, 7), KTVec2(1, 1), 0);
    MoveInWorld(child, {4, 0}); // world (10, 2) -> (14, 2): local x unchanged, local y -2
    EXPECT_NEAR(child.world.position.x, 14, 1e-4f);
    EXPECT_NEAR(child.world.position.y, 2, 1e-4f);
    EXPECT_NEAR(child.local.position.x, 1, 1e-4f);
    EXPECT_NEAR(child.local.position.y, -2, 1e-4f);
    EXPECT_EQ(child.local.position.z, 7); // the depth stays
    parent.RemoveChildTransform(&child);

    // A collider is placed in its owner's frame: its offset moves by the delta over the owner's scale.
    TransformComp ownerTransform;
    ownerTransform.local = Transform(KTVec3(0, 0, 0), KTVec2(2, 4), 0);
    ownerTransform.world = ownerTransform.local;
    Collider collider;
    collider.ownerTransform = &ownerTransform;
    collider.local = Transform(KTVec3(1, 1, 0), KTVec2(3, 3), 0);
    MoveInWorld(collider, {2, 4});
    EXPECT_NEAR(collider.local.position.x, 2, 1e-4f);
    EXPECT_NEAR(collider.local.position.y, 2, 1e-4f);
    EXPECT_NEAR(collider.local.scale.x, 3, 1e-4f);
}

TEST(GizmoSnap, ScaleRatioKeepsAMirroredObjectMirrored) {
    struct Case {
        KTVec2 decomposed, world, ratio;
    };
    const Case cases[] = {
        {{3, 2}, {2, 2}, {1.5f, 1}},
        {{3, 2}, {-2, 2}, {1.5f, 1}}, // the gizmo shows a mirror as a turn: its scale is positive
        {{-3, 2}, {2, -4}, {1.5f, 0.5f}},
        {{3, 2}, {0, 2}, {1, 1}}, // nothing to scale from
    };
    for (const Case& c : cases) ExpectNear(GizmoScaleRatio(c.decomposed, c.world), c.ratio, "ratio");

    TransformComp parent, child;
    parent.local = Transform(KTVec3(0, 0, 0), KTVec2(2, 2), kQuarterTurn);
    parent.world = parent.local;
    parent.AddChildTransform(&child);
    child.local = Transform(KTVec3(1, 1, 3), KTVec2(-1, 2), 0);
    ScaleInWorld(child, {1.5f, 0.5f});
    EXPECT_NEAR(child.world.scale.x, -3, 1e-4f);
    EXPECT_NEAR(child.world.scale.y, 2, 1e-4f);
    EXPECT_NEAR(child.local.scale.x, -1.5f, 1e-4f);
    EXPECT_NEAR(child.local.scale.y, 1, 1e-4f);
    EXPECT_NEAR(child.local.position.x, 1, 1e-4f); // the child stays where it was
    EXPECT_EQ(child.local.position.z, 3);
    parent.RemoveChildTransform(&child);
}
