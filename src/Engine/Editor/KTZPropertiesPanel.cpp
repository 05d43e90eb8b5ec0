/*
 * Draws the Inspector window and applies its edits immediately. A single selected object gets its
 * name, tag, space and components; any other selection gets only the buttons that move it to
 * another space. MoveToSpace is shared with the object tree's re-parenting and takes components
 * out of their systems before the space changes, then puts them back. Since a click can delete a
 * component in the middle of drawing, the component loop runs over a copy of the list.
 */
#include "Editor/KTZPropertiesPanel.h"

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZRtti.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Editor/KTZPanelLayout.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZRigidbodyComp.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace KTZ {

namespace {

void Probe(const std::string& label) { GetSystem<GUI>()->Probe(label); }

void SpaceButtons(const std::vector<GameObject*>& objects) {
    std::vector<Space*> spaces = GetSystem<Scene>()->spaces;
    for (Space* space : spaces) {
        ImGui::PushID(space);
        if (ImGui::Button(space->name.c_str()))
            for (GameObject* object : objects)
                if (object) MoveToSpace(object, space);
        Probe("Move to " + space->name);
        ImGui::PopID();
    }
}

// Shutdown runs while the component is still attached and in its system; only then does it leave
// the system and the object.
void DeleteComponent(GameObject* object, IComp* comp) {
    comp->Shutdown();
    comp->RemoveFromSystem();
    // `owned` keeps the component alive until the function returns, so the colliders' pointers are
    // cleared before it is destroyed.
    std::unique_ptr<IComp> owned = object->DetachComp(comp);
    // A collider keeps the body it found at Initialize; it must not point at a deleted one.
    for (IComp* other : object->components)
        if (other->GetType()->IsA(Collider::TypeOf())) {
            auto* collider = static_cast<Collider*>(other);
            if (static_cast<IComp*>(collider->rigidBody) == comp) collider->rigidBody = nullptr;
        }
}

void ComponentHeaders(GameObject* object) {
    // DeleteComponent changes object->components, which would invalidate a loop over the list
    // itself.
    std::vector<IComp*> comps = object->components;
    for (IComp* comp : comps) {
        ImGui::PushID(comp);
        const std::string type = comp->GetType()->name;
        bool deleted = false;
        // The transform gets no delete button.
        if (type != TransformComp::StaticTypeName()) {
            deleted = ImGui::Button(("Delete " + type).c_str());
            Probe("Delete " + type);
            ImGui::SameLine();
        }
        // A deleted component is already destroyed here, so its header and Edit must be skipped
        // for this frame.
        if (deleted) {
            DeleteComponent(object, comp);
        } else {
            bool open = ImGui::CollapsingHeader(type.c_str());
            Probe("Component " + type);
            if (open) comp->Edit();
        }
        ImGui::PopID();
    }
}

void AddComponentNode(GameObject* object) {
    bool open = ImGui::TreeNode("Add Component");
    Probe("Add Component");
    if (!open) return;
    for (const std::string& type : AddableComponents(object)) {
        if (!ImGui::Button(type.c_str())) {
            Probe("Add " + type);
            continue;
        }
        Probe("Add " + type);
        auto* comp = dynamic_cast<IComp*>(GetSystem<Factory>()->Create(type));
        if (!comp) continue;
        // Attaching comes first, so the component already belongs to the object when AddToSystem
        // and OnCreate run.
        object->AttachComp(comp);
        comp->AddToSystem();
        comp->OnCreate();
    }
    ImGui::TreePop();
}

void OneObject(Editor& editor, GameObject* object) {
    // Room for 29 characters and the terminator, which the zeroed array supplies because strncpy
    // is held to 29. A longer name shows its first 29 characters, and the stored name changes only
    // when the field is edited.
    char name[30] = {};
    std::strncpy(name, object->name.c_str(), sizeof name - 1);
    if (ImGui::InputText("##objectname", name, sizeof name)) object->name = name;
    Probe("Object name");
    ImGui::TextUnformatted("tag:");
    ImGui::SameLine();
    // A tag number with no entry in the editor's table is shown as blank text.
    auto tag = editor.tags.find(object->tag);
    ImGui::TextUnformatted(tag == editor.tags.end() ? "" : tag->second.c_str());
    bool setTag = ImGui::CollapsingHeader("Set tag");
    Probe("Set tag");
    if (setTag)
        for (const auto& [number, tagName] : editor.tags) {
            ImGui::PushID(number);
            if (ImGui::Button(tagName.c_str())) object->tag = number;
            Probe("Tag " + tagName);
            ImGui::PopID();
        }
    ImGui::TextUnformatted("Space");
    ImGui::SameLine();
    // The fixed ID keeps the node open when a move changes the space name shown as its label.
    bool spaceOpen = ImGui::TreeNode("##space", "%s", object->space ? object->space->name.c_str() : "");
    Probe("Space of object");
    if (spaceOpen) {
        SpaceButtons({object});
        ImGui::TreePop();
    }
    ImGui::Spacing();
    ImGui::Spacing();
    ImGui::Spacing();
    ComponentHeaders(object);
    AddComponentNode(object);
}

} // namespace

// Moves the whole subtree, children first. Only an object directly under its space is relinked; a
// nested one keeps its parent and just changes space. For a root P with child C, C is switched
// while still under P, then P moves to the new space's list and carries C along.
void MoveToSpace(GameObject* object, Space* space) {
    if (!object || !space) return;
    for (size_t i = 0; i < object->children.size(); ++i) MoveToSpace(object->children[i], space);
    // Components leave their systems while object->space is still the old space and rejoin once it
    // is the new one, so this order must stay.
    for (IComp* comp : object->components) comp->RemoveFromSystem();
    if (object->parent && object->parent == object->space) {
        std::unique_ptr<GameObject> owned = object->space->RemoveChild(object);
        space->AddChild(owned.release()); // the new space owns it from here
    }
    object->space = space;
    for (IComp* comp : object->components) comp->AddToSystem();
}

// Names from the type registry that can be added to `object`. With a null object the test for
// components already present is skipped.
std::vector<std::string> AddableComponents(const GameObject* object) {
    const Rtti* base = IComp::TypeOf();
    const Factory* factory = GetSystem<Factory>();
    std::vector<std::string> out;
    for (const auto& [name, record] : TypeRegistry()) {
        if (!record.IsA(base) || name == "LogicComp" || name == TransformComp::StaticTypeName()) continue;
        // Abstract bases have a record but nothing to create.
        if (!factory->HasCreator(name)) continue;
        // One component of each type per object, except Collider: an object that has one can still
        // be offered another.
        if (name != Collider::StaticTypeName() && object && object->GetComp(name)) continue;
        out.push_back(name);
    }
    return out;
}

void DrawInspector(Editor& editor) {
    PlacePanel(Panel::Inspector);
    if (!ImGui::Begin("Inspector")) {
        ImGui::End();
        return;
    }
    // An empty selection also takes the else branch, where the space buttons then have nothing to
    // move.
    if (editor.selection.size() == 1 && editor.selection.front()) {
        OneObject(editor, editor.selection.front());
    } else {
        bool open = ImGui::TreeNode("Change space");
        Probe("Change space");
        if (open) {
            SpaceButtons(editor.selection);
            ImGui::TreePop();
        }
    }
    ImGui::End();
}

} // namespace KTZ
