/*
 * Draws the Object Manager window and carries out its buttons, row clicks and drops at once, while
 * the window is still being drawn. Deleting, cloning and adding children work on the editor's
 * selection, which clicks on the tree rows fill. The tree is drawn by recursion through the open
 * nodes. A drop goes through ReparentObject, which brings the space, the object tree and the
 * transform hierarchy into line, and its true result unwinds the recursion because the lists being
 * walked have changed.
 */
#include "Editor/KTZObjectManagerPanel.h"

#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Editor/KTZPanelLayout.h"
#include "Editor/KTZPropertiesPanel.h"
#include "Platform/KTZKeyCodes.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace KTZ {

namespace {

void Probe(const std::string& label) { GetSystem<GUI>()->Probe(label); }

bool Selected(const Editor& editor, const GameObject* object) {
    return std::find(editor.selection.begin(), editor.selection.end(), object) != editor.selection.end();
}

// Clearing the list invalidates historyCurrent, so it must be set to end() again, together with
// the count.
void ClearHistory(Editor& editor) {
    editor.history.clear();
    editor.historyCount = 0;
    editor.historyCurrent = editor.history.end();
}

// The x and y of the space's editor camera with z set to 0; the origin when the space has no
// camera or the camera has no transform.
KTVec3 EditorCameraAt(Editor& editor, Space* space) {
    auto it = editor.editorCameras.find(space);
    if (it == editor.editorCameras.end()) return KTVec3();
    TransformComp* t = it->second->GetComp<TransformComp>();
    return t ? KTVec3(t->local.position.x, t->local.position.y, 0.0f) : KTVec3();
}

// Takes its number from the counter that CreateChildren also uses, so "New Object 4" may be
// followed by "Child5". Scale and position are set before OnCreate and Initialize, which therefore
// run with the final values.
void CreateObject(Editor& editor) {
    Space* space = GetSystem<Scene>()->GetFirstSpace();
    if (!space) return;
    GameObject* object = GetSystem<Factory>()->Create<GameObject>();
    object->name = "New Object " + std::to_string(editor.objectCounter++);
    space->AddChild(object);
    TransformComp* transform = object->AddComp<TransformComp>();
    transform->local.scale = KTVec2(50.0f, 50.0f);
    transform->local.position = EditorCameraAt(editor, space);
    object->OnCreate();
    object->Initialize();
}

// The history is dropped as soon as the selection has an entry; with nothing selected it survives,
// though the clipboard is still emptied.
void DeleteSelection(Editor& editor) {
    for (GameObject* object : editor.selection) {
        if (object && object->space) object->space->Destroy(object);
        ClearHistory(editor);
    }
    // The selection holds plain pointers, so it must not outlive the objects just handed to
    // Destroy.
    editor.selection.clear();
    editor.clipboard.clear();
}

void CreateChildren(Editor& editor) {
    // Looping over a copy keeps the iteration valid whatever OnCreate or Initialize do to the
    // selection.
    std::vector<GameObject*> parents = editor.selection;
    for (GameObject* parent : parents) {
        if (!parent || !parent->space) continue;
        GameObject* child = GetSystem<Factory>()->Create<GameObject>();
        child->name = "Child" + std::to_string(editor.objectCounter++);
        parent->space->AddChild(child);
        parent->AddChild(child);
        TransformComp* transform = child->AddComp<TransformComp>();
        child->OnCreate();
        child->Initialize();
        transform->local.scale = KTVec2(1.0f, 1.0f);
    }
}

// Climbs the parent links from `object` to the root. With A above B above C, asking for A from C
// visits C, B, A and gives true; asking for C from A gives false.
bool IsAncestorOrSelf(const GameObject* candidate, const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent)
        if (o == candidate) return true;
    return false;
}

} // namespace

GameObject* CloneObject(GameObject* source) { return source ? source->Clone() : nullptr; }

bool ReparentObject(GameObject* dropped, GameObject* target) {
    if (!dropped || !target || IsAncestorOrSelf(dropped, target)) return false;
    // An object taken into another space's tree goes there whole, components and all.
    if (target->space && dropped->space != target->space) MoveToSpace(dropped, target->space);
    // The transform hierarchy has its own parent link, so the old one is undone before the object
    // and its transform are attached under the target.
    TransformComp* transform = dropped->GetComp<TransformComp>();
    if (transform && transform->ParentTransform()) transform->ParentTransform()->RemoveChildTransform(transform);
    target->AddChild(dropped);
    if (TransformComp* targetTransform = target->GetComp<TransformComp>())
        targetTransform->AddChildTransform(transform);
    else if (transform)
        transform->AddToSystem(); // no parent transform: a root, or nothing would update it
    return true;
}

bool DrawObjectTree(Editor& editor, const OwnedList<GameObject>& objects, bool indented) {
    if (indented) ImGui::Indent();
    bool changed = false;
    const bool ctrl = GetSystem<Input>()->KeyPressed(kKeyCtrl);
    for (size_t i = 0; i < objects.size() && !changed; ++i) {
        GameObject* object = objects[i];
        // Rows are identified by object address, so objects with equal names do not share widget
        // state.
        ImGui::PushID(object);
        bool open = false;
        if (!object->children.empty()) {
            // Only the arrow opens the node, leaving clicks on the name to the Selectable.
            // NoTreePushOnOpen means no TreePop is due; the recursive call indents the children
            // instead.
            open = ImGui::TreeNodeEx("", ImGuiTreeNodeFlags_NoTreePushOnOpen | ImGuiTreeNodeFlags_OpenOnArrow);
            Probe("Arrow " + object->name);
            ImGui::SameLine();
        }
        const bool highlighted = Selected(editor, object);
        // With A and B selected, clicking B leaves A; clicking C leaves only C, or A, B and C with
        // Ctrl held. New entries go to the back, so the front is the one selected longest.
        if (ImGui::Selectable(object->name.c_str(), highlighted)) {
            if (highlighted) {
                std::erase(editor.selection, object);
            } else {
                if (!ctrl) editor.selection.clear();
                editor.selection.push_back(object);
            }
        }
        Probe(object->name);
        if (ImGui::BeginDragDropSource()) {
            // ImGui copies the bytes of the pointer itself, not the object, so the receiver reads
            // a GameObject* back out of the payload.
            ImGui::SetDragDropPayload("DND_OBJ_PTR", &object, sizeof object);
            ImGui::TextUnformatted(object->name.c_str());
            ImGui::EndDragDropSource();
        }
        if (ImGui::BeginDragDropTarget()) {
            if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("DND_OBJ_PTR")) {
                GameObject* dropped = *static_cast<GameObject* const*>(payload->Data);
                if (dropped != object) changed = ReparentObject(dropped, object);
            }
            ImGui::EndDragDropTarget();
        }
        // After a drop neither the children nor the following siblings are visited, but PopID and
        // Unindent still run to keep ImGui's stacks balanced.
        if (!changed && open) changed = DrawObjectTree(editor, object->children, true);
        ImGui::PopID();
    }
    if (indented) ImGui::Unindent();
    return changed;
}

void DrawObjectManager(Editor& editor) {
    PlacePanel(Panel::ObjectManager);
    // ImGui requires End even when Begin returns false.
    if (!ImGui::Begin("Object Manager")) {
        ImGui::End();
        return;
    }
    if (ImGui::Button("Create Object")) CreateObject(editor);
    Probe("Create Object");
    ImGui::SameLine();
    if (ImGui::Button("Delete Object")) DeleteSelection(editor);
    Probe("Delete Object");
    if (ImGui::Button("Clone")) {
        std::vector<GameObject*> sources = editor.selection;
        for (GameObject* source : sources) CloneObject(source);
    }
    Probe("Clone");
    ImGui::SameLine();
    if (ImGui::Button("Create child")) CreateChildren(editor);
    Probe("Create child");
    if (!editor.selection.empty()) {
        GameObject* first = editor.selection.front();
        // Offered for the front entry only, and only while its parent is something other than the
        // space itself.
        if (first && first->space && first->parent != first->space) {
            if (ImGui::Button("De-child")) first->space->AddChild(first);
            Probe("De-child");
        }
    }
    ImGui::Separator();
    ImGui::TextUnformatted("Spaces");
    ImGui::Separator();
    for (Space* space : GetSystem<Scene>()->spaces) {
        ImGui::PushID(space);
        bool open = ImGui::CollapsingHeader(space->name.c_str(), ImGuiTreeNodeFlags_DefaultOpen);
        Probe("Space " + space->name);
        // The result is not needed here: the next space reads its own list afresh, after any drop.
        if (open) DrawObjectTree(editor, space->children, false);
        ImGui::PopID();
    }
    ImGui::End();
}

} // namespace KTZ
