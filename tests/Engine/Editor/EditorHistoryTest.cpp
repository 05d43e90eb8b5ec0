#include <memory>
#include <gtest/gtest.h>

#include "Engine/Core/ObjectModelTestUtil.h"
#include "Editor/KTZEditorHistory.h"
#include "Physics/KTZCollider.h"

using namespace KTZ;
using namespace KTZTest;

namespace {
struct EditorHistoryTest : ObjectModelTest {
    Space* space = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    EditorHistory history;

    void SetUp() override {
        ObjectModelTest::SetUp();
        const json transform = {{"_type", "TransformComp"}, {"local", {{"position", {0, 0, 0}}}}};
        space = LoadSpace(
            json{{"name", "default"},
                 {"uid", 1},
                 {"tag", 0},
                 {"components", nullptr},
                 {"children",
                  {ObjectJson("A", KTZ::json::array({transform})), ObjectJson("B", KTZ::json::array({transform}))}}}
                .dump());
        a = space->FindObjectByName("A");
        b = space->FindObjectByName("B");
        ASSERT_TRUE(a && b);
    }
    static KTVec3& Position(GameObject* o) { return o->GetComp<TransformComp>()->local.position; }
    // A gizmo drag: an entry before and an entry after.
    void DragTo(GameObject* o, KTVec3 to) {
        history.PushHistory(o);
        Position(o) = to;
        history.PushHistory(o);
    }
};
} // namespace

TEST_F(EditorHistoryTest, UndoAndRedoThreeDrags) {
    DragTo(a, {10, 0, 0});
    DragTo(a, {10, 20, 0});
    DragTo(a, {30, 20, 5});
    EXPECT_EQ(history.Count(), 6u);

    const KTVec3 back[] = {{10, 20, 0}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (const KTVec3& p : back) {
        history.Undo();
        EXPECT_EQ(Position(a), p);
    }
    EXPECT_EQ(history.Current(), 0);
    const KTVec3 forth[] = {{10, 0, 0}, {10, 20, 0}, {30, 20, 5}, {30, 20, 5}};
    for (const KTVec3& p : forth) {
        history.Redo();
        EXPECT_EQ(Position(a), p);
    }
    EXPECT_EQ(history.Current(), 5);
}

TEST_F(EditorHistoryTest, EntriesThatChangeNothingAreSteppedOver) {
    DragTo(a, {10, 0, 0});
    history.PushHistory(a); // a click on the gizmo that moved nothing
    history.PushHistory(a);
    a->GetComp<TransformComp>()->local.rotationZ = 1.0f; // an edit of the rotation alone counts
    history.PushHistory(a);

    history.Undo();
    EXPECT_EQ(a->GetComp<TransformComp>()->local.rotationZ, 0.0f);
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
    history.Undo(); // over the two entries of the click, to before the first drag
    EXPECT_EQ(Position(a), KTVec3(0, 0, 0));
    EXPECT_EQ(history.Current(), 0);
    history.Redo();
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
    history.Redo();
    EXPECT_EQ(a->GetComp<TransformComp>()->local.rotationZ, 1.0f);
}

TEST_F(EditorHistoryTest, APushAfterUndoDropsWhatCouldHaveBeenRedone) {
    DragTo(a, {10, 0, 0});
    DragTo(a, {20, 0, 0});
    history.Undo();
    DragTo(a, {10, 5, 0});
    EXPECT_EQ(history.Count(), 5u); // the entry undone to stays, the one after it goes
    history.Redo();                 // nothing after the new drag
    EXPECT_EQ(Position(a), KTVec3(10, 5, 0));
    history.Undo();
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
}

TEST_F(EditorHistoryTest, EntriesOfADestroyedObjectAreDroppedNotFollowed) {
    DragTo(a, {10, 0, 0});
    DragTo(b, {0, 7, 0});
    DragTo(b, {0, 9, 0});
    space->Destroy(b);
    space->FlushDestroyed();

    history.Undo(); // B's four entries are gone; A's drag is undone
    EXPECT_EQ(Position(a), KTVec3(0, 0, 0));
    history.Redo();
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
    history.Redo(); // only B's last entry is left ahead: dropped, nothing applied
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
    EXPECT_EQ(history.Count(), 2u);

    // An object queued for destruction but not yet flushed is not touched either.
    DragTo(a, {20, 0, 0});
    space->Destroy(a);
    const KTVec3 kept = Position(a);
    history.Undo();
    EXPECT_EQ(Position(a), kept);
}

TEST_F(EditorHistoryTest, AColliderTargetKeepsItsOtherSettings) {
    Collider* collider = GetSystem<Factory>()->Create<Collider>();
    a->AttachComp(collider);
    collider->ghost = false;
    collider->local.position = {1, 1, 0};
    history.PushHistory(a, collider);
    collider->local.position = {3, 4, 0};
    collider->local.scale = {2, 2};
    history.PushHistory(a, collider);
    collider->ghost = true;

    history.Undo();
    EXPECT_EQ(collider->local.position, KTVec3(1, 1, 0));
    EXPECT_EQ(collider->local.scale, KTVec2(1, 1));
    EXPECT_TRUE(collider->ghost);
    EXPECT_EQ(Position(a), KTVec3(0, 0, 0)); // the object's own transform is not the target

    // A collider removed from its object since: its entries are dropped.
    history.Redo();
    std::unique_ptr<IComp> removed = a->components.Take(collider);
    history.Undo();
    EXPECT_EQ(collider->local.position, KTVec3(3, 4, 0));
}

TEST_F(EditorHistoryTest, ClearForgetsEverything) {
    DragTo(a, {10, 0, 0});
    history.Clear();
    EXPECT_EQ(history.Count(), 0u);
    EXPECT_EQ(history.Current(), -1);
    history.Undo();
    history.Redo();
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
    DragTo(a, {5, 0, 0});
    history.Undo();
    EXPECT_EQ(Position(a), KTVec3(10, 0, 0));
}
