/*
 * Puts real game objects through the collision step and checks what it leaves behind: positions,
 * velocities, the enter and stay entries logged at the owners, and the contact list. A test builds
 * objects with Add, adjusts transforms or bodies, calls CollisionFrame and then reads
 * PreviousContacts, where the step has swapped its fresh contacts. Expected numbers mostly come
 * from layouts small enough to work out by hand; one random scene is compared with a plain loop
 * over all pairs instead. The later tests load colliders and bodies from JSON and check links,
 * write-back and error messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "PhysicsTestUtil.h"

using namespace KTZ;
using namespace KTZTest;

namespace {

using Log = std::vector<std::string>;

// The size holds the radius, not the diameter, in both components: two of these with radius 1 just
// touch when their centres are 2 apart.
ColliderSpec CircleOf(float radius, bool isStatic = false, bool ghost = false) {
    ColliderSpec c;
    c.shape = Circle;
    c.size = KTVec2(radius, radius);
    c.isStatic = isStatic;
    c.ghost = ghost;
    return c;
}

// Unlike the circle's radius, the size here is the full width and height: a box of height 2
// centred at y = -1 has its top at y = 0. The shape argument also lets tests make points and
// oriented boxes from the same helper.
ColliderSpec BoxOf(KTVec2 size, bool isStatic = false, int shape = AxisBox) {
    ColliderSpec c;
    c.shape = shape;
    c.size = size;
    c.isStatic = isStatic;
    return c;
}

// The body member is a default BodySpec that tests hand to Add by pointer. Objects added without
// that argument get no rigid body, which is how the static floors and walls are made.
class CollisionTest : public PhysicsTest {
protected:
    BodySpec body;
};

// The expected world values follow from scaling, then turning, then moving the offset: (1, 0)
// times the owner's scale (2, 3) is (2, 0), a quarter turn makes it (0, 2), and the owner's
// position (5, 5) gives (5, 7). Scales multiply, 2 * 2 = 4 in x, and rotations add.
TEST_F(CollisionTest, ColliderFollowsItsOwnerWithoutJoiningTheHierarchy) {
    Space* s = NewSpace();
    ColliderSpec c = BoxOf({2, 1}, false, OrientedBox);
    c.offset = KTVec2(1, 0);
    c.rotation = 0.25f;
    GameObject* o = Add(s, "Turned", {5, 5}, {c}, &body);
    Local(o).rotationZ = 1.5707964f;
    Local(o).scale = KTVec2(2, 3);
    CollisionFrame();
    Collider* col = Col(o);
    EXPECT_EQ(col->OwnerTransform(), o->GetComp<TransformComp>());
    // The collider reaches its owner's transform through OwnerTransform alone. It has no parent,
    // is no child of that transform and is no root of the space, so code that walks the hierarchy
    // does not come across it.
    EXPECT_EQ(col->ParentTransform(), nullptr);
    EXPECT_TRUE(o->GetComp<TransformComp>()->ChildTransforms().empty());
    EXPECT_EQ(std::count(s->rootTransforms.begin(), s->rootTransforms.end(), col), 0);
    EXPECT_NEAR(col->world.position.x, 5, 1e-5);
    EXPECT_NEAR(col->world.position.y, 7, 1e-5);
    EXPECT_FLOAT_EQ(col->world.scale.x, 4);
    EXPECT_FLOAT_EQ(col->world.rotationZ, 1.5707964f + 0.25f);
    EXPECT_EQ(col->rigidBody, Body(o));
    // A collider in one list, once, however often it is added.
    collision()->AddCollider(col);
    collision()->AddCollider(col);
    EXPECT_EQ(std::count(collision()->dynamicColliders.begin(), collision()->dynamicColliders.end(), col), 1);
    // Changing the flag must also move the collider from the dynamic list to the static one; left
    // in both, it would be detected twice.
    col->SetStatic(true);
    EXPECT_EQ(std::count(collision()->dynamicColliders.begin(), collision()->dynamicColliders.end(), col), 0);
    EXPECT_EQ(std::count(collision()->staticColliders.begin(), collision()->staticColliders.end(), col), 1);
    s->Destroy(o);
    // The lists are checked after the flush, the point by which a destroyed owner's colliders must
    // be gone from both of them.
    s->FlushDestroyed();
    EXPECT_TRUE(collision()->staticColliders.empty());
    EXPECT_TRUE(collision()->dynamicColliders.empty());
}

// The radii add up to 2, exactly the distance between the centres, so touching is inclusive: the
// pair is reported with penetration 0. With nothing to correct, positions can be compared exactly.
TEST_F(CollisionTest, CirclesExactlyTouchingAreAContactButAreNotMoved) {
    Space* s = NewSpace();
    GameObject* a = Add(s, "A", {0, 0}, {CircleOf(1)}, &body);
    GameObject* b = Add(s, "B", {2, 0}, {CircleOf(1)}, &body);
    CollisionFrame();
    ASSERT_EQ(collision()->PreviousContacts().size(), 1u); // swapped at the end of the step
    const Contact& c = collision()->PreviousContacts()[0];
    EXPECT_EQ(c.colliderA, Col(a));
    EXPECT_EQ(c.penetration, 0.0f);
    EXPECT_EQ(Local(a).position, KTVec3(0, 0, 0));
    EXPECT_EQ(Local(b).position, KTVec3(2, 0, 0));
    EXPECT_EQ(Body(a)->velocity, KTVec3());
    EXPECT_EQ(Rec(a)->log, (Log{"enter B"}));
    EXPECT_EQ(Rec(b)->log, (Log{"enter A"}));
}

// The floor's top is at y = 0 and the ball's lowest point at -0.5, a penetration of 0.5. The
// static floor takes no share of it, so the ball goes from 0.5 to 1.0, and its downward speed of 1
// comes back as 0.908 upwards.
TEST_F(CollisionTest, BodyFallingOntoAStaticBoxBouncesWithTheRestitution) {
    Space* s = NewSpace();
    GameObject* floor = Add(s, "Floor", {0, -1}, {BoxOf({10, 2}, true)});
    GameObject* ball = Add(s, "Ball", {0, 0.5f}, {CircleOf(1)}, &body);
    Body(ball)->velocity = KTVec3(0, -1, 0);
    CollisionFrame();
    EXPECT_FLOAT_EQ(Body(ball)->velocity.y, 0.908f);
    EXPECT_EQ(Body(ball)->velocity.x, 0.0f);
    EXPECT_FLOAT_EQ(Local(ball).position.y, 1.0f); // pushed out by the whole penetration
    EXPECT_EQ(Local(floor).position, KTVec3(0, -1, 0));

    // The same fall through the frame's passes, with the body listed once.
    Local(ball).position = KTVec3(0, 0.5f, 0);
    physics()->Remove(Body(ball));
    physics()->Add(Body(ball));
    // The first step changed both position and velocity, so both are set again before the second
    // run; a ball already moving up would not bounce.
    Body(ball)->velocity = KTVec3(0, -1, 0);
    Frame();
    EXPECT_FLOAT_EQ(Body(ball)->velocity.y, 0.908f);
}

// One ghost in the pair is enough to switch off the response for both sides. The circles overlap
// by 2 + 2 - 1 = 3, yet neither position nor velocity changes, while enter and stay still reach
// both owners.
TEST_F(CollisionTest, GhostPairsReportButAreNotResolved) {
    Space* s = NewSpace();
    GameObject* trigger = Add(s, "Trigger", {0, 0}, {CircleOf(2, false, true)}, &body);
    GameObject* solid = Add(s, "Solid", {1, 0}, {CircleOf(2)}, &body);
    // The velocity would show up a bounce. It does not carry the object along, because
    // CollisionFrame resolves contacts without integrating motion: after two calls the position is
    // still exactly (1, 0, 0).
    Body(solid)->velocity = KTVec3(-3, 0, 0);
    CollisionFrame();
    CollisionFrame();
    EXPECT_EQ(Local(trigger).position, KTVec3(0, 0, 0));
    EXPECT_EQ(Local(solid).position, KTVec3(1, 0, 0));
    EXPECT_EQ(Body(solid)->velocity, KTVec3(-3, 0, 0));
    EXPECT_EQ(Rec(trigger)->log, (Log{"enter Solid", "stay Solid"}));
    EXPECT_EQ(Rec(solid)->log, (Log{"enter Trigger", "stay Trigger"}));
}

// A is a ghost so that nothing pushes it out and the overlap of 1 lasts through all three frames.
// B has no body, but its owner is notified just the same.
TEST_F(CollisionTest, ThreeFramesOfContactGiveOneEnterAndTwoStaysAtEachOwner) {
    Space* s = NewSpace();
    GameObject* a = Add(s, "A", {0, 0}, {CircleOf(1, false, true)}, &body);
    GameObject* b = Add(s, "B", {1, 0}, {CircleOf(1, true)});
    for (int i = 0; i < 3; ++i) CollisionFrame();
    Local(a).position = KTVec3(10, 0, 0);
    CollisionFrame();
    // Two frames apart add nothing to either log: the end of a contact leaves no entry, so the
    // logs still hold one enter and two stays.
    CollisionFrame();
    EXPECT_EQ(Rec(a)->log, (Log{"enter B", "stay B", "stay B"}));
    EXPECT_EQ(Rec(b)->log, (Log{"enter A", "stay A", "stay A"}));
    // Both receivers get the same contact, A and B as detected.
    ASSERT_EQ(Rec(b)->contacts.size(), 3u);
    EXPECT_EQ(Rec(b)->contacts[0].colliderA, Col(a));
    EXPECT_EQ(Rec(b)->contacts[0].colliderB, Col(b));
    EXPECT_EQ(Rec(a)->contacts[0].normal, Rec(b)->contacts[0].normal);
    // Touching again after a gap is a new contact.
    Local(a).position = KTVec3(0, 0, 0);
    CollisionFrame();
    EXPECT_EQ(Rec(a)->log.back(), "enter B");
}

// Objects meant to meet share the same centre, and the groups sit 50 apart with radius 1, so a
// missing log entry can only come from a filter and not from distance.
TEST_F(CollisionTest, PairFilters) {
    Space* main = NewSpace("Main");
    Space* other = NewSpace("Other");
    // Two dynamic colliders on one object, and a parent with its child: never a pair.
    GameObject* twin = Add(main, "Twin", {0, 0}, {CircleOf(1), CircleOf(1)}, &body);
    GameObject* parent = Add(main, "Parent", {50, 0}, {CircleOf(1)}, &body);
    GameObject* child = Add(parent, "Child", {0, 0}, {CircleOf(1)}, &body);
    // One level only: the grandchild does collide with the grandparent.
    GameObject* grandchild = Add(child, "Grandchild", {0, 0}, {CircleOf(1)}, &body);
    // A static collider on the same object as a dynamic one does collide with it.
    GameObject* mixed = Add(main, "Mixed", {100, 0}, {CircleOf(1, false, true), CircleOf(1, true)}, &body);
    // Different spaces never collide.
    GameObject* far = Add(other, "Far", {0, 0}, {CircleOf(1)}, &body);
    CollisionFrame();
    EXPECT_TRUE(Rec(twin)->log.empty());
    EXPECT_TRUE(Rec(far)->log.empty());
    EXPECT_EQ(Rec(parent)->log, (Log{"enter Grandchild"}));
    // The child overlaps both its parent and its own child, but each of those is a direct parent
    // link, so nothing is logged here.
    EXPECT_EQ(Rec(child)->log, Log{});
    EXPECT_EQ(Rec(grandchild)->log, (Log{"enter Parent"}));
    // Both sides of this pair have the same owner, so that one object is notified twice, once for
    // each collider.
    EXPECT_EQ(Rec(mixed)->log, (Log{"enter Mixed", "enter Mixed"}));
}

// A sits between the wall and B, 1 away from each, so it overlaps both. B and the wall are exactly
// 2 apart and would touch as well, but in each of the two frames one of them is disabled.
TEST_F(CollisionTest, EnabledFlags) {
    Space* s = NewSpace();
    GameObject* a = Add(s, "A", {0, 0}, {CircleOf(1, false, true)}, &body);
    GameObject* wall = Add(s, "Wall", {1, 0}, {CircleOf(1, true)});
    GameObject* b = Add(s, "B", {-1, 0}, {CircleOf(1, false, true)}, &body);
    // A static collider's own flag plays no part; a dynamic one's does.
    Col(wall)->enabled = false;
    Col(b)->enabled = false;
    CollisionFrame();
    EXPECT_EQ(Rec(a)->log, (Log{"enter Wall"}));
    EXPECT_TRUE(Rec(b)->log.empty());
    // A disabled owner takes its colliders out, static or not.
    wall->enabled = false;
    Col(b)->enabled = true;
    CollisionFrame();
    // The second frame adds "enter B" and no "stay Wall": with its owner disabled, the wall is no
    // longer detected at all.
    EXPECT_EQ(Rec(a)->log, (Log{"enter Wall", "enter B"}));
}

// The wall's right face is at x = -0.5 and the floor's top at y = -0.5, so the ball of radius 1 is
// 0.5 deep in both. The pushes act on different axes and add up to (0.5, 0.5).
TEST_F(CollisionTest, SeparatingContactDoesNotCancelTheLaterOnes) {
    Space* s = NewSpace();
    // The ball overlaps a wall on its left and the floor below it; it moves right (away from the
    // wall) and down (into the floor). The wall's contact comes first.
    Add(s, "Wall", {-1.5f, 0}, {BoxOf({2, 10}, true)});
    Add(s, "Floor", {0, -1.5f}, {BoxOf({10, 2}, true)});
    GameObject* ball = Add(s, "Ball", {0, 0}, {CircleOf(1)}, &body);
    Body(ball)->velocity = KTVec3(1, -1, 0);
    CollisionFrame();
    ASSERT_EQ(collision()->PreviousContacts().size(), 2u);
    // The ball is collider A, being the dynamic one, and the normals point from the static box
    // towards it. Statics are tested in list order, so the wall, added first, gives contact 0.
    EXPECT_EQ(collision()->PreviousContacts()[0].normal, KTVec2(1, 0));
    EXPECT_EQ(collision()->PreviousContacts()[1].normal, KTVec2(0, 1));
    // The wall: pushed out, no bounce (it separates). The floor: pushed out and bounced.
    EXPECT_FLOAT_EQ(Local(ball).position.x, 0.5f);
    EXPECT_FLOAT_EQ(Local(ball).position.y, 0.5f);
    EXPECT_FLOAT_EQ(Body(ball)->velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(Body(ball)->velocity.y, 0.908f);
}

// A body's share of the correction is its inverse mass over the sum of both. When that sum is 0
// the share must come out as 0, since a NaN would spread into positions and velocities; the exact
// comparisons below would catch it, as NaN equals nothing.
TEST_F(CollisionTest, ImmovableBodiesGetWeightZero) {
    Space* s = NewSpace();
    BodySpec fixed;
    fixed.invMass = 0;
    // Two immovable bodies, and an immovable body on a static box: 0/0 shares.
    GameObject* a = Add(s, "A", {0, 0}, {CircleOf(1)}, &fixed);
    GameObject* b = Add(s, "B", {1, 0}, {CircleOf(1)}, &fixed);
    GameObject* c = Add(s, "C", {20, 0}, {CircleOf(1)}, &fixed);
    Add(s, "Box", {20, -1}, {BoxOf({4, 2}, true)});
    Body(a)->velocity = KTVec3(1, 0, 0);
    Body(c)->velocity = KTVec3(0, -1, 0);
    CollisionFrame();
    EXPECT_EQ(Local(a).position, KTVec3(0, 0, 0));
    EXPECT_EQ(Local(b).position, KTVec3(1, 0, 0));
    EXPECT_EQ(Local(c).position, KTVec3(20, 0, 0));
    EXPECT_EQ(Body(a)->velocity, KTVec3(1, 0, 0));
    EXPECT_EQ(Body(c)->velocity, KTVec3(0, -1, 0));
    // A light body against an immovable one takes the whole correction.
    BodySpec light;
    GameObject* d = Add(s, "D", {40, 0}, {CircleOf(1)}, &fixed);
    GameObject* e = Add(s, "E", {41, 0}, {CircleOf(1)}, &light);
    // D and E overlap by 1. D's share is 0 and E's is 1 whatever its positive inverse mass, so E
    // moves from 41 to 42.
    CollisionFrame();
    EXPECT_EQ(Local(d).position.x, 40.0f);
    EXPECT_FLOAT_EQ(Local(e).position.x, 42.0f);
}

// The circles overlap by 0.5. The missing body must not stop its partner from being pushed away;
// how far the ball goes is left open, so only the direction is checked.
TEST_F(CollisionTest, SolidColliderWithoutABodyIsLeftAlone) {
    Space* s = NewSpace();
    // Neither static nor ghost and no body: only its partner is moved.
    GameObject* loose = Add(s, "Loose", {0, 0}, {CircleOf(1)});
    GameObject* ball = Add(s, "Ball", {1.5f, 0}, {CircleOf(1)}, &body);
    CollisionFrame();
    EXPECT_EQ(Local(loose).position, KTVec3(0, 0, 0));
    EXPECT_GT(Local(ball).position.x, 1.5f);
}

// The system's detection against every pair of its own lists, on scenes of real objects.
TEST_F(CollisionTest, DetectionMatchesEveryPairOnRealObjects) {
    // The fixed seed keeps the random sequence the same from run to run. No expectation depends on
    // a particular layout, because the reference contacts are worked out from whatever scene
    // results.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0, 1);
    Space* spaces[2] = {NewSpace("One"), NewSpace("Two")};
    std::vector<GameObject*> objects;
    const int shapes[] = {Point, AxisBox, Circle, OrientedBox};
    for (int i = 0; i < 300; ++i) {
        std::vector<ColliderSpec> cols;
        for (int k = 0, n = 1 + static_cast<int>(u(rng) * 2); k < n; ++k) {
            ColliderSpec c =
                BoxOf({1 + u(rng) * 6, 1 + u(rng) * 6}, u(rng) < 0.4f, shapes[static_cast<int>(u(rng) * 4)]);
            c.offset = KTVec2(u(rng) * 2 - 1, u(rng) * 2 - 1);
            c.rotation = u(rng) * 6;
            // Ghosts are not pushed apart, so the colliders still stand where the step detected
            // them when the loop below tests them again. Solid ones would have moved by then and
            // the two results would differ.
            c.ghost = true;
            cols.push_back(c);
        }
        // About three in ten objects hang under an earlier object instead of a space, which gives
        // the parent filter real cases. Their positions are then relative to that parent.
        GameObject* parent =
            objects.empty() || u(rng) < 0.7f ? spaces[i % 2] : objects[static_cast<size_t>(u(rng) * objects.size())];
        GameObject* o = Add(parent, "O" + std::to_string(i), {u(rng) * 80, u(rng) * 80}, cols, &body);
        o->enabled = u(rng) > 0.05f;
        objects.push_back(o);
    }
    for (int frame = 0; frame < 5; ++frame) {
        for (GameObject* o : objects) {
            Local(o).position.x += u(rng) * 4 - 2;
            Local(o).position.y += u(rng) * 4 - 2;
        }
        CollisionFrame();
        std::vector<Contact> expected;
        const std::vector<Collider*> dyn = collision()->dynamicColliders.Members();
        const auto& stat = collision()->staticColliders;
        // The loop order is part of the expectation, since contacts are compared by index: for
        // each dynamic collider, first the dynamic ones after it in the list, then the statics.
        for (size_t i = 0; i < dyn.size(); ++i) {
            Collider* a = dyn[i];
            if (!a->owner->enabled || !a->enabled) continue;
            auto test = [&](Collider* b) {
                // The lookup may give null for a pair of shapes that has no test; such a pair
                // yields no contact.
                ShapeTest t = FindShapeTest(collision()->shapeTests, a->shape, b->shape);
                ContactGeometry g;
                if (t && t(a->GetShape(), b->GetShape(), g))
                    expected.push_back({a, b, g.normal, g.point, g.penetration});
            };
            // Starting at i + 1 visits a pair once, with the earlier collider as A. The owner,
            // parent and space filters apply here in full, whereas the static loop below checks
            // just the owner's flag and the space, so a static collider can meet its own object.
            for (size_t j = i + 1; j < dyn.size(); ++j) {
                Collider* b = dyn[j];
                if (!b->owner->enabled || !b->enabled || a->owner == b->owner || a->owner->parent == b->owner ||
                    b->owner->parent == a->owner || a->owner->space != b->owner->space)
                    continue;
                test(b);
            }
            for (Collider* b : stat)
                if (b->owner->enabled && b->owner->space == a->owner->space) test(b);
        }
        const std::vector<Contact>& actual = collision()->PreviousContacts();
        // The sizes must match before the loop runs, because it indexes both lists with the same
        // k.
        ASSERT_EQ(actual.size(), expected.size()) << "frame " << frame;
        for (size_t k = 0; k < actual.size(); ++k) {
            EXPECT_EQ(actual[k].colliderA, expected[k].colliderA);
            EXPECT_EQ(actual[k].colliderB, expected[k].colliderB);
            EXPECT_EQ(actual[k].normal, expected[k].normal);
            EXPECT_EQ(actual[k].point, expected[k].point);
            // Compared exactly, not within a tolerance: the same shape test run on the same shapes
            // in the same order of arguments has to give the same floats.
            EXPECT_EQ(actual[k].penetration, expected[k].penetration);
        }
        // Guards against a pass that proves nothing: two empty lists would also be equal.
        EXPECT_GT(expected.size(), 20u);
    }
}

// One collider of each shape kind, so that every outline is asked for. There is no result to
// compare; the test passes if DrawShapes returns.
TEST_F(CollisionTest, DrawingOutlinesWithoutAContextIsHarmless) {
    Space* s = NewSpace();
    Add(s, "Shapes", {0, 0},
        {CircleOf(1), BoxOf({1, 1}), BoxOf({1, 1}, true, OrientedBox), BoxOf({1, 1}, false, Point)}, &body);
    CollisionFrame();
    collision()->DrawShapes();
    SUCCEED();
}

// Reading ---------------------------------------------------------------------------------------

json SceneWith(const json& components) {
    // Wraps the components in the smallest scene the tests need: one space, "Main", with one
    // object, "Crate". The tests look that object up by name and expect the name in reports and
    // errors.
    return json{{"name", "S"},
                {"spaces", json::array({ObjectJson("Main", nullptr, json::array({ObjectJson("Crate", components)}))})}};
}

// Reads a collider through the whole scene loader and writes it back with ToJson. The type appears
// in the JSON as a plain number, 8 for OrientedBox, and loading also links the body and lists the
// collider once.
TEST_F(CollisionTest, ColliderJsonRoundTripKeepsEveryKey) {
    const json comps =
        json::array({TransformJson({1, 2}), BodyJson({}), ColliderJson(BoxOf({3, 4}, true, OrientedBox), true)});
    std::string error;
    ASSERT_TRUE(scene()->ReplaceFromJson(SceneWith(comps), "data/Scenes/Crate.json", error)) << error;
    GameObject* crate = scene()->FindObjectByName("Crate");
    ASSERT_NE(crate, nullptr);
    Collider* c = Col(crate);
    EXPECT_EQ(c->shape, OrientedBox);
    EXPECT_TRUE(c->isStatic);
    EXPECT_FALSE(c->ghost);
    EXPECT_EQ(c->rigidBody, Body(crate));
    EXPECT_EQ(c->local.scale, KTVec2(3, 4));
    json out;
    c->ToJson(out);
    EXPECT_EQ(out["Owner"], "Crate");
    EXPECT_EQ(out["ColliderType"], 8);
    EXPECT_EQ(out["Static"], true);
    EXPECT_EQ(out["Ghost"], false);
    EXPECT_TRUE(out["RigidBody"].is_string());
    EXPECT_EQ(out["local"]["scale"], json::array({3.0, 4.0}));
    EXPECT_EQ(std::count(collision()->staticColliders.begin(), collision()->staticColliders.end(), c), 1);
}

// This collider is filled by FromJson directly, without the scene loader, so its owner is set by
// hand first. The second argument of ColliderJson decides whether a body is named; without a name
// the link stays null even though the owner has a body.
TEST_F(CollisionTest, NoBodyNameMeansNoBody) {
    Space* s = NewSpace();
    GameObject* o = Add(s, "O", {0, 0}, {}, &body);
    Collider c;
    c.owner = o;
    c.FromJson(ColliderJson(CircleOf(1), false));
    EXPECT_EQ(c.rigidBody, nullptr);
    c.FromJson(ColliderJson(CircleOf(1), true));
    EXPECT_EQ(c.rigidBody, Body(o));
    json doc = ColliderJson(CircleOf(1), true);
    // The text "null" is a valid value that stands for no owner and clears the one set above; a
    // document lacking the key is an error instead.
    doc["Owner"] = "null";
    c.FromJson(doc);
    EXPECT_EQ(c.owner, nullptr);
}

// An unknown type does not make the load fail: the scene is accepted, the problem is reported once
// with the object's name, and the collider stays out of all contacts.
TEST_F(CollisionTest, UnknownColliderTypeIsReportedAndNeverTouches) {
    ColliderSpec odd = CircleOf(5);
    odd.shape = 3;
    const json comps = json::array({TransformJson({0, 0}), BodyJson({}), ColliderJson(odd, true)});
    std::string error;
    ASSERT_TRUE(scene()->ReplaceFromJson(SceneWith(comps), "data/Scenes/Odd.json", error)) << error;
    EXPECT_EQ(reports.Count("\"ColliderType\" 3 is no shape"), 1) << reports.All();
    EXPECT_EQ(reports.Count("Crate"), 1) << reports.All();
    GameObject* crate = scene()->FindObjectByName("Crate");
    Space* main = scene()->FindSpace("Main");
    // A static box and a point right on the odd collider: 3 would otherwise pass for a point
    // against the box and a box against the point.
    GameObject* box = Add(main, "Box", {0, 0}, {BoxOf({4, 4}, true)});
    Add(main, "Point", {0, 0}, {BoxOf({1, 1}, false, Point)}, &body);
    CollisionFrame();
    EXPECT_EQ(Rec(box)->log, (Log{"enter Point"}));
    for (const Contact& c : collision()->PreviousContacts()) {
        EXPECT_NE(c.colliderA, Col(crate));
        EXPECT_NE(c.colliderB, Col(crate));
    }
    // The value is kept for writing back.
    json out;
    Col(crate)->ToJson(out);
    EXPECT_EQ(out["ColliderType"], 3);
}

// One row per broken document. As a null value means removal, the table cannot express a key that
// is present but null.
struct BadDoc {
    const char* label;
    const char* type; // "Collider" or "RigidbodyComp"
    const char* key;
    json value; // null: the key is removed
    const char* message;
};

// WithParamInterface adds just the parameter to the existing fixture; TestWithParam would bring in
// a second testing::Test base.
class BadPhysicsJsonTest : public PhysicsTest, public ::testing::WithParamInterface<BadDoc> {};

TEST_P(BadPhysicsJsonTest, ErrorNamesTheFileTheObjectAndTheKey) {
    const BadDoc& bad = GetParam();
    // Starts from a valid component and breaks a single key, so the error can be traced to that
    // key. The type is compared as std::string because comparing the char pointers would test
    // addresses.
    json comp = std::string(bad.type) == "Collider" ? ColliderJson(CircleOf(1), true) : BodyJson({});
    if (bad.value.is_null())
        comp.erase(bad.key);
    else
        comp[bad.key] = bad.value;
    const json comps = json::array({TransformJson({0, 0}), comp});
    std::string error;
    EXPECT_FALSE(scene()->ReplaceFromJson(SceneWith(comps), "data/Scenes/Bad.json", error));
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the file's path.
    EXPECT_EQ(error.rfind("data/Scenes/Bad.json: ", 0), 0u) << error;
    EXPECT_NE(error.find("Crate"), std::string::npos) << error;
    EXPECT_NE(error.find(bad.message), std::string::npos) << error;
    // Nothing of the bad file was registered.
    EXPECT_TRUE(collision()->dynamicColliders.empty());
    EXPECT_TRUE(physics()->bodies.empty());
}

// Messages ending in "must be" match whatever wording follows. The 4.5 row requires a fraction to
// be refused rather than cut to 4, and the rows with 1 require a number not to pass for a boolean.
// Labels become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPhysicsJsonTest,
    ::testing::Values(BadDoc{"ColliderNoOwner", "Collider", "Owner", nullptr, "\"Owner\" is missing"},
                      BadDoc{"ColliderOwnerNumber", "Collider", "Owner", 3, "\"Owner\" must be a string"},
                      BadDoc{"ColliderBodyBool", "Collider", "RigidBody", true, "\"RigidBody\" must be a string"},
                      BadDoc{"ColliderTypeText", "Collider", "ColliderType", "4", "\"ColliderType\" must be"},
                      BadDoc{"ColliderTypeFraction", "Collider", "ColliderType", 4.5, "\"ColliderType\" must be"},
                      BadDoc{"ColliderNoStatic", "Collider", "Static", nullptr, "\"Static\" is missing"},
                      BadDoc{"ColliderGhostNumber", "Collider", "Ghost", 1, "\"Ghost\" must be a boolean"},
                      BadDoc{"ColliderNoLocal", "Collider", "local", nullptr, "\"local\" is missing"},
                      BadDoc{"ColliderLocalText", "Collider", "local", "here", "\"local\" must be an object"},
                      BadDoc{"BodyNoDrag", "RigidbodyComp", "Drag", nullptr, "\"Drag\" is missing"},
                      BadDoc{"BodyMassText", "RigidbodyComp", "InvMass", "1", "\"InvMass\" must be a number"},
                      BadDoc{"BodyGravityFlag", "RigidbodyComp", "has gravity", 1,
                             "\"has gravity\" must be a boolean"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
