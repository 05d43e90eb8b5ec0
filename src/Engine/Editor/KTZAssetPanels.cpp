/*
 * Draws the Resources and Assets panels and carries out what is done in them. The Resources panel
 * walks the data tree, copies dropped files into the folder under the mouse and notes the clicked
 * folder's number in the editor. The Assets panel counts the folders of data the same way to find
 * that number again, then shows the folder's files as buttons, some of which place a prefab or
 * open a scene. The resource manager holds the dropped files until a folder takes them or the
 * panel gives them up.
 */
#include "Editor/KTZAssetPanels.h"

#include "Core/KTZArchetype.h"
#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Editor/KTZPanelLayout.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZKeyCodes.h"
#include "Resources/KTZPickResource.h"
#include "Resources/KTZResourceManager.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace KTZ {

// Bit n marks folder number n. Numbers start at 1, so bit 0 stays unused here, and folders from 32
// on have no bit.
uint32_t selectedFolderMask = 0;

namespace {

void Probe(const std::string& label) { GetSystem<GUI>()->Probe(label); }

// A name that is one plain entry of a folder: nothing that climbs out or into another folder.
bool PlainFileName(const std::string& name) {
    // ".." is refused anywhere in the name, so "a..png" fails too, and ':' keeps out drive
    // prefixes such as "C:".
    return !name.empty() && name != "." && name.find("..") == std::string::npos &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find(':') == std::string::npos;
}

std::string ExtensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    // The dot is kept and the last one counts: "a.b.json" gives ".json", a name without a dot
    // gives an empty string.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool previousFrameHovered = false;

} // namespace

// Names of 11 or more characters keep their first 11: "AudioIcon.png" becomes "AudioIcon.p..",
// while "hit.wav" stays whole.
std::string AssetLabel(const std::string& fileName) {
    return fileName.size() >= 11 ? fileName.substr(0, 11) + ".." : fileName;
}

// Each file stands alone: a refused name, an existing target or a failed read or write is reported
// and skipped, and the rest still go through.
void CopyDroppedFiles(const std::string& folder) {
    ResourceManager* manager = GetSystem<ResourceManager>();
    for (const std::string& source : manager->droppedFiles) {
        const std::string name = std::filesystem::path(NativePath(source)).filename().string();
        if (!PlainFileName(name)) {
            KTZ_REPORT_ERROR(true, "The dropped file \"%s\" has no name it could be kept under in \"%s\"; not copied",
                             source.c_str(), folder.c_str());
            continue;
        }
        const std::string target = folder + "/" + name;
        if (FileExists(target)) {
            KTZ_REPORT_ERROR(true, "\"%s\" already exists; the dropped file \"%s\" was not copied over it",
                             target.c_str(), source.c_str());
            continue;
        }
        std::string bytes, error;
        if (!ReadTextFile(source, bytes)) {
            KTZ_REPORT_ERROR(true, "The dropped file \"%s\" could not be read; not copied", source.c_str());
            continue;
        }
        if (!WriteTextFileAtomic(target, bytes, &error)) {
            KTZ_REPORT_ERROR(true, "The dropped file could not be written to \"%s\" (%s)", target.c_str(),
                             error.c_str());
            continue;
        }
        manager->Load(target, true, false);
    }
    // Cleared even when files were skipped; otherwise the hovered folder would try the same list
    // again next frame.
    manager->filesDropped = false;
}

bool WritePrefab(GameObject* object) {
    if (!object) return false;
    if (!PlainFileName(object->name)) {
        KTZ_REPORT_ERROR(true, "A prefab cannot be named \"%s\": the name must stay inside data/Prefabs",
                         object->name.c_str());
        return false;
    }
    const std::string path = "data/Prefabs/" + object->name + ".arch";
    json document;
    object->ToJson(document);
    std::string error;
    if (!WriteTextFileAtomic(path, document.dump(4), &error)) {
        KTZ_REPORT_ERROR(true, "The prefab could not be written to \"%s\" (%s)", path.c_str(), error.c_str());
        return false;
    }
    // Known by its key from now on, and read again should it replace an older prefab.
    GetSystem<ResourceManager>()->Load(path, false, true);
    return true;
}

void OpenSceneFromAssets(Editor& editor, const std::string& fileName) {
    // The scene being left must be safe on disk first; a failed save keeps it open.
    if (!editor.SaveSceneFile(editor.scenePath)) return;
    const std::string path = "data/Scenes/" + fileName;
    // scenePath follows only a load that succeeded, since it names the file the next save here
    // goes to.
    if (editor.LoadScene(path)) editor.scenePath = path;
}

GameObject* PlacePrefab(Editor& editor, const std::string& fileName) {
    Space* space = GetSystem<Scene>()->GetFirstSpace();
    if (!space) return nullptr;
    TResource<Archetype>* resource = GetSystem<ResourceManager>()->GetResource<Archetype>(fileName);
    Archetype* archetype = resource ? resource->Get() : nullptr;
    if (!archetype || !archetype->HoldsObject()) {
        KTZ_REPORT_ERROR(true, "The prefab \"%s\" holds no object to place", fileName.c_str());
        return nullptr;
    }
    GameObject* object = InstantiatePrefab(*archetype, space, "whatever");
    if (!object) return nullptr;
    // The position is set between OnCreate and Initialize, so whatever runs in Initialize already
    // finds the object in place.
    object->OnCreate();
    if (TransformComp* transform = object->GetComp<TransformComp>()) {
        KTVec3 at;
        auto it = editor.editorCameras.find(editor.currentSpace);
        if (it != editor.editorCameras.end())
            if (TransformComp* view = it->second->GetComp<TransformComp>()) at = view->local.position;
        // Only x and y come from the camera: a view at (120, 45, 10) puts the object at (120, 45,
        // 0).
        transform->local.position = KTVec3(at.x, at.y, 0.0f);
    }
    object->Initialize();
    return object;
}

// Subfolders are listed only while their node is open, since the recursion happens inside it. The
// folder count starts again at 1 in each call.
void DrawFolderTree(Editor& editor, const std::string& folder) {
    ResourceManager* manager = GetSystem<ResourceManager>();
    int number = 0, clicked = 0;
    for (const DirEntry& entry : ListDirectory(folder)) {
        const std::string path = folder + "/" + entry.name;
        if (entry.isDirectory) {
            const int n = ++number;
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_OpenOnDoubleClick;
            if (n < 32 && (selectedFolderMask >> n & 1u)) flags |= ImGuiTreeNodeFlags_Selected;
            bool open = ImGui::TreeNodeEx(path.c_str(), flags, "%s", entry.name.c_str());
            Probe("Folder " + path);
            if (ImGui::IsItemClicked()) {
                clicked = n;
                editor.selectedFolder = n;
            }
            if (ImGui::IsItemHovered() && manager->filesDropped && !manager->droppedFiles.empty())
                CopyDroppedFiles(path);
            if (open) {
                DrawFolderTree(editor, path);
                ImGui::TreePop();
            }
        } else if (ExtensionOf(entry.name) != ".json") {
            ImGui::TreeNodeEx(path.c_str(), ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen, "%s",
                              entry.name.c_str());
        }
    }
    if (clicked > 0 && clicked < 32) {
        // Ctrl toggles one bit, a plain click replaces the mask: clicking 3 gives 8, Ctrl-click on
        // 5 then gives 40, and once more on 5 gives 8 again.
        if (GetSystem<Input>()->KeyPressed(kKeyCtrl))
            selectedFolderMask ^= 1u << clicked;
        else
            selectedFolderMask = 1u << clicked;
    }
}

void DrawResources(Editor& editor) {
    PlacePanel(Panel::Resources);
    if (!ImGui::Begin("Resources")) {
        ImGui::End();
        return;
    }
    ResourceManager* manager = GetSystem<ResourceManager>();
    if (ImGui::Button("Add asset")) {
        std::optional<std::string> chosen = editor.chooseFile ? editor.chooseFile("Select File") : std::nullopt;
        if (chosen) manager->Load(*chosen, false, false);
    }
    Probe("Add asset");
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    manager->assetPanelPos = KTVec2(pos.x, pos.y);
    manager->assetPanelSize = KTVec2(size.x, size.y);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    manager->assetPanelHovered =
        mouse.x >= pos.x && mouse.y >= pos.y && mouse.x < pos.x + size.x && mouse.y < pos.y + size.y;
    DrawFolderTree(editor, "data");
    const bool hovered = ImGui::IsAnyItemHovered();
    // Runs after the tree, so a hovered folder has had its chance at the files. One frame without
    // a hovered item is tolerated; the second in a row gives them up.
    if (!hovered && !previousFrameHovered) manager->filesDropped = false;
    previousFrameHovered = hovered;
    ImGui::End();
}

namespace {

void PrefabTools(Editor& editor) {
    if (ImGui::BeginDragDropTargetCustom(ImGui::GetCurrentWindowRead()->Rect(), ImGui::GetID("prefabdrop"))) {
        // The payload's bytes are the GameObject pointer itself, so Data is read as a pointer to a
        // pointer; a drag source must supply it in that form.
        if (const ImGuiPayload* payload = ImGui::AcceptDragDropPayload("DND_OBJ_PTR"))
            WritePrefab(*static_cast<GameObject* const*>(payload->Data));
        ImGui::EndDragDropTarget();
    }
    bool open = ImGui::CollapsingHeader("Update Prefab");
    Probe("Update Prefab");
    if (!open) return;
    if (editor.selection.empty()) {
        ImGui::TextUnformatted("select an object");
    } else if (editor.selection.size() > 1) {
        ImGui::TextUnformatted("select only one object");
    } else {
        bool update = ImGui::CollapsingHeader("UPDATE");
        Probe("UPDATE");
        TResource<Archetype>* chosen = nullptr;
        if (update && PickResource(chosen) && chosen && chosen->Get()) {
            Archetype* prefab = chosen->Get();
            // Emptied first: ToJson sets keys in the value it is given, so old keys that the new
            // object does not write would remain.
            prefab->document = json();
            editor.selection.front()->ToJson(prefab->document);
            std::string error;
            if (!WriteTextFileAtomic(chosen->path.fullPath, prefab->document.dump(4), &error))
                KTZ_REPORT_ERROR(true, "The prefab could not be written to \"%s\" (%s)", chosen->path.fullPath.c_str(),
                                 error.c_str());
        }
    }
}

} // namespace

void DrawAssets(Editor& editor) {
    PlacePanel(Panel::Assets);
    if (!ImGui::Begin("Assets")) {
        ImGui::End();
        return;
    }
    const ImGuiStyle& style = ImGui::GetStyle();
    // 80 is the button width. With 800 pixels free and a spacing of 8, 800 / 96 gives 8, and one
    // less makes 7; a narrow panel still gets one per row.
    int perRow = int(ImGui::GetContentRegionAvail().x / (80.0f + 2.0f * style.ItemSpacing.x)) - 1;
    if (perRow < 1) perRow = 1;
    std::string folder;
    int number = 0;
    // Counts directories as DrawFolderTree does for data, so the number clicked there finds its
    // folder here. Zero or a number past the last leaves the folder empty, and no tiles are drawn.
    for (const DirEntry& entry : ListDirectory("data"))
        if (entry.isDirectory && ++number == editor.selectedFolder) {
            folder = "data/" + entry.name;
            break;
        }
    if (!folder.empty()) {
        const int n = editor.selectedFolder;
        // The numbers are positions in the listing of data: 5 is handled as the prefab folder and
        // 6 as the scene folder. A folder added or removed ahead of them shifts what each number
        // means.
        if (n == 5) PrefabTools(editor);
        ResourceManager* manager = GetSystem<ResourceManager>();
        int inRow = 0;
        for (const DirEntry& entry : ListDirectory(folder)) {
            if (entry.isDirectory) continue;
            const std::string iconName = n == 1   ? "AudioIcon.png"
                                         : n == 3 ? entry.name
                                         : n == 6 ? "sceneIcon.png"
                                                  : "Default.png";
            Texture* icon = manager->GetResource<Texture>(iconName)->Get();
            ImGui::BeginGroup();
            // The file name goes into the id because many tiles share one icon, and buttons told
            // apart by their texture alone would clash.
            ImGui::PushID(entry.name.c_str());
            ImGui::PushID(iconName.c_str());
            const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(icon ? icon->glName : 0));
            bool pressed = ImGui::ImageButton(id, ImVec2(80, 80), ImVec2(0, 0), ImVec2(1, -1), -1, ImVec4(0, 0, 0, 0),
                                              ImVec4(1, 1, 1, 1));
            Probe("Asset " + entry.name);
            ImGui::PopID();
            ImGui::PopID();
            const std::string label = AssetLabel(entry.name);
            ImGui::TextUnformatted(label.c_str());
            Probe("Label " + label);
            ImGui::EndGroup();
            // The group and both ids are closed by now, so the break below leaves ImGui's stacks
            // balanced.
            if (pressed) {
                if (n == 5) PlacePrefab(editor, entry.name);
                if (n == 6) {
                    OpenSceneFromAssets(editor, entry.name);
                    break; // the folder's listing is stale once a scene loaded
                }
            }
            // With perRow 3, the first and second tiles ask for SameLine, the third resets inRow
            // and the fourth starts a new row.
            if (++inRow < perRow)
                ImGui::SameLine();
            else
                inRow = 0;
        }
        // Ends a row that the last SameLine left open, so what follows starts below the tiles.
        ImGui::NewLine();
    }
    ImGui::TextUnformatted("");
    ImGui::End();
}

} // namespace KTZ
