/*
 * Checks which objects of a space lie under a world point and how a click turns them into a
 * selection. BoxHolds is tried on bare transforms. The fixture tests each load the same small
 * space from JSON and query it through ObjectsUnderPoint, which lists the hits from the top down,
 * or through PickObjects, which edits a selection list in place and returns whether the click left
 * a choice between several objects.
 */
#include <gtest/gtest.h>

#include "Editor/KTZEditorPick.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "Graphics/Components/KTZRenderable.h"

using namespace KTZ;
using namespace KTZTest;

namespace {
// The scale doubles as the size of the pick box: w and h are its width and height, and x, y is the
// middle of its bottom edge. For a child these values are in the parent's frame.
json TransformAt(float x, float y, float z, float w, float h) {
    return {{"_type", "TransformComp"}, {"local", {{"position", {x, y, z}}, {"scale", {w, h}}, {"rotationZ", 0.0}}}};
}

// Ground (wide, deep down), a crate on it nearer the camera with a lid as its child, a second
// crate at the crate's depth further on in the space, and a far-off stone.
struct EditorPickTest : ObjectModelTest {
    Space* space = nullptr;
    void SetUp() override {
        ObjectModelTest::SetUp();
        // World boxes the test points rely on: Ground x -50 to 50, y -10 to 2; Crate x -1 to 1, y
        // 0 to 4; Lid, scaled by its crate, y 0.125 * 4 = 0.5 to 1.5; Crate 1 x 0 to 2; Stone x 79
        // to 81, y 0 to 2.
        space = LoadSpace(json{{"name", "default"},
                               {"uid", 1},
                               {"tag", 0},
                               {"components", nullptr},
                               {"children",
                                {ObjectJson("Ground", KTZ::json::array({TransformAt(0, -10, 0, 100, 12)})),
                                 ObjectJson("Crate", KTZ::json::array({TransformAt(0, 0, 5, 2, 4)}),
                                            KTZ::json::array({ObjectJson(
                                                "Lid", KTZ::json::array({TransformAt(0, 0.125f, 1, 1, 0.25f)}))})),
                                 ObjectJson("Crate 1", KTZ::json::array({TransformAt(1, 0, 5, 2, 4)})),
                                 ObjectJson("Stone", KTZ::json::array({TransformAt(80, 0, 0, 2, 2)}))}}}
                              .dump());
        space->UpdateRootTransforms();
    }
    GameObject* Get(const char* name) const { return space->FindObjectByName(name); }
    std::vector<std::string> NamesAt(KTVec2 p) const {
        std::vector<std::string> names;
        for (GameObject* o : ObjectsUnderPoint(*space, p)) names.push_back(o->name);
        return names;
    }
};
using Names = std::vector<std::string>;
} // namespace

TEST(EditorPick, BoxStandsOnItsPositionAndIgnoresRotation) {
    const Transform box(KTVec3(0, 0, 0), KTVec2(2, 4), 0.0f);
    struct Case {
        KTVec2 point;
        bool inside;
    };
    // The box spans x -1 to 1 and y 0 to 4 with its edges included, so the corner (1, 4) is
    // inside.
    const Case cases[] = {{{0.9f, 3.9f}, true}, {{0, -0.1f}, false}, {{0, 0}, true},        {{1, 4}, true},
                          {{1.01f, 2}, false},  {{0, 4.01f}, false}, {{-0.99f, 0.1f}, true}};
    for (const Case& c : cases) EXPECT_EQ(BoxHolds(box, c.point), c.inside) << c.point.x << ", " << c.point.y;
    // A quarter turn would lay the box on its side, no higher than y 1, so this point is a hit
    // only because rotationZ is ignored.
    const Transform turned(KTVec3(0, 0, 0), KTVec2(2, 4), 1.5707964f);
    EXPECT_TRUE(BoxHolds(turned, {0.9f, 3.9f}));
}

TEST_F(EditorPickTest, TopmostFirstByDepthThenByPlaceInTheSpace) {
    EXPECT_EQ(NamesAt({0.5f, 1}),
              (Names{"Lid", "Crate 1", "Crate", "Ground"})); // the lid (in its crate's frame) at world z 6
    // Above the lid's top at 1.5 but still below the ground's at 2; the next point, at y 3, is
    // above the ground too.
    EXPECT_EQ(NamesAt({-0.5f, 1.8f}), (Names{"Crate", "Ground"}));
    EXPECT_EQ(NamesAt({-0.5f, 3}), (Names{"Crate"}));
    EXPECT_EQ(NamesAt({80, 1}), (Names{"Stone"}));
    EXPECT_EQ(NamesAt({0, 30}), (Names{}));
}

TEST_F(EditorPickTest, HiddenDisabledAndDestroyedObjectsAreNotPicked) {
    Renderable* sprite = GetSystem<Factory>()->Create<Renderable>();
    Get("Crate 1")->AttachComp(sprite);
    sprite->hide = true;
    Get("Crate")->SetEnabled(false); // its lid with it
    Get("Stone")->enabled = true;
    space->Destroy(Get("Ground"));
    // Ground is only queued for destruction here, not flushed, and must already be left out.
    EXPECT_EQ(NamesAt({0.5f, 1}), (Names{}));
    sprite->hide = false;
    EXPECT_EQ(NamesAt({0.5f, 1}), (Names{"Crate 1"}));
    // A child switched back on under a disabled parent stays unpickable.
    Get("Lid")->enabled = true;
    EXPECT_EQ(NamesAt({0.5f, 1}), (Names{"Crate 1"}));
}

TEST_F(EditorPickTest, AClickSelectsWhatIsUnderItAndCtrlAdds) {
    std::vector<GameObject*> selection = {Get("Stone")};
    EXPECT_FALSE(PickObjects(*space, {-0.5f, 3}, false, selection));
    EXPECT_EQ(selection, (std::vector<GameObject*>{Get("Crate")}));
    EXPECT_TRUE(PickObjects(*space, {-0.5f, 1.8f}, false, selection)); // crate over ground: a choice
    EXPECT_EQ(selection, (std::vector<GameObject*>{Get("Crate"), Get("Ground")}));
    EXPECT_FALSE(PickObjects(*space, {80, 1}, false, selection));
    EXPECT_EQ(selection, (std::vector<GameObject*>{Get("Stone")}));

    // Ctrl: the topmost object under the cursor joins, once; a click on nothing keeps the selection.
    EXPECT_FALSE(PickObjects(*space, {0.5f, 1}, true, selection));
    EXPECT_FALSE(PickObjects(*space, {0.5f, 1}, true, selection));
    EXPECT_FALSE(PickObjects(*space, {0, 30}, true, selection));
    EXPECT_EQ(selection, (std::vector<GameObject*>{Get("Stone"), Get("Lid")}));

    EXPECT_FALSE(PickObjects(*space, {0, 30}, false, selection)); // empty space clears it
    EXPECT_TRUE(selection.empty());
}
