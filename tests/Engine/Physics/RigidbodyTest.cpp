/*
 * Steps bodies through the physics system and compares velocity, position and force with values
 * worked out by hand for a step of 1/60 second; the collision pass is not run. Objects come from
 * the fixture's Add, which leaves each body registered twice, so cases that count single steps
 * first remove the body and register it once. Velocities and forces are set after that, just
 * before the update. The last two cases use a body on its own to check the mass field and the JSON
 * form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PhysicsTestUtil.h"

using namespace KTZ;
using namespace KTZTest;

namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, LoadedBodiesAreSteppedTwiceAFrame) {
    Space* s = NewSpace();
    BodySettings falling;
    falling.gravity = 10;
    falling.hasGravity = true;
    GameObject* o = Add(s, "Falling", {0, 0}, {}, &falling);
    RigidbodyComp* body = Body(o);
    // OnCreate registered it, Initialize registered it again.
    EXPECT_EQ(std::count(physics()->bodies.begin(), physics()->bodies.end(), body), 2);
    // Velocity changes before position. The first step gives v = -10/60 and y = -10/3600; the
    // second gives v = -20/60 and adds -20/3600, so y ends at -30/3600.
    physics()->Update();
    EXPECT_FLOAT_EQ(body->velocity.y, -20.0f / 60.0f);
    EXPECT_FLOAT_EQ(Local(o).position.y, -30.0f / 3600.0f);
    EXPECT_EQ(body->force, KTVec3());

    // Registered once (the body leaves and comes back a single time): one step per frame.
    physics()->Remove(body);
    // Remove has dropped both entries and this adds one. The velocity also starts from zero again,
    // or the next step would give -30/60 rather than -10/60.
    body->Initialize();
    Local(o).position = KTVec3(0, 0, 0);
    physics()->Update();
    EXPECT_FLOAT_EQ(body->velocity.y, -10.0f / 60.0f);
    EXPECT_FLOAT_EQ(Local(o).position.y, -10.0f / 3600.0f);
    // prevPosition holds where the body was before the step, not where it ended.
    EXPECT_EQ(body->prevPosition, KTVec3(0, 0, 0));
}

TEST_F(RigidbodyTest, DragScalesTheSpeedEachStep) {
    Space* s = NewSpace();
    BodySettings settings;
    settings.drag = 0.9f;
    RigidbodyComp* body = Body(Add(s, "Sliding", {0, 0}, {}, &settings));
    // Leaves a single entry, so each update multiplies the speed by 0.9 once instead of twice.
    physics()->Remove(body);
    physics()->Add(body);
    body->velocity = KTVec3(6, -3, 0);
    physics()->Update();
    EXPECT_FLOAT_EQ(body->velocity.x, 6 * 0.9f);
    EXPECT_FLOAT_EQ(body->velocity.y, -3 * 0.9f);
    physics()->Update();
    EXPECT_FLOAT_EQ(body->velocity.x, 6 * 0.9f * 0.9f);
    // Force is applied before the drag: the velocity gained this step is damped too.
    body->velocity = KTVec3();
    // 60 times an inverse mass of 1 over 1/60 second adds a speed of 1, which the drag then lowers
    // to 0.9.
    body->force = KTVec3(60, 0, 0);
    physics()->Update();
    EXPECT_FLOAT_EQ(body->velocity.x, 0.9f);
}

TEST_F(RigidbodyTest, ImmovableAndDisabledBodiesStayPut) {
    Space* s = NewSpace();
    BodySettings heavy;
    heavy.invMass = 0;
    heavy.gravity = 10;
    heavy.hasGravity = true;
    GameObject* wall = Add(s, "Wall", {3, 4}, {}, &heavy);
    const BodySettings plain;
    GameObject* sleeper = Add(s, "Sleeper", {1, 1}, {}, &plain);
    // Velocity and force are both set, so the wall would move if the zero inverse mass did not
    // exclude it from the step altogether.
    Body(wall)->velocity = KTVec3(5, 5, 0);
    Body(wall)->force = KTVec3(1, 2, 0);
    Body(sleeper)->velocity = KTVec3(5, 5, 0);
    sleeper->SetEnabled(false);
    for (int i = 0; i < 3; ++i) physics()->Update();
    EXPECT_EQ(Local(wall).position, KTVec3(3, 4, 0));
    EXPECT_EQ(Body(wall)->force, KTVec3(1, 2, 0)); // not cleared, and no weight for an infinite mass
    EXPECT_EQ(Local(sleeper).position, KTVec3(1, 1, 0));
    EXPECT_EQ(Body(sleeper)->velocity, KTVec3(5, 5, 0));
    // The body's own flag is not what counts: its owner's is.
    sleeper->enabled = true;
    // With the owner enabled again, the velocity kept through the disabled updates moves the body
    // although its own flag is off.
    Body(sleeper)->enabled = false;
    physics()->Update();
    EXPECT_NE(Local(sleeper).position, KTVec3(1, 1, 0));
}

TEST_F(RigidbodyTest, ChildBodyMovesInWorldSpace) {
    Space* s = NewSpace();
    // A parent turned by 90 degrees and scaled by 2: world +x is the child's local -y / 2.
    GameObject* parent = Add(s, "Parent", {10, 0}, {});
    Local(parent).scale = KTVec2(2, 2);
    Local(parent).rotationZ = 1.5707964f;
    const BodySettings plain;
    GameObject* child = Add(parent, "Child", {1, 0}, {}, &plain);
    Local(child).position.z = 0.5f;
    // Brings the world transforms up to date with the edits above. The child's local (1, 0) is
    // scaled to (2, 0), turned to (0, 2) and lands at (10, 2), which is the position saved as
    // before.
    scene()->UpdateTransforms();
    TransformComp* t = child->GetComp<TransformComp>();
    ASSERT_EQ(t->ParentTransform(), parent->GetComp<TransformComp>());
    const KTVec3 before = t->world.position;
    physics()->Remove(Body(child));
    physics()->Add(Body(child));
    Body(child)->velocity = KTVec3(60, 0, 0); // one unit per step along world x
    physics()->Update();
    // Checked before any transform pass: the physics step itself updates the world position along
    // with the local one.
    EXPECT_NEAR(t->world.position.x, before.x + 1, 1e-4);
    EXPECT_NEAR(t->world.position.y, before.y, 1e-4);
    EXPECT_NEAR(Local(child).position.x, 1, 1e-5);
    EXPECT_NEAR(Local(child).position.y, -0.5f, 1e-5);
    EXPECT_EQ(Local(child).position.z, 0.5f); // depth is kept
    EXPECT_EQ(Body(child)->prevPosition, before);
    // The transform pass agrees with the recomputed local transform.
    scene()->UpdateTransforms();
    EXPECT_NEAR(t->world.position.x, before.x + 1, 1e-4);
}

TEST_F(RigidbodyTest, EditorMassField) {
    RigidbodyComp body;
    // Zero and negative masses are treated as 0.01, giving an inverse mass of 100, so such an
    // entry never makes a body immovable.
    body.SetEditorMass(0);
    EXPECT_FLOAT_EQ(body.invMass, 100);
    body.SetEditorMass(-3);
    EXPECT_FLOAT_EQ(body.invMass, 100);
    body.SetEditorMass(4);
    EXPECT_FLOAT_EQ(body.invMass, 0.25f);
    body.invMass = 0;
    EXPECT_TRUE(std::isinf(body.EditorMass()));
    // An infinite mass survives the round trip, since its inverse is 0 again; an immovable body
    // stays so when the field is written back unchanged.
    body.SetEditorMass(body.EditorMass());
    EXPECT_EQ(body.invMass, 0.0f);
}

TEST_F(RigidbodyTest, JsonRoundTrip) {
    RigidbodyComp body;
    body.FromJson(json::parse(R"({"Gravity": 9, "InvMass": 0.5, "Drag": 0.95, "has gravity": true})"));
    EXPECT_EQ(body.gravity, 9.0f);
    EXPECT_EQ(body.invMass, 0.5f);
    EXPECT_EQ(body.drag, 0.95f);
    EXPECT_TRUE(body.hasGravity);
    json out;
    body.ToJson(out);
    // The integer 9 was read, yet a float is written: numbers are stored by the field's type, not
    // by the form they had in the document.
    EXPECT_TRUE(out["Gravity"].is_number_float());
    EXPECT_TRUE(out["InvMass"].is_number_float());
    RigidbodyComp again;
    again.FromJson(out);
    EXPECT_EQ(again.drag, 0.95f);
    EXPECT_EQ(again.gravity, 9.0f);
}

} // namespace
