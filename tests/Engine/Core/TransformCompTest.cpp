// Transforms: parent links by exact type name, the roots of a space, the pass, unlinking.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZLogicSystem.h"

namespace KTZTest {
namespace {

using namespace KTZ;

class TransformCompTest : public ObjectModelTest {
protected:
    // A null result means the object has no component of exactly this type, so the tests call it
    // only on objects whose data lists one.
    static TransformComp* T(GameObject* o) { return o->GetComp<TransformComp>(); }
};

TEST_F(TransformCompTest, WorldComposesDownTheHierarchyAndRootsAreTheTopmostTransforms) {
    // P, C and G form one chain of transforms. Bare breaks the other chain: Orphan has a parent
    // object but no transform above it. G and Orphan give only a position, so their scale and
    // rotation keep the defaults.
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "P", "uid": 2, "tag": 0, "components": [
            {"_type": "TransformComp", "local": {"position": [10, 0, 1], "scale": [2, 2], "rotationZ": 1.5707963}}],
         "children": [
            {"name": "C", "uid": 3, "tag": 0, "components": [
                {"_type": "TransformComp", "local": {"position": [1, 0, 0], "scale": [1, 1], "rotationZ": 0}}],
             "children": [{"name": "G", "uid": 4, "tag": 0,
                           "components": [{"_type": "TransformComp", "local": {"position": [0, 1, 0]}}],
                           "children": null}]}]},
        {"name": "Bare", "uid": 5, "tag": 0, "components": null, "children": [
            {"name": "Orphan", "uid": 6, "tag": 0,
             "components": [{"_type": "TransformComp", "local": {"position": [3, 4, 0]}}], "children": null}]}]})");
    GameObject* p = s->FindObjectByName("P");
    GameObject* c = s->FindObjectByName("C");
    GameObject* g = s->FindObjectByName("G");
    GameObject* orphan = s->FindObjectByName("Orphan");
    // Only P and the transform under an object without one are roots.
    EXPECT_EQ(s->rootTransforms, (std::vector<TransformComp*>{T(p), T(orphan)}));
    EXPECT_EQ(T(c)->ParentTransform(), T(p));
    EXPECT_EQ(T(g)->ParentTransform(), T(c));
    EXPECT_EQ(T(orphan)->ParentTransform(), nullptr);

    // The pass fills in the world transforms, so it has to run before any of them is compared. It
    // starts from the roots, and C and G are reached only through P.
    s->UpdateRootTransforms();
    EXPECT_EQ(T(c)->world, T(p)->world.Concat(T(c)->local));
    EXPECT_EQ(T(g)->world, T(c)->world.Concat(T(g)->local));
    // C's (1, 0) becomes (2, 0) by P's scale, (0, 2) by the quarter turn, and (10, 2) once P's
    // position is added. The tolerance is needed because rotationZ is a rounded half pi.
    EXPECT_NEAR(T(c)->world.position.x, 10.0f, 1e-4f); // (1, 0) scaled by 2 and turned a quarter
    EXPECT_NEAR(T(c)->world.position.y, 2.0f, 1e-4f);
    EXPECT_EQ(T(orphan)->world, T(orphan)->local); // follows only its own local
}

TEST_F(TransformCompTest, ATransformDerivedComponentOnTheParentIsNoParentTransform) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "P", "uid": 2, "tag": 0, "components": [{"_type": "ShapeTransform", "local": {"position": [5, 5, 0]}}],
         "children": [{"name": "C", "uid": 3, "tag": 0, "components": [{"_type": "TransformComp"}], "children": null}]}]})");
    GameObject* c = s->FindObjectByName("C");
    EXPECT_EQ(T(c)->ParentTransform(), nullptr);
    s->UpdateRootTransforms();
    // P's component sits at x = 5, so a link to it would have moved C to 5. Staying at 0 shows
    // that C was treated as a root.
    EXPECT_EQ(T(c)->world.position.x, 0.0f);
}

TEST_F(TransformCompTest, OnCreateTwiceRegistersOnceAndShutdownLeavesNothingBehind) {
    Space* s = LoadSpace(R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "P", "uid": 2, "tag": 0, "components": [{"_type": "TransformComp"}], "children": [
            {"name": "C", "uid": 3, "tag": 0, "components": [{"_type": "TransformComp"}], "children": null}]}]})");
    s->OnCreate(); // a second time, as a scene entry sharing a space does
    GameObject* p = s->FindObjectByName("P");
    GameObject* c = s->FindObjectByName("C");
    EXPECT_EQ(s->rootTransforms.size(), 1u);
    EXPECT_EQ(T(p)->ChildTransforms().size(), 1u);
    // The child goes first while its parent stays alive, so C's shutdown has to take itself out of
    // P's child list. A leftover entry would make the next pass walk into freed memory.
    s->Destroy(c);
    s->FlushDestroyed();
    EXPECT_TRUE(T(p)->ChildTransforms().empty());
    s->UpdateRootTransforms(); // nothing freed is reached
    s->Destroy(p);
    s->FlushDestroyed();
    EXPECT_TRUE(s->rootTransforms.empty());
}

TEST_F(TransformCompTest, ARootMovedToAnotherSpaceLeavesTheListItJoined) {
    Space* a = LoadSpace(R"({"name": "A", "uid": 1, "tag": 0, "components": null, "children": [
        {"name": "P", "uid": 2, "tag": 0, "components": [{"_type": "TransformComp"}], "children": null}]})");
    Space* b = scene()->AddSpace("B");
    GameObject* p = a->children[0];
    // From here p->space is b while its transform is still listed in a. Shutdown therefore can't
    // find the right list through the owner's current space.
    b->AddChild(p); // its space changes, its registration does not
    b->Destroy(p);
    b->FlushDestroyed();
    EXPECT_TRUE(a->rootTransforms.empty()); // no dangling root left in the first space
    // Running the pass on the first space would touch the deleted transform if its root entry had
    // survived.
    a->UpdateRootTransforms();
}

TEST_F(TransformCompTest, MissingLocalKeepsTheDefaultAndMalformedLocalIsLocated) {
    TransformComp t;
    t.FromJson(json::object());
    EXPECT_EQ(t.local, Transform());
    // A partial "local" replaces only the keys it has: the rotation becomes 2 and the scale stays
    // (1, 1).
    t.FromJson(json::parse(R"({"local": {"rotationZ": 2}})"));
    EXPECT_EQ(t.local.rotationZ, 2.0f);
    EXPECT_EQ(t.local.scale, KTVec2(1, 1));
    // In turn: a number in place of the object, a position with two of its three numbers, and text
    // where the scale and the rotation need numbers.
    for (const char* bad : {R"({"local": 3})", R"({"local": {"position": [1, 2]}})", R"({"local": {"scale": "big"}})",
                            R"({"local": {"rotationZ": "a"}})"}) {
        EXPECT_THROW(t.FromJson(json::parse(bad)), JsonReadError) << bad;
    }
    json j;
    t.ToJson(j);
    // The same component went through all the failed reads, so this also shows that none of them
    // left a trace: the rotation is still the 2 read before them.
    EXPECT_EQ(j, json::parse(R"({"local": {"position": [0, 0, 0], "scale": [1, 1], "rotationZ": 2}})"));
}

TEST(LogicSystemTest, AddMovesToTheEndRemoveTakesTheFirstAndDisabledOwnersWait) {
    // There is no fixture here, so systems left over from an earlier test are dropped first, and
    // with them any components still registered.
    DestroyAllSystems();
    LogicSystem* system = GetSystem<LogicSystem>();
    GameObject a, b;
    a.name = "a";
    b.name = "b";
    auto* pa = a.AddComp<Probe>();
    auto* pb = b.AddComp<Probe>();
    system->Add(pa);
    system->Add(pb);
    // The list goes from [pa, pb] to [pb, pa]: adding again moves the entry and makes no second
    // one.
    system->Add(pa);
    EXPECT_EQ(system->components, (std::vector<LogicComp*>{pb, pa}));
    ProbeLog().clear();
    b.enabled = false;
    system->Update();
    EXPECT_EQ(ProbeLog(), std::vector<std::string>{"Update a"});
    system->Remove(pb);
    // Removing a component that is no longer listed changes nothing, so pa stays.
    system->Remove(pb);
    EXPECT_EQ(system->components, std::vector<LogicComp*>{pa});
    system->Remove(pa);
    DestroyAllSystems();
}

// Registers a new script component during its own update.
struct Spawner : LogicComp {
    KTZ_RTTI(Spawner, LogicComp)
    void Update() override {
        // Without this guard each later update would add one more Probe.
        if (!spawned) {
            spawned = owner->AddComp<Probe>();
            spawned->AddToSystem();
        }
    }
    Probe* spawned = nullptr;
};

TEST(LogicSystemTest, ComponentsRegisteredDuringThePassRunInTheSamePass) {
    DestroyAllSystems();
    GameObject o;
    o.name = "o";
    auto* spawner = o.AddComp<Spawner>();
    spawner->AddToSystem();
    GetSystem<LogicSystem>()->Update();
    ASSERT_NE(spawner->spawned, nullptr);
    // The spawner is the first entry and appends the probe behind itself, so the pass must notice
    // that the list grew. A count fixed at the start would leave updates at 0.
    EXPECT_EQ(spawner->spawned->updates, 1);
    // The object outlives this call on the stack, but its components must leave the system while
    // that system still exists.
    o.Shutdown();
    DestroyAllSystems();
}

} // namespace
} // namespace KTZTest
