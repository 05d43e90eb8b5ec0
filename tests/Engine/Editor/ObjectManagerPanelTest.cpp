/*
 * Drives the editor's object tree panel through its widget labels and checks what each action does
 * to the scene. Every test begins with StartWithPlayScene, which supplies "Hero" in "Main", then
 * selects by clicking or by writing editor->selection and presses the panel's buttons. Results are
 * read from the live objects, with the tree links (parent, children) checked apart from the
 * transform links, because De-child changes one and not the other. After the selection is written
 * directly, a Frame redraws the panel before the next click.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZObjectManagerPanel.h"
#include "Engine/Editor/PanelDriver.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"

using namespace KTZ;
using KTZTest::PanelDriver;

namespace {

Space* MainSpace() { return GetSystem<Scene>()->FindSpace("Main"); }
// Gives null when no object has the name, which the delete test relies on to show that an object
// is gone.
GameObject* Find(const std::string& name) { return GetSystem<Scene>()->FindObjectByName(name); }

} // namespace

// The copy's name depends on the source's last character: 1 to 8 is raised in place, so "Enemy 8"
// gives "Enemy 9". Anything else, including 9, 0 and an empty name, gets " 1" appended. Names stop
// at 29 characters: 35 x's come back as 29 with no suffix left, while 28 y's and an "8" are
// exactly 29 and still count up.
TEST(ObjectManagerPanel, CloneNamesFollowTheLastCharacter) {
    struct Case {
        std::string source, copy;
    };
    const std::string longName(35, 'x');
    const Case cases[] = {
        {"Enemy", "Enemy 1"},
        {"Enemy 1", "Enemy 2"},
        {"Enemy 8", "Enemy 9"},
        {"Enemy 9", "Enemy 9 1"},
        {"Enemy 0", "Enemy 0 1"},
        {"", " 1"},
        {longName, longName.substr(0, 29)},
        {std::string(28, 'y') + "8", std::string(28, 'y') + "9"},
    };
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    GameObject* hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        hero->name = c.source;
        // Written directly, so that a case does not need a tree line that can be found by an empty
        // or overlong label.
        d.editor->selection = {hero};
        d.Frame();
        d.Click("Clone");
        // Hero and one copy; back() below takes the copy to be the last child.
        ASSERT_EQ(MainSpace()->children.size(), 2u);
        GameObject* copy = MainSpace()->children.back();
        EXPECT_EQ(copy->name, c.copy);
        // Each round must remove its copy, or the next one would find three children and stop at
        // the count above.
        copy->space->Destroy(copy);
        d.Frame();
    }
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

// The clone must become a sibling under the same parent, not a child of the space, and its
// components must be live rather than merely copied.
TEST(ObjectManagerPanel, CloneOfANestedObjectSitsBesideItWithItsComponents) {
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    GameObject* hero = Find("Hero");
    d.editor->selection = {hero};
    d.Frame();
    d.Click("Create child");
    ASSERT_EQ(hero->children.size(), 1u);
    GameObject* child = hero->children[0];
    child->AddComp<Collider>();
    // AddComp is followed by the creation and registration steps by hand, so the source collider
    // is a working one before it is cloned.
    child->components.back()->OnCreate();
    child->components.back()->AddToSystem();
    d.editor->selection = {child};
    d.Frame();
    d.Click("Clone");
    ASSERT_EQ(hero->children.size(), 2u);
    GameObject* copy = hero->children[1];
    EXPECT_EQ(copy->parent, hero);
    EXPECT_EQ(copy->space, MainSpace());
    Collider* collider = copy->GetComp<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(KTZTest::ColliderRegistered(collider));
    // The transform link is separate from the tree link checked above, so a clone could have the
    // right parent and still be placed as a root.
    EXPECT_EQ(copy->GetComp<TransformComp>()->ParentTransform(), hero->GetComp<TransformComp>());
}

// Both create buttons draw on one counter: two objects take 0 and 1, so the child is "Child2".
TEST(ObjectManagerPanel, CreateObjectAndChildNumberedByTheCounter) {
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    // The new object appears where the editor camera looks.
    TransformComp* view = d.editor->editorCameras.at(MainSpace())->GetComp<TransformComp>();
    view->local.position = KTVec3(120.0f, -40.0f, 500.0f);
    d.Click("Create Object");
    d.Click("Create Object");
    GameObject* first = Find("New Object 0");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Find("New Object 1"), nullptr);
    EXPECT_EQ(first->parent, MainSpace());
    TransformComp* t = first->GetComp<TransformComp>();
    ASSERT_NE(t, nullptr);
    // x and y come from the camera, but its depth of 500 is not taken over: the object lands at z
    // 0.
    EXPECT_EQ(t->local.position, KTVec3(120.0f, -40.0f, 0.0f));
    EXPECT_EQ(t->local.scale, KTVec2(50.0f, 50.0f));

    EXPECT_FALSE(d.Has("De-child")); // nothing selected
    d.Click("New Object 0");
    d.Frame();
    EXPECT_EQ(d.editor->selection, std::vector<GameObject*>{first});
    EXPECT_FALSE(d.Has("De-child")); // a top-level object
    d.Click("Create child");
    GameObject* child = Find("Child2");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, first);
    // A child starts at scale 1, relative to its parent, where a top-level object starts at 50.
    EXPECT_EQ(child->GetComp<TransformComp>()->local.scale, KTVec2(1.0f, 1.0f));
    EXPECT_EQ(child->GetComp<TransformComp>()->ParentTransform(), t);

    // De-child: the tree changes, the transform keeps its parent.
    d.editor->selection = {child};
    d.Frame();
    d.Click("De-child");
    EXPECT_EQ(child->parent, MainSpace());
    EXPECT_TRUE(first->children.empty());
    EXPECT_EQ(child->GetComp<TransformComp>()->ParentTransform(), t);
    d.Frame();
    // The button follows the tree parent: it is gone although the transform still has a parent.
    EXPECT_FALSE(d.Has("De-child"));
}

// The selection runs through {hero}, {other}, {other, hero}, {hero} and empty. Ctrl appends at the
// end, so the order of clicks is kept, and a plain click on a highlighted line removes just that
// line.
TEST(ObjectManagerPanel, ClickingLinesSelectsWithCtrlAdding) {
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Create Object");
    GameObject* hero = Find("Hero");
    GameObject* other = Find("New Object 0");
    using Sel = std::vector<GameObject*>;
    d.Click("Hero");
    EXPECT_EQ(d.editor->selection, Sel{hero});
    d.Click("New Object 0");
    EXPECT_EQ(d.editor->selection, Sel{other}); // without Ctrl the selection starts again
    d.CtrlClick("Hero");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(d.editor->selection, (Sel{other, hero}));
    d.Click("New Object 0"); // a highlighted line leaves the selection
    EXPECT_EQ(d.editor->selection, Sel{hero});
    d.Click("Hero");
    EXPECT_TRUE(d.editor->selection.empty());
}

TEST(ObjectManagerPanel, DeleteClearsHistorySelectionAndClipboard) {
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Create Object");
    GameObject* hero = Find("Hero");
    // History and clipboard are filled first, so finding them empty later shows that the deletion
    // cleared them.
    d.editor->PushHistory(hero);
    d.editor->PushHistory(hero);
    // The clipboard holds the object's pointer, which would dangle if it outlived the deletion.
    d.editor->clipboard = {hero};
    d.Click("Hero");
    d.CtrlClick("New Object 0");
    ASSERT_EQ(d.editor->selection.size(), 2u);
    d.Click("Delete Object");
    d.Frame();
    EXPECT_EQ(Find("Hero"), nullptr);
    EXPECT_EQ(Find("New Object 0"), nullptr);
    EXPECT_TRUE(d.editor->history.empty());
    EXPECT_EQ(d.editor->historyCount, 0u);
    EXPECT_TRUE(d.editor->selection.empty());
    EXPECT_TRUE(d.editor->clipboard.empty());
    // Ctrl+Z on the emptied history, and Ctrl+V on the emptied clipboard, touch nothing.
    d.harness.KeyDown(17);
    d.Press('Z');
    d.Press('V');
    d.harness.KeyUp(17);
    d.Frame();
    // Neither undo nor paste brought an object back.
    EXPECT_TRUE(MainSpace()->children.empty());
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

TEST(ObjectManagerPanel, DraggingReparentsButNeverIntoItself) {
    PanelDriver d;
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Create Object");
    GameObject* hero = Find("Hero");
    GameObject* other = Find("New Object 0");
    TransformComp* heroT = hero->GetComp<TransformComp>();
    TransformComp* otherT = other->GetComp<TransformComp>();

    // Dropped on itself, the object keeps its place, and the count of two shows it was neither
    // lost nor listed twice.
    d.Drag("Hero", "Hero");
    EXPECT_EQ(hero->parent, MainSpace());
    EXPECT_EQ(heroT->ParentTransform(), nullptr);
    EXPECT_EQ(MainSpace()->children.size(), 2u);

    // Onto another object: a child in the tree and in the transform hierarchy.
    d.Drag("Hero", "New Object 0");
    EXPECT_EQ(hero->parent, other);
    EXPECT_EQ(other->children.Members(), std::vector<GameObject*>{hero});
    EXPECT_EQ(heroT->ParentTransform(), otherT);
    auto& roots = MainSpace()->rootTransforms;
    // A transform with a parent must leave the space's root list, or it would be in the hierarchy
    // twice.
    EXPECT_EQ(std::count(roots.begin(), roots.end(), heroT), 0);
    // World transforms are compared only after a frame has had the chance to recompute them from
    // the new parent.
    d.Frame();
    EXPECT_EQ(heroT->world.position, otherT->world.Concat(heroT->local).position);

    // The parent dropped onto its own child would make a loop: refused.
    d.Click("Arrow New Object 0");
    ASSERT_TRUE(d.Has("Hero")) << "the open node shows the child";
    // If accepted, each object would be the other's parent and neither could be reached from the
    // space.
    d.Drag("New Object 0", "Hero");
    EXPECT_EQ(other->parent, MainSpace());
    EXPECT_EQ(hero->parent, other);
    EXPECT_EQ(otherT->ParentTransform(), nullptr);
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}
