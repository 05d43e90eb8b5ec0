// Game objects: reading and writing, the component lookups, the child list, enabling, cloning.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZLogicSystem.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "Physics/KTZRigidbodyComp.h"
#include "StateMachine/KTZStateMachineSystem.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// The tests share the scene, reports and loading helpers of ObjectModelTest, and each one builds
// the objects it needs.
class GameObjectTest : public ObjectModelTest {};

TEST_F(GameObjectTest, UnknownComponentTypeIsSkippedAndTheRestLoads) {
    Space* s = scene()->AddSpace("Main");
    GameObject* o = GetSystem<Factory>()->Create<GameObject>();
    s->AddChild(o);
    // The unknown entry is put first on purpose: a reader that stopped at it would leave the list
    // empty, and one that kept a null in its place would give three entries. With the entry
    // dropped, Probe takes index 0 and TransformComp index 1, so the order in the file survives.
    o->FromJson(ObjectJson("Thing", json::array({{{"_type", "NoSuchComp"}, {"x", 1}},
                                                 {{"_type", "Probe"}, {"value", 5}},
                                                 {{"_type", "TransformComp"}}})));
    ASSERT_EQ(o->components.size(), 2u);
    EXPECT_EQ(o->components[0]->GetType()->name, "Probe");
    EXPECT_EQ(static_cast<Probe*>(o->components[0])->value, 5);
    EXPECT_EQ(o->components[0]->owner, o);
    EXPECT_EQ(o->components[1]->GetType()->name, "TransformComp");
    // Skipping is silent: a file with a component type the engine does not know raises no report.
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(GameObjectTest, EmptyListsAreWrittenAsNullAndReadBackEmpty) {
    GameObject o;
    o.name = "Bare";
    json written;
    o.ToJson(written);
    // The untouched id is -1, which is written as 4294967295, the same 32 bits read as unsigned.
    // An empty list becomes null rather than an empty array, and the comparison fails on either
    // form of drift in the file format.
    EXPECT_EQ(
        written,
        (json{{"name", "Bare"}, {"uid", 4294967295u}, {"tag", 0}, {"components", nullptr}, {"children", nullptr}}));
    GameObject back;
    back.FromJson(written);
    // The unsigned value has to wrap back to -1. A reader that kept it as a large positive number
    // would turn an object without an id into one that has an id.
    EXPECT_EQ(back.id, -1);
    EXPECT_TRUE(back.components.empty());
    EXPECT_TRUE(back.children.empty());
    // Absent lists read as empty too; files the engine writes always carry them.
    GameObject absent;
    absent.FromJson(json{{"name", "A"}, {"uid", 3}, {"tag", 2}});
    EXPECT_EQ(absent.tag, 2);
    EXPECT_TRUE(absent.children.empty());
}

TEST_F(GameObjectTest, IdsAndTagsAreWrittenAsUnsigned32BitValues) {
    GameObject o;
    o.id = -2;
    o.tag = -1;
    json j;
    o.ToJson(j);
    // Reading as 64 bits is what makes this check strict. The value -2 must be stored as 2^32 - 2
    // = 4294967294; had it been stored as a negative number, the conversion to 64 bits would give
    // a far larger one.
    EXPECT_EQ(j["uid"].get<uint64_t>(), 4294967294u);
    EXPECT_EQ(j["tag"].get<uint64_t>(), 4294967295u);
    GameObject back;
    back.FromJson(j);
    EXPECT_EQ(back.id, -2);
    EXPECT_EQ(back.tag, -1);
}

TEST_F(GameObjectTest, ChildReadEndsUnderItsReaderInTheReadersSpace) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "Room", "uid": 2, "tag": 0, "components": null, "children": [
            {"name": "Door", "uid": 3, "tag": 0, "components": null, "children": [
                {"name": "Knob", "uid": 4, "tag": 0, "components": null, "children": null}]}]}]})");
    ASSERT_EQ(s->children.size(), 1u); // the children went through the space and left it again
    GameObject* room = s->children[0];
    ASSERT_EQ(room->children.size(), 1u);
    GameObject* door = room->children[0];
    EXPECT_EQ(door->name, "Door");
    // The parent differs at every level, while the space is the same one at all depths. Knob,
    // three levels below the space, shows that the space is handed down during the read and not
    // just set on the direct children.
    EXPECT_EQ(door->parent, room);
    EXPECT_EQ(door->space, s);
    EXPECT_EQ(door->children[0]->parent, door);
    EXPECT_EQ(door->children[0]->space, s);
    EXPECT_EQ(room->parent, s);
}

TEST_F(GameObjectTest, GetCompIsExactAndGetCompDerivedFollowsTheTypeTree) {
    GameObject o;
    // The order of these two calls matters below: the ShapeTransform gets index 0, so it is the
    // answer whenever both components match.
    o.AddComp<ShapeTransform>();
    auto* probe = o.AddComp<Probe>();
    // ShapeTransform derives from TransformComp, yet both exact forms, by name and by template,
    // return null for the base type. Code that wants whatever transform an object has must use
    // GetCompDerived.
    EXPECT_EQ(o.GetComp("TransformComp"), nullptr);
    EXPECT_EQ(o.GetComp<TransformComp>(), nullptr);
    EXPECT_EQ(o.GetCompDerived("TransformComp"), o.components[0]);
    EXPECT_EQ(o.GetCompDerived("LogicComp"), probe);
    EXPECT_EQ(o.GetCompDerived("IComp"), o.components[0]); // the first in order
    EXPECT_EQ(o.GetComp<Probe>(), probe);
    EXPECT_EQ(o.GetComp("Nothing"), nullptr);
    EXPECT_EQ(probe->owner, &o);
}

TEST_F(GameObjectTest, AddChildMovesAndRemoveChildClearsTheParent) {
    Space* a = scene()->AddSpace("A");
    Space* b = scene()->AddSpace("B");
    GameObject* p = new GameObject();
    a->AddChild(p);
    GameObject* c = new GameObject();
    GameObject* grandchild = new GameObject();
    a->AddChild(c);
    // The grandchild is attached when c already stands in a, so it picks up a as its space here.
    // That gives the later check something to compare with after c has moved.
    c->AddChild(grandchild);
    EXPECT_EQ(grandchild->space, a);

    // One call does the whole move: c leaves the child list of a, which keeps just p, and gets
    // both a new parent and a new space. A caller need not remove it first.
    b->AddChild(c); // moves out of a
    EXPECT_EQ(a->children.size(), 1u);
    EXPECT_EQ(c->parent, b);
    EXPECT_EQ(c->space, b);
    EXPECT_EQ(grandchild->space, a); // only the moved object takes the new space

    b->AddChild(c); // already there: nothing
    EXPECT_EQ(b->children.size(), 1u);

    p->RemoveChild(c); // not its parent: the list of b is untouched, the parent is cleared
    EXPECT_EQ(b->children.size(), 1u);
    EXPECT_EQ(c->parent, nullptr);
}

TEST_F(GameObjectTest, FindsAreDepthFirstPreOrder) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "A", "uid": 2, "tag": 0, "components": null, "children": [
            {"name": "X", "uid": 3, "tag": 7, "components": null, "children": null}]},
        {"name": "X", "uid": 4, "tag": 7, "components": null, "children": [
            {"name": "Y", "uid": 5, "tag": 7, "components": null, "children": null}]}]})");
    // Pre-order visits A, X (3), X (4), Y (5). The deeper X wins because its parent A comes before
    // the other X; a breadth-first search would return 4.
    EXPECT_EQ(s->FindObjectByName("X")->id, 3);
    EXPECT_EQ(s->FindObjectByTag(7)->id, 3);
    EXPECT_EQ(s->FindObjectByName("x"), nullptr); // case-sensitive
    // The form that returns a vector looks at direct children alone. A has tag 0 and X (4) has tag
    // 7, so one object is found although three in the tree carry the tag.
    auto direct = s->FindObjectsByTag(7);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0]->id, 4);
    std::vector<GameObject*> withGrand;
    // The last argument asks for the descent into grandchildren, and the matches are put into the
    // caller's vector in the same pre-order as the single finds.
    s->FindObjectsByTag(7, withGrand, true);
    ASSERT_EQ(withGrand.size(), 3u); // X (3) under A, then X (4), then Y under it
    EXPECT_EQ(withGrand[0]->id, 3);
    EXPECT_EQ(withGrand[1]->id, 4);
    EXPECT_EQ(withGrand[2]->id, 5);
}

TEST_F(GameObjectTest, SetEnabledReachesComponentsAndChildren) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "A", "uid": 2, "tag": 0, "components": [{"_type": "Probe"}], "children": [
            {"name": "B", "uid": 3, "tag": 0, "components": [{"_type": "Probe"}], "children": null}]}]})");
    GameObject* a = s->children[0];
    a->SetEnabledRecursive(false);
    EXPECT_FALSE(a->enabled);
    EXPECT_FALSE(a->components[0]->enabled);
    EXPECT_FALSE(a->children[0]->enabled);
    EXPECT_FALSE(a->children[0]->components[0]->enabled);
    // Plain SetEnabled goes down the tree as well: the component of the child B, switched off by
    // the recursive call above, is on again after a call on A.
    EXPECT_TRUE(a->SetEnabled(true));
    EXPECT_TRUE(a->children[0]->components[0]->enabled);
}

TEST_F(GameObjectTest, StagesRunComponentsBeforeChildren) {
    Space* s = scene()->AddSpace("Main");
    // The space is read directly, so the log can be checked before the first stage is run by hand.
    s->FromJson(json::parse(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "A", "uid": 2, "tag": 0, "components": [{"_type": "Probe"}], "children": [
            {"name": "B", "uid": 3, "tag": 0, "components": [{"_type": "Probe"}], "children": null}]},
        {"name": "C", "uid": 4, "tag": 0, "components": [{"_type": "Probe"}], "children": null}]})"));
    EXPECT_TRUE(ProbeLog().empty()); // reading runs no stage
    s->OnCreate();
    s->Initialize();
    s->Shutdown();
    // Each stage finishes the whole tree before the next begins. Within a stage B logs between A
    // and C, so an object's own components run first, then its children, and only then its next
    // sibling.
    EXPECT_EQ(ProbeLog(),
              (std::vector<std::string>{"OnCreate A", "OnCreate B", "OnCreate C", "Initialize A", "Initialize B",
                                        "Initialize C", "Shutdown A", "Shutdown B", "Shutdown C"}));
    // Probe is a LogicComp, so it sits in the logic system's list while alive; after Shutdown that
    // list must hold none of the three.
    EXPECT_TRUE(GetSystem<LogicSystem>()->components.empty());
}

// A component deleted with its object, without Shutdown, leaves every list it was in: the systems'
// next passes meet no freed component.
TEST_F(GameObjectTest, DeletedComponentsLeaveTheirSystems) {
    // A row pairs a type name for the factory with a way to count the list such a component
    // registers in. The lambdas capture nothing and so convert to plain function pointers. The
    // space is passed in for the transform row, whose list belongs to the space and not to a
    // system.
    struct Listed {
        const char* type;
        size_t (*count)(Space* s);
    } const lists[] = {
        {"LogicComp", [](Space*) { return GetSystem<LogicSystem>()->components.size(); }},
        {"RigidbodyComp", [](Space*) { return GetSystem<PhysicsSystem>()->bodies.size(); }},
        {"Collider",
         [](Space*) {
             CollisionSystem* c = GetSystem<CollisionSystem>();
             // Both lists are summed, so the row holds whether the collider was filed as dynamic
             // or static.
             return c->dynamicColliders.size() + c->staticColliders.size();
         }},
        {"SuperStateComp", [](Space*) { return GetSystem<StateMachineSystem>()->machines.size(); }},
        {"TransformComp", [](Space* s) { return s->rootTransforms.size(); }},
    };
    for (const Listed& l : lists) {
        SCOPED_TRACE(l.type);
        Space* s = scene()->AddSpace("Main");
        GameObject* o = new GameObject();
        s->AddChild(o);
        o->AttachComp(static_cast<IComp*>(GetSystem<Factory>()->Create(l.type)));
        // The other types get a transform beside them. The transform row is left out so that its
        // object does not carry two.
        if (std::string(l.type) != "TransformComp") o->AddComp<TransformComp>();
        o->OnCreate();
        o->Initialize();
        // This guards the check after the deletion: if the component had never registered, a count
        // of 0 would prove nothing.
        ASSERT_GE(l.count(s), 1u);
        // RemoveChild hands the ownership back, and resetting the result deletes the object with
        // its components at once. As Shutdown has not run, leaving the lists has to happen during
        // destruction.
        s->RemoveChild(o).reset(); // deleted, never shut down
        EXPECT_EQ(l.count(s), 0u);
        // The counts cover one list per type. Running the passes as well would touch a freed
        // component that some other list still held.
        GetSystem<LogicSystem>()->Update();
        GetSystem<StateMachineSystem>()->Update();
        GetSystem<PhysicsSystem>()->Update();
        GetSystem<CollisionSystem>()->Update();
        s->UpdateRootTransforms();
        scene()->ShutdownAll();
    }
}

struct CloneCase {
    const char* name;
    const char* cloneName;
};

class CloneNameTest : public ObjectModelTest, public ::testing::WithParamInterface<CloneCase> {};

// A final digit 1 or 8 counts up in place, as in "Door8" to "Door9". A final 9, a final 0, a
// letter or an empty name gets " 1" appended instead, so "Door9" becomes "Door9 1" and not
// "Door10". The result is then cut to 29 characters.
TEST_P(CloneNameTest, NameFollowsTheDigitRuleAndTheCut) {
    Space* s = scene()->AddSpace("Main");
    GameObject* o = new GameObject();
    s->AddChild(o);
    o->name = GetParam().name;
    GameObject* copy = o->Clone();
    EXPECT_EQ(copy->name, GetParam().cloneName);
    EXPECT_EQ(o->name, GetParam().name);
}

// The long rows step around the cut. 27 letters plus " 1" make 29 and fit; 28 letters make 30, so
// the 1 is lost and a trailing space stays. The last name has 33 characters, and its digit falls
// beyond the cut.
INSTANTIATE_TEST_SUITE_P(
    Names, CloneNameTest,
    ::testing::Values(CloneCase{"Door", "Door 1"}, CloneCase{"Door 1", "Door 2"}, CloneCase{"Door8", "Door9"},
                      CloneCase{"Door9", "Door9 1"}, CloneCase{"Door0", "Door0 1"}, CloneCase{"", " 1"},
                      // 29 characters ending in a letter: the appended " 1" is cut off again.
                      CloneCase{"abcdefghijklmnopqrstuvwxyzabc", "abcdefghijklmnopqrstuvwxyzabc"},
                      CloneCase{"abcdefghijklmnopqrstuvwxyza", "abcdefghijklmnopqrstuvwxyza 1"},
                      CloneCase{"abcdefghijklmnopqrstuvwxyzab", "abcdefghijklmnopqrstuvwxyzab "},
                      CloneCase{"abcdefghijklmnopqrstuvwxyzabcdef3", "abcdefghijklmnopqrstuvwxyzabc"}));

TEST_F(GameObjectTest, CloneCopiesThroughJsonBesideTheOriginalAndRunsItsStages) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "Room", "uid": 2, "tag": 0, "components": [{"_type": "TransformComp"}], "children": [
            {"name": "Lamp", "uid": 3, "tag": 5, "components": [
                {"_type": "TransformComp", "local": {"position": [1, 2, 3], "scale": [2, 2], "rotationZ": 0.5}},
                {"_type": "Probe", "value": 9}],
             "children": [{"name": "Bulb", "uid": 4, "tag": 0, "components": null, "children": null}]}]}]})");
    GameObject* room = s->children[0];
    GameObject* lamp = room->children[0];
    // Whatever loading logged is dropped, so the log read below belongs to the clone.
    ProbeLog().clear();
    GameObject* copy = lamp->Clone();
    EXPECT_EQ(copy->name, "Lamp 1");
    EXPECT_EQ(copy->parent, room);
    EXPECT_EQ(copy->space, s);
    // The copy becomes a sibling of Lamp inside Room; the space itself still has one child.
    EXPECT_EQ(room->children.size(), 2u);
    EXPECT_EQ(s->children.size(), 1u);
    EXPECT_EQ(copy->tag, 5);
    ASSERT_EQ(copy->components.size(), 2u);
    EXPECT_EQ(static_cast<TransformComp*>(copy->components[0])->local,
              static_cast<TransformComp*>(lamp->components[0])->local);
    EXPECT_EQ(static_cast<Probe*>(copy->components[1])->value, 9);
    ASSERT_EQ(copy->children.size(), 1u);
    // The renaming applies to the cloned object alone: Bulb, copied along with it, keeps its name.
    EXPECT_EQ(copy->children[0]->name, "Bulb");
    // The stages already log the new name, so the copy is renamed before OnCreate runs. Bulb has
    // no Probe and adds no entry.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"OnCreate Lamp 1", "Initialize Lamp 1"}));
    // The copy's transform hangs under the room's transform like the original's.
    EXPECT_EQ(static_cast<TransformComp*>(copy->components[0])->ParentTransform(), room->GetComp<TransformComp>());
}

} // namespace
} // namespace KTZTest
