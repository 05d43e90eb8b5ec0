/*
 * Drives the inspector of the selected objects: name and tag, adding and deleting components, and
 * moving objects between spaces. SelectHero comes first in each test, since the panel works on the
 * editor's selection and the tests take the hero from selection[0]. Component changes are checked
 * both on the object and in the collision system's lists, because a collider must enter and leave
 * the two together. The last test goes further and runs a collision step to see which colliders
 * really meet.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZPropertiesPanel.h"
#include "Engine/Editor/PanelDriver.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZRigidbodyComp.h"

using namespace KTZ;
using KTZTest::PanelDriver;

namespace {

Space* SpaceNamed(const char* name) { return GetSystem<Scene>()->FindSpace(name); }
GameObject* Find(const std::string& name) { return GetSystem<Scene>()->FindObjectByName(name); }

// Compares the runtime type's name, so the same strings serve here as in the "Add" and "Delete"
// labels.
int CountOf(const GameObject* o, const std::string& type) {
    return int(std::count_if(o->components.begin(), o->components.end(),
                             [&](IComp* c) { return c->GetType()->name == type; }));
}

// Play scene loaded, Hero selected, its inspector drawn.
void SelectHero(PanelDriver& d) {
    // ASSERT_ macros return from the function they stand in, without a value, so this helper has
    // to be void.
    ASSERT_TRUE(d.StartWithPlayScene());
    d.Click("Hero");
    ASSERT_EQ(d.editor->selection.size(), 1u);
}

} // namespace

TEST(InspectorPanel, NameAndTagOfTheSelection) {
    PanelDriver d;
    SelectHero(d);
    GameObject* hero = d.editor->selection[0];
    d.Click("Object name");
    // Typing appends to the existing text: "Hero" becomes "Herox".
    d.Type("x");
    EXPECT_EQ(hero->name, "Herox");
    d.Click("Set tag");
    d.Click("Tag Enemy");
    EXPECT_EQ(hero->tag, 2);
    hero->tag = 42; // a number without a name shows an empty name, and nothing breaks
    d.Frame();
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

// What may be added and what may be deleted are separate rules: Probe has a delete button but is
// not offered for adding, and TransformComp has neither.
TEST(InspectorPanel, ComponentHeadersAndAddComponentExclusions) {
    PanelDriver d;
    SelectHero(d);
    GameObject* hero = d.editor->selection[0];
    EXPECT_TRUE(d.Has("Component TransformComp"));
    EXPECT_FALSE(d.Has("Delete TransformComp"));
    EXPECT_TRUE(d.Has("Delete Collider"));
    EXPECT_TRUE(d.Has("Delete Probe"));

    d.Click("Add Component");
    for (const char* never : {"Add TransformComp", "Add LogicComp", "Add Probe", "Add IComp"})
        EXPECT_FALSE(d.Has(never)) << never;
    // Also shows that the list is open, without which the absences checked above would prove
    // nothing.
    ASSERT_TRUE(d.Has("Add RigidbodyComp"));
    d.Click("Add RigidbodyComp");
    d.Frame();
    EXPECT_EQ(CountOf(hero, "RigidbodyComp"), 1);
    EXPECT_FALSE(d.Has("Add RigidbodyComp")) << "a second body is not offered";
    // The list is still open after the addition, so the missing RigidbodyComp entry was really
    // withheld.
    ASSERT_TRUE(d.Has("Add Collider"));
    d.Click("Add Collider");
    d.Frame();
    // The hero came with one collider from the scene file.
    EXPECT_EQ(CountOf(hero, "Collider"), 2);
    EXPECT_TRUE(d.Has("Add Collider")) << "colliders may be added again";
    // The cast relies on a new component going to the end of the list.
    Collider* added = static_cast<Collider*>(hero->components.back());
    EXPECT_EQ(added->owner, hero);
    // Here the panel itself has to register the collider; the test makes no AddToSystem call.
    EXPECT_TRUE(KTZTest::ColliderRegistered(added));
}

TEST(InspectorPanel, DeletingAComponentTakesItOutOfItsSystem) {
    PanelDriver d;
    SelectHero(d);
    GameObject* hero = d.editor->selection[0];
    d.Click("Add Component");
    d.Click("Add RigidbodyComp");
    d.Frame();
    Collider* collider = hero->GetComp<Collider>();
    // Links the collider to the body, so there is a pointer that the deletion must clear.
    collider->Initialize(); // finds the body
    ASSERT_NE(collider->rigidBody, nullptr);
    d.Click("Delete RigidbodyComp");
    d.Frame();
    EXPECT_EQ(CountOf(hero, "RigidbodyComp"), 0);
    EXPECT_EQ(collider->rigidBody, nullptr) << "the collider must not keep the deleted body";
    d.Click("Delete Collider");
    EXPECT_EQ(CountOf(hero, "Collider"), 0);
    // Only compares the pointer with the entries of the lists, so the removed collider is not
    // read.
    EXPECT_FALSE(KTZTest::ColliderRegistered(collider));
    EXPECT_TRUE(d.Has("Component TransformComp"));
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

// A move has to carry the whole subtree: the child keeps its parent but takes the new space, and
// the colliders of both stay registered.
TEST(InspectorPanel, MoveToSpaceTakesChildrenAndTheirComponents) {
    PanelDriver d;
    SelectHero(d);
    GameObject* hero = d.editor->selection[0];
    Space* main = SpaceNamed("Main");
    Space* back = SpaceNamed("Back");
    d.Click("Create child");
    GameObject* child = hero->children[0];
    Collider* childCollider = child->AddComp<Collider>();
    childCollider->OnCreate();
    childCollider->AddToSystem();
    TransformComp* heroT = hero->GetComp<TransformComp>();

    // Selects the hero again, whatever the child's creation did to the selection.
    d.editor->selection = {hero};
    d.Frame();
    d.Click("Space of object");
    d.Click("Move to Back");
    // A top-level object has its space as parent, so parent and space both change.
    EXPECT_EQ(hero->parent, back);
    EXPECT_EQ(hero->space, back);
    EXPECT_TRUE(main->children.empty());
    EXPECT_EQ(back->children.Members(), std::vector<GameObject*>{hero});
    EXPECT_EQ(child->parent, hero);
    EXPECT_EQ(child->space, back);
    EXPECT_TRUE(KTZTest::ColliderRegistered(hero->GetComp<Collider>()));
    EXPECT_TRUE(KTZTest::ColliderRegistered(childCollider));
    // Exactly one entry: a missing root or a doubled one would both fail. The old space must have
    // dropped its entry too.
    EXPECT_EQ(std::count(back->rootTransforms.begin(), back->rootTransforms.end(), heroT), 1);
    EXPECT_EQ(std::count(main->rootTransforms.begin(), main->rootTransforms.end(), heroT), 0);
    EXPECT_EQ(child->GetComp<TransformComp>()->ParentTransform(), heroT);

    // Several selected: "Change space" moves them all.
    d.Click("Create Object");
    // Number 1, because creating the child above already used 0 of the shared counter.
    GameObject* other = Find("New Object 1");
    ASSERT_NE(other, nullptr);
    d.editor->selection = {hero, other};
    d.Frame();
    d.Click("Change space");
    d.Click("Move to Main");
    EXPECT_EQ(hero->space, main);
    EXPECT_EQ(other->space, main);
    // The child was not selected; it moves because its parent does.
    EXPECT_EQ(child->space, main);
    EXPECT_TRUE(back->children.empty());
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

// Two boxes alike in position, size and settings are laid over the moved hero, one in each space.
// As only the space differs, a contact with one and not the other shows which space the hero's
// collider belongs to.
TEST(InspectorPanel, MovedCollidersMeetOnlyTheirNewSpace) {
    PanelDriver d;
    SelectHero(d);
    GameObject* hero = d.editor->selection[0];
    Collider* heroCollider = hero->GetComp<Collider>();
    d.Click("Space of object");
    d.Click("Move to Back");
    ASSERT_EQ(hero->space, SpaceNamed("Back"));
    // A moving box over the hero in each space.
    auto box = [](const char* name, Space* space) {
        GameObject* o = GetSystem<Factory>()->Create<GameObject>();
        o->FromJson(json::parse(std::string(R"({"name": ")") + name + R"(", "uid": 90, "tag": 0, "children": null,
            "components": [{"_type": "TransformComp", "local": {"position": [10.0, 20.0, 0.0], "scale": [4.0, 4.0]}},
                           {"_type": "Collider", "Owner": "x", "RigidBody": "null", "ColliderType": 2,
                            "Static": false, "Ghost": true, "local": {"position": [0.0, 0.0, 0.0], "scale": [1.0, 1.0]}}]})"));
        // The object joins its space before OnCreate and Initialize, so its components start up
        // with it already in the tree.
        space->AddChild(o);
        o->OnCreate();
        o->Initialize();
        return o->GetComp<Collider>();
    };
    Collider* inMain = box("InMain", SpaceNamed("Main"));
    Collider* inBack = box("InBack", SpaceNamed("Back"));
    d.Frame();
    GetSystem<CollisionSystem>()->Update();
    // A contact may name the two colliders in either order, so both are tried.
    auto touches = [&](Collider* a, Collider* b) {
        for (const Contact& c : GetSystem<CollisionSystem>()->PreviousContacts()) // this step's, once Update has run
            if ((c.colliderA == a && c.colliderB == b) || (c.colliderA == b && c.colliderB == a)) return true;
        return false;
    };
    EXPECT_TRUE(touches(heroCollider, inBack));
    // A collider left behind in its old space would turn both results around.
    EXPECT_FALSE(touches(heroCollider, inMain));
}
