// Spaces: the destroy queue and its flush, reading and writing of the space keys.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZLogicSystem.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// A space "Main" with A (children A1, A2 (child A2a)) and B, each carrying a probe.
constexpr const char* kTree = R"({"name": "Main", "uid": 1, "tag": 0, "components": null, "children": [
    {"name": "A", "uid": 2, "tag": 0, "components": [{"_type": "Probe"}, {"_type": "TransformComp"}], "children": [
        {"name": "A1", "uid": 3, "tag": 0, "components": [{"_type": "Probe"}, {"_type": "TransformComp"}], "children": null},
        {"name": "A2", "uid": 4, "tag": 0, "components": [{"_type": "Probe"}], "children": [
            {"name": "A2a", "uid": 5, "tag": 0, "components": [{"_type": "Probe"}], "children": null}]}]},
    {"name": "B", "uid": 6, "tag": 0, "components": [{"_type": "Probe"}, {"_type": "TransformComp"}], "children": null}]})";

class SpaceTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        s = LoadSpace(kTree);
        ProbeLog().clear();
    }
    GameObject* Find(const char* n) { return s->FindObjectByName(n); }
    Space* s = nullptr;
};

TEST_F(SpaceTest, DestroyTwiceQueuesOnceAndTheObjectLivesUntilTheFlush) {
    GameObject* b = Find("B");
    s->Destroy(b);
    s->Destroy(Find("A"));
    s->Destroy(b); // moves to the end
    EXPECT_TRUE(b->destroyed);
    EXPECT_EQ(s->QueuedCount(), 2u);
    GetSystem<LogicSystem>()->Update(); // still registered and updated
    EXPECT_EQ(static_cast<Probe*>(b->components[0])->updates, 1);
    ProbeLog().clear();
    s->FlushDestroyed();
    // A went first (B was re-queued behind it), with its whole subtree; B once.
    EXPECT_EQ(ProbeLog(),
              (std::vector<std::string>{"Shutdown A", "Shutdown A1", "Shutdown A2", "Shutdown A2a", "Shutdown B"}));
    EXPECT_TRUE(s->children.empty());
    EXPECT_EQ(s->QueuedCount(), 0u);
    EXPECT_TRUE(GetSystem<LogicSystem>()->components.empty());
    EXPECT_TRUE(s->rootTransforms.empty());
}

// An object queued together with an ancestor is destroyed once, whichever comes first.
struct QueueCase {
    std::vector<const char*> order;
    std::vector<std::string> shutdowns;
};

class DestroyQueueOrderTest : public SpaceTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(DestroyQueueOrderTest, DescendantsQueuedWithAnAncestorAreNeverFreedTwice) {
    for (const char* n : GetParam().order) s->Destroy(Find(n));
    s->FlushDestroyed(); // the sanitizer build turns a second delete into a failure
    EXPECT_EQ(ProbeLog(), GetParam().shutdowns);
    ASSERT_EQ(s->children.size(), 1u);
    EXPECT_EQ(s->children[0]->name, "B");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DestroyQueueOrderTest,
    ::testing::Values(QueueCase{{"A", "A2a", "A1"}, {"Shutdown A", "Shutdown A1", "Shutdown A2", "Shutdown A2a"}},
                      QueueCase{{"A2a", "A"}, {"Shutdown A2a", "Shutdown A", "Shutdown A1", "Shutdown A2"}},
                      QueueCase{{"A2", "A", "A2a"}, {"Shutdown A2", "Shutdown A2a", "Shutdown A", "Shutdown A1"}}));

// Shutdown hooks that queue more objects while the flush runs.
struct Queuer : IComp {
    KTZ_RTTI(Queuer, IComp)
    void Shutdown() override {
        for (GameObject* t : targets) owner->space->Destroy(t);
    }
    std::vector<GameObject*> targets;
};

TEST_F(SpaceTest, ObjectsQueuedDuringTheFlushGoInTheSameFlushAndStaleEntriesAreSkipped) {
    GameObject* a = Find("A");
    auto* q = a->AddComp<Queuer>();
    q->targets = {Find("A1"), Find("B")}; // A1 dies with A anyway; B is new work
    s->Destroy(a);
    s->FlushDestroyed();
    EXPECT_TRUE(s->children.empty());
    EXPECT_EQ(s->QueuedCount(), 0u);
}

TEST_F(SpaceTest, EntryForAnObjectDeletedWithAnAncestorInAnotherSpaceIsSkipped) {
    Space* other = LoadSpace(R"({"name": "Other", "uid": 9, "tag": 0, "components": null, "children": [
        {"name": "Holder", "uid": 10, "tag": 0, "components": null, "children": null}]})");
    GameObject* holder = other->children[0];
    GameObject* a2a = Find("A2a");
    holder->AddChild(a2a);
    s->Destroy(a2a);              // queued in this space
    other->Destroy(holder);       // its new ancestor, queued in the other space
    scene()->FlushDestroyedAll(); // "Main" first: A2a goes alone, then Holder
    EXPECT_EQ(other->children.size(), 0u);

    GameObject* a1 = Find("A1");
    GameObject* holder2 = new GameObject();
    other->AddChild(holder2);
    holder2->AddChild(a1);
    s->Destroy(a1);
    other->Destroy(holder2);
    other->FlushDestroyed(); // deletes A1 with its holder
    ProbeLog().clear();
    s->FlushDestroyed(); // the entry for A1 is stale: skipped, nothing called
    EXPECT_TRUE(ProbeLog().empty());
    EXPECT_EQ(s->QueuedCount(), 0u);
}

TEST_F(SpaceTest, ReadingSetsSpacesDownTheTreeAndTheLightingFlagIsOptional) {
    EXPECT_TRUE(s->lightingEnabled);
    for (const char* n : {"A", "A1", "A2", "A2a", "B"}) EXPECT_EQ(Find(n)->space, s) << n;
    Space* dark = LoadSpace(R"({"name": "Dark", "uid": 1, "tag": 0, "components": null, "children": null,
                                "lightingEnabled": false})");
    EXPECT_FALSE(dark->lightingEnabled);
    json j;
    dark->ToJson(j);
    EXPECT_EQ(j["lightingEnabled"], false);
    EXPECT_EQ(j["children"], nullptr);

    Space bad;
    try {
        bad.FromJson(json::parse(R"({"name": "Bad", "uid": 1, "tag": 0, "lightingEnabled": 1})"));
        ADD_FAILURE() << "a number is no lighting flag";
    } catch (const JsonReadError& e) {
        EXPECT_STREQ(e.what(), "object \"Bad\": \"lightingEnabled\" must be a boolean (it is an integer)");
    }
}

} // namespace
} // namespace KTZTest
