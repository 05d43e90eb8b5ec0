/*
 * Runs the in-game editor as one pass per frame: Update handles a pending load, the autosave and
 * the menu bar, then either hands the view to the game's cameras or draws the edit tools and
 * panels. The enabled flag decides between the two, and Start, Pause, Stop and F5 switch it. Start
 * writes the scene to a temporary file and Stop loads that file back, so the pair only works if
 * the save succeeded first. The cameras, history, selection and clipboard hold raw pointers into
 * the current scene, so a load that succeeds goes through SceneReplaced, which drops and rebuilds
 * them when the editor is active.
 */
#include "Editor/KTZEditor.h"

#include "Core/KTZAssert.h"
#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZFactory.h"
#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZAssetPanels.h"
#include "Editor/KTZFileDialog.h"
#include "Editor/KTZGUI.h"
#include "Editor/KTZPropertiesPanel.h"
#include "Editor/KTZObjectManagerPanel.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZTexture.h"
#include "Physics/KTZCollisionSystem.h"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace KTZ {

Editor::Editor() {
    // Counts from construction, so the first autosave comes a full interval later instead of on
    // the first frame.
    lastAutosaveTime = FRC::Now();
    chooseFile = [](const std::string& title) { return OpenFileDialog(title); };
    // The hook captures nothing and looks the editor up at each call, so it must not outlive the
    // editor; the destructor clears it.
    TransformComp::pushHistory = [](GameObject* object) { GetSystem<Editor>()->PushHistory(object); };
}

Editor::~Editor() {
    // Cleared before the camera objects are deleted, so no transform can push history into an
    // editor that is being torn down.
    TransformComp::pushHistory = nullptr;
    // The camera objects hold nothing of the scene (see RebuildEditorCameras), so they can go
    // whether or not the scene is still there.
    for (auto& [space, camera] : editorCameras) delete camera;
    editorCameras.clear();
}

// Scene files ---------------------------------------------------------------------------------

bool Editor::LoadScene(const std::string& path) {
    Scene* scene = GetSystem<Scene>();
    std::string error;
    GetSystem<DontDestroyOnLoad>()->ForgetSpawnPoints();
    // The camera objects are only shut down here and stay in the map. The rebuild that follows
    // shuts them down once more before deleting them, so Shutdown has to bear a second call.
    for (auto& [space, camera] : editorCameras) camera->Shutdown();
    if (!scene->LoadFile(path, false, error)) {
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
        // The scene is unchanged, but its editor cameras were already shut down above, so they are
        // built anew. History, selection and clipboard stay, because their objects still exist.
        if (GetSystem<MainEngine>()->editorActive) RebuildEditorCameras();
        return false;
    }
    SceneReplaced();
    return true;
}

// The file has been read before this call, so there is no failure path: the old scene is given up
// as soon as Commit runs.
void Editor::LoadScene(Scene::Prepared& prepared) {
    GetSystem<DontDestroyOnLoad>()->ForgetSpawnPoints();
    for (auto& [space, camera] : editorCameras) camera->Shutdown();
    GetSystem<Scene>()->Commit(prepared);
    SceneReplaced();
}

void Editor::SceneReplaced() {
    if (!GetSystem<MainEngine>()->editorActive) return;
    history.clear();
    historyCount = 0;
    // Clearing the list invalidates the iterator. end() stands for "no current entry", which
    // PushHistory, Undo and Redo test for before they use it.
    historyCurrent = history.end();
    selection.clear();
    clipboard.clear();
    RebuildEditorCameras();
}

void Editor::AfterSceneLoad() { RebuildEditorCameras(); }

// The boolean lets callers stop before they replace a scene that did not reach the disk; Start and
// NewScene depend on that.
bool Editor::SaveSceneFile(const std::string& path, bool report) {
    std::string error;
    if (GetSystem<Scene>()->SaveFile(path, error)) return true;
    if (report)
        KTZ_REPORT_ERROR(true, "The scene could not be saved to \"%s\" (%s); the file there is unchanged", path.c_str(),
                         error.c_str());
    return false;
}

void Editor::Autosave() {
    double now = FRC::Now();
    // The rate scales the elapsed time: at 1 a save is due after 300 seconds, at 2 after 150 (150
    // * 2 = 300), and at 0 never.
    if ((now - lastAutosaveTime) * double(autosaveRate) < kAutosaveInterval) return;
    // Moved on before the save is tried, so a failing save is repeated after a full interval and
    // not on every frame.
    lastAutosaveTime = now;
    // A folder that cannot be written would otherwise raise the same box every five minutes.
    bool saved = SaveSceneFile(kAutoSave, !autosaveFailed);
    // The first failure is reported and sets this flag, later ones stay silent, and a save that
    // works makes the next failure reported again.
    autosaveFailed = !saved;
}

bool Editor::SetSceneName(const std::string& typed) {
    // The name becomes part of a path: it must not climb out of data/Scenes or into a sub-folder.
    bool refused = typed.find("..") != std::string::npos || typed.find('/') != std::string::npos ||
                   typed.find('\\') != std::string::npos || typed.find(':') != std::string::npos;
    // Kept as a member because FileMenu shows the message on every frame until a name is accepted.
    fileNameRefused = refused;
    if (refused) return false;
    // "Level1" gives "data/Scenes/Level1.json". Nothing is written here; the path takes effect
    // with the next save.
    scenePath = "data/Scenes/" + typed + ".json";
    return true;
}

// Editor cameras ------------------------------------------------------------------------------

void Editor::DestroyEditorCameras() {
    // After a load the keys can be spaces that no longer exist, so this loop must touch the camera
    // objects only and never look into a space.
    for (auto& [space, camera] : editorCameras) {
        camera->Shutdown();
        delete camera;
    }
    editorCameras.clear();
}

void Editor::RebuildEditorCameras() {
    DestroyEditorCameras();
    Scene* scene = GetSystem<Scene>();
    // Every rebuild moves the view to the first space, since the old currentSpace may be gone.
    // Panning and zoom are lost too, because each camera starts again with the values below.
    currentSpace = scene->GetFirstSpace();
    Factory* factory = GetSystem<Factory>();
    for (Space* space : scene->spaces) {
        GameObject* object = factory->Create<GameObject>();
        object->name = "Editor cam" + space->name;
        object->space = space;
        object->parent = space; // not among the space's children: never saved, listed or picked
        TransformComp* transform = object->AddComp<TransformComp>();
        transform->local.position.z = 500.0f;
        Camera* camera = object->AddComp<Camera>();
        camera->viewRectangle = KTVec2(1280.0f, 720.0f);
        camera->viewport[0] = camera->viewport[1] = 0.0f;
        camera->viewport[2] = camera->viewport[3] = 1.0f;
        // The draw order is taken from the space's own game camera, so the spaces are layered in
        // the editor as in the game. The game camera must therefore exist before a rebuild.
        if (GameObject* gameCamera = space->FindChildByTag(kTagCamera))
            if (Camera* c = gameCamera->GetComp<Camera>()) camera->drawOrder = c->drawOrder;
        object->OnCreate();
        // Kept out of the space's root transforms: the editor updates it itself, so nothing of
        // the space points at it and it never points into a space that is gone.
        transform->RemoveFromSystem();
        transform->Update();
        editorCameras[space] = object;
    }
}

// Searches the values, since the map is keyed by space. Update and CameraStep use it to tell game
// cameras from editor cameras in the one list that Graphics keeps.
bool Editor::IsEditorCamera(const GameObject* object) const {
    for (const auto& [space, camera] : editorCameras)
        if (camera == object) return true;
    return false;
}

// Play controls -------------------------------------------------------------------------------

void Editor::Start() {
    // Resuming after Pause skips the save and the initialising below: the scene is in mid-game,
    // and saving it now would make Stop return to this moment instead of the state before play.
    if (pausedByButton) {
        SetEnabled(false);
        pausedByButton = false;
        playing = true;
        return;
    }
    // When a game is already marked as playing but was not paused by the button, only edit mode is
    // switched off; the temporary save and the objects stay as they are.
    if (!playing) {
        // Stop restores from this file: without it Stop would bring back an older scene.
        if (!SaveSceneFile(kTemporalSave)) return;
        Scene* scene = GetSystem<Scene>();
        scene->SetUpMenus();
        // Contacts left from before this start are dropped before the objects initialise, so the
        // new run does not begin with them.
        GetSystem<CollisionSystem>()->PreviousContacts().clear();
        scene->InitializeAll();
    }
    SetEnabled(false);
    playing = true;
}

void Editor::Pause() {
    if (enabled) return; // nothing runs that could be paused
    // Only a game that Start began resumes as it is; one that F5 let run gets a full Start (save
    // and Initialize), or Stop would bring back whatever an older Start saved.
    pausedByButton = playing;
    // Update disables the camera objects while the game runs, so their Camera components are
    // switched on again when edit mode returns.
    for (auto& [space, object] : editorCameras)
        if (Camera* camera = object->GetComp<Camera>()) camera->SetEnabled(true);
    SetEnabled(true);
}

void Editor::Stop() {
    if (!playing) return;
    GetSystem<Scene>()->ResetPause();
    // A save that cannot be read is reported by the load; the game then goes on as it is rather
    // than losing the running scene.
    if (!LoadScene(kTemporalSave)) return;
    // Both flags are cleared only after the load worked. The next Start then makes a fresh save
    // and initialises everything again.
    playing = false;
    pausedByButton = false;
    SetEnabled(true);
}

void Editor::NewScene() {
    // The scene being left must be safe on disk before it is replaced.
    if (!SaveSceneFile(scenePath)) return;
    if (!LoadScene(kDefaultScene)) return;
    // The copy is written at once and scenePath moves to it, so the next Save goes to the new
    // scene's file and not to the default scene it was loaded from.
    SaveSceneFile(kNewScene);
    scenePath = kNewScene;
}

// Spaces --------------------------------------------------------------------------------------

void Editor::AddSpace(const std::string& spaceName) {
    Space* space = GetSystem<Scene>()->AddSpace(spaceName);
    Factory* factory = GetSystem<Factory>();
    GameObject* object = factory->Create<GameObject>();
    object->name = "Camera" + spaceName;
    // The tag is how RebuildEditorCameras and DeleteSpace find this camera again through
    // FindChildByTag.
    object->tag = kTagCamera;
    space->AddChild(object);
    TransformComp* transform = object->AddComp<TransformComp>();
    transform->local.scale = KTVec2(1.0f, 1.0f);
    transform->local.position = KTVec3(50.0f, 0.0f, 500.0f);
    object->AddComp<Camera>();
    object->OnCreate();
    object->Initialize();
    for (auto& [s, camera] : editorCameras) camera->Shutdown();
    // Done last, because the new space's editor camera copies its draw order from the game camera
    // made above. All editor cameras are replaced, not just one added, so the view returns to the
    // first space.
    RebuildEditorCameras();
}

void Editor::DeleteSpace(const std::string& spaceName) {
    if (spaceName == "Main") {
        std::printf("cant delete those spaces\n");
        return;
    }
    Scene* scene = GetSystem<Scene>();
    Space* space = scene->FindSpace(spaceName);
    if (!space) return;
    // Looked up while the space still exists. It is destroyed further down through the first
    // space, so this relies on RemoveSpace leaving the object alive.
    GameObject* gameCamera = space->FindChildByTag(kTagCamera);
    auto it = editorCameras.find(space);
    if (it != editorCameras.end()) {
        // Deleted here: a destroy queue of the space would go with the space before its flush.
        it->second->Shutdown();
        delete it->second;
        editorCameras.erase(it);
    }
    // Has to be asked before the removal, since GetFirstSpace may answer differently afterwards.
    bool wasFirst = space == scene->GetFirstSpace();
    scene->RemoveSpace(space);
    if (gameCamera && !wasFirst && scene->GetFirstSpace()) scene->GetFirstSpace()->Destroy(gameCamera);
    // From RemoveSpace on, `space` serves only as a value to compare with and must not be
    // dereferenced.
    if (currentSpace == space) currentSpace = scene->GetFirstSpace();
    for (GameObject*& o : selection)
        if (o && o->space == space) o = nullptr;
    std::erase(selection, nullptr);
}

// History -------------------------------------------------------------------------------------

void Editor::PushHistory(GameObject* object) {
    if (!object) return;
    TransformComp* transform = object->GetComp<TransformComp>();
    if (!transform) return;
    // The history is a straight line with historyCurrent as the state now in force. A new entry
    // cuts off everything that could be redone: with A, B, C and two undos the current entry is A,
    // so pushing D removes B and C and leaves A, D.
    if (historyCurrent != history.end()) {
        auto next = std::next(historyCurrent);
        // Counted before the erase, while the range can still be walked. In the example above the
        // count goes 3 - 2 + 1 = 2.
        historyCount -= size_t(std::distance(next, history.end()));
        history.erase(next, history.end());
    } else {
        history.clear();
        historyCount = 0;
    }
    HistoryEntry entry;
    // The entry keeps the transform as it is at the moment of the push; undoing means applying the
    // snapshot of an earlier entry.
    transform->ToJson(entry.snapshot);
    entry.object = object;
    history.push_back(std::move(entry));
    ++historyCount;
    historyCurrent = std::prev(history.end());
}

// Gives the current entry's snapshot to its transform; true when that changed it.
bool Editor::ApplyHistoryEntry() {
    // Callers must make sure that historyCurrent is not end(). An entry without an object or a
    // transform counts as no change, so Undo and Redo step past it.
    TransformComp* transform = historyCurrent->object ? historyCurrent->object->GetComp<TransformComp>() : nullptr;
    if (!transform) return false;
    Transform before = transform->local;
    transform->FromJson(historyCurrent->snapshot);
    return !(before == transform->local);
}

void Editor::Undo() {
    // Steps back until an entry really changes something. With entries A1, A2, B1, B2 for two
    // objects, the first undo applies B1. The second reaches A2, which A already has, and goes on
    // to A1, so one key press gives one visible step. The oldest entry is the floor.
    while (historyCurrent != history.end() && historyCurrent != history.begin()) {
        --historyCurrent;
        if (ApplyHistoryEntry()) return;
    }
}

void Editor::Redo() {
    // The mirror of Undo: it stops at the newest entry and never moves historyCurrent to end(),
    // which would make the next push clear the whole history.
    while (historyCurrent != history.end() && std::next(historyCurrent) != history.end()) {
        ++historyCurrent;
        if (ApplyHistoryEntry()) return;
    }
}

// The frame -----------------------------------------------------------------------------------

void Editor::Probe(const std::string& label) { GetSystem<GUI>()->Probe(label); }

void Editor::Update() {
    // Without an ImGui context nothing below runs, the autosave included.
    if (!ImGui::GetCurrentContext()) return;
    if (loadRequested_) {
        // Asked for in last frame's menu; the dialog runs its own frames, so it runs before this
        // frame has drawn anything.
        loadRequested_ = false;
        std::optional<std::string> chosen = chooseFile ? chooseFile("Select Scene File") : std::nullopt;
        if (chosen) {
            // The path follows only a load that worked; otherwise the next Save would write the
            // current scene over the file that failed to load.
            if (LoadScene(*chosen)) scenePath = *chosen;
        }
    }
    // These transforms were taken out of the transform system, so they are brought up to date
    // here, before EditorCameraStep reads their world position.
    for (auto& [space, object] : editorCameras)
        if (TransformComp* t = object->GetComp<TransformComp>()) t->Update();
    Autosave();    // 1
    // Drawn in both modes, so that Pause and Stop can be reached during play. The enabled flag is
    // tested after it, so a click on Start or Stop already counts in this frame.
    MainMenuBar(); // 2
    if (showDemoWindow) ImGui::ShowDemoWindow(&showDemoWindow);
    Graphics* graphics = GetSystem<Graphics>();
    if (!enabled) { // 3: the game runs
        // Reverses CameraStep, which switches the game's cameras off on each frame of edit mode.
        for (Camera* camera : graphics->cameras)
            if (camera->owner && !IsEditorCamera(camera->owner)) camera->SetEnabled(true);
        for (auto& [space, object] : editorCameras) object->SetEnabled(false);
        return;
    }
    CameraStep();             // 4
    EditorCameraStep();       // 5 (the gizmo and picking are not there yet)
    Shortcuts();              // 6
    DrawObjectManager(*this); // 7
    DrawInspector(*this);
    DrawResources(*this);
    DrawAssets(*this);
    if (showColliders) DrawColliders();
}

void Editor::CameraStep() {
    Graphics* graphics = GetSystem<Graphics>();
    for (Camera* camera : graphics->cameras) {
        if (!camera->owner || IsEditorCamera(camera->owner)) continue;
        // The view belongs to the editor cameras in edit mode. The game camera is drawn instead as
        // a white outline of the area it would show.
        camera->SetEnabled(false);
        TransformComp* transform = camera->owner->GetComp<TransformComp>();
        KTVec3 at = transform ? transform->world.position : KTVec3();
        graphics->DrawRect(at.x, at.y, camera->viewRectangle.x, camera->viewRectangle.y, KTVec4(1, 1, 1, 1));
    }
}

void Editor::EditorCameraStep() {
    auto view = editorCameras.find(currentSpace);
    if (view == editorCameras.end()) return;
    TransformComp* viewTransform = view->second->GetComp<TransformComp>();
    Camera* viewCamera = view->second->GetComp<Camera>();
    if (!viewTransform || !viewCamera) return;
    Graphics* graphics = GetSystem<Graphics>();
    const KTVec3 at = viewTransform->world.position;
    // The size must be positive: zero would divide by zero below, and a negative step would move
    // the loops away from their end.
    if (showGrid && gridSize > 0) {
        const int g = gridSize;
        // Half the view plus the distance from the origin, so a grid centred on the origin still
        // covers the view. At x = 100 and a width of 1280, e is 640 + 100 = 740, and the view
        // reaches from -540 to 740.
        const int e = int(viewCamera->viewRectangle.x / 2.0f + std::fabs(at.x));
        const int h = int(viewCamera->viewRectangle.y / 2.0f + std::fabs(at.y));
        const KTVec4 grey(0.5f, 0.5f, 0.5f, 0.5f);
        // The integer division keeps the lines on multiples of the grid size: with e = 740 and a
        // size of 30 the first line is at -(740 / 30) * 30 = -720.
        for (int x = -(e / g) * g; x <= e; x += g)
            graphics->DrawLine(KTVec2(float(x), float(h)), KTVec2(float(x), float(-h)), grey);
        for (int y = -(h / g) * g; y <= h; y += g)
            graphics->DrawLine(KTVec2(float(e), float(y)), KTVec2(float(-e), float(y)), grey);
    }
    // W, A, S, D move every editor camera together, from the view camera's place.
    Input* input = GetSystem<Input>();
    const bool held[4] = {input->KeyPressed('W'), input->KeyPressed('A'), input->KeyPressed('S'),
                          input->KeyPressed('D')};
    if (held[0] || held[1] || held[2] || held[3]) {
        for (auto& [space, object] : editorCameras) {
            TransformComp* t = object->GetComp<TransformComp>();
            Camera* c = object->GetComp<Camera>();
            if (!t || !c) continue;
            // One hundredth of the view height per frame, 7.2 units at a height of 720, so zooming
            // in also makes the movement finer. Frame time plays no part.
            const float k = c->viewRectangle.y * 0.01f;
            // Starts from the position read before the loop, so moving the view camera itself does
            // not shift the start for the cameras after it. Opposite keys cancel out.
            KTVec3 p = at;
            if (held[0]) p.y += k;
            if (held[1]) p.x -= k;
            if (held[2]) p.y -= k;
            if (held[3]) p.x += k;
            t->local.position.x = p.x;
            t->local.position.y = p.y;
            t->Update();
        }
    }
    // The wheel is left to ImGui while the mouse is over one of its windows, so scrolling a panel
    // does not zoom the scene.
    if (!ImGui::GetIO().WantCaptureMouse && input->wheel != 0.0f) {
        // Both sides shrink or grow by the same factor, which keeps the proportions: one step in
        // turns 1280 x 720 into 1152 x 648. A step in and a step out leave 0.9 * 1.1 = 0.99 of the
        // size, not exactly the old one.
        const float factor = input->wheel > 0.0f ? 0.9f : 1.1f;
        for (auto& [space, object] : editorCameras)
            if (Camera* c = object->GetComp<Camera>()) c->viewRectangle = c->viewRectangle * factor;
    }
}

void Editor::Shortcuts() {
    Input* input = GetSystem<Input>();
    if (input->KeyTriggered(kKeyF5)) {
        // Update calls this only in edit mode, so F5 lets the game run here without the save and
        // initialising that Start does, and `playing` keeps its value.
        SetEnabled(!enabled);
        return;
    }
    bool ctrl = input->KeyPressed(kKeyCtrl);
    if (ctrl && input->KeyTriggered('S')) SaveSceneFile(scenePath);
    // The clipboard holds pointers, not copies, so a paste clones the objects as they are at the
    // time of pasting.
    if (ctrl && input->KeyTriggered('C')) clipboard = selection;
    if (ctrl && input->KeyTriggered('V') && !ImGui::GetIO().WantCaptureKeyboard && !clipboard.empty()) {
        // The loop walks its own list, so it stays valid even if cloning should lead to a change
        // of the clipboard.
        std::vector<GameObject*> copies = clipboard;
        for (GameObject* o : copies)
            if (o) o->Clone();
    }
    if (ctrl && input->KeyTriggered('Z') && !history.empty()) Undo();
    if (ctrl && input->KeyTriggered('Y') && !history.empty()) Redo();
    // Holding V snaps only for as long as it is down. The latch, set by the check box in the Edit
    // menu, keeps snapping on after the key is released.
    if (input->KeyPressed('V'))
        vertexSnapping = true;
    else if (!vertexSnappingLatched)
        vertexSnapping = false;
    if (!selection.empty()) {
        // The three values must match the table in EditMenu, or the radio buttons there would show
        // none as chosen.
        if (input->KeyTriggered('1')) gizmoOperation = 7;
        if (input->KeyTriggered('2')) gizmoOperation = 896;
        if (input->KeyTriggered('3')) gizmoOperation = 120;
    }
}

void Editor::DrawColliders() { GetSystem<CollisionSystem>()->DrawShapes(); }

// Main menu bar -------------------------------------------------------------------------------

void Editor::MainMenuBar() {
    if (!ImGui::BeginMainMenuBar()) return;
    if (ImGui::BeginMenu("File")) {
        FileMenu();
        ImGui::EndMenu();
    }
    Probe("File");
    if (ImGui::BeginMenu("Edit")) {
        EditMenu();
        ImGui::EndMenu();
    }
    Probe("Edit");
    // Placed straight in the bar and not in a menu, so each takes a single click.
    PlayButtons();
    if (ImGui::BeginMenu("Spaces")) {
        SpacesMenu();
        ImGui::EndMenu();
    }
    Probe("Spaces");
    if (ImGui::BeginMenu("Lights")) {
        LightsMenu();
        ImGui::EndMenu();
    }
    Probe("Lights");
    ImGui::EndMainMenuBar();
}

void Editor::FileMenu() {
    ImGui::Text("Name of scene : ");
    ImGui::SameLine();
    ImGui::TextUnformatted(scenePath.c_str());
    bool changed = ImGui::InputText("Edit file name", fileNameBuffer, sizeof fileNameBuffer);
    Probe("Edit file name");
    // Runs on every edit, not on Enter. Typing "a/b" first sets "data/Scenes/a.json"; from the
    // slash on the name is refused and that path stays.
    if (changed) SetSceneName(fileNameBuffer);
    if (fileNameRefused) ImGui::TextUnformatted("A scene name cannot hold \"..\", \"/\", \"\\\" or \":\"");
    if (ImGui::Button("New Scene")) NewScene();
    Probe("New Scene");
    if (ImGui::Button("Save")) SaveSceneFile(scenePath);
    Probe("Save");
    ImGui::SameLine(70);
    ImGui::Text("Ctrl + S");
    if (ImGui::Button("Load")) loadRequested_ = true;
    Probe("Load");
}

void Editor::EditMenu() {
    ImGui::Checkbox("Show Demo Window", &showDemoWindow);
    Probe("Show Demo Window");
    struct Operation {
        const char* label;
        const char* key;
        int value;
    };
    for (const Operation& op :
         {Operation{"Translate", "1", 7}, Operation{"Scale", "2", 896}, Operation{"Rotate", "3", 120}}) {
        if (ImGui::RadioButton(op.label, gizmoOperation == op.value)) gizmoOperation = op.value;
        Probe(op.label);
        ImGui::SameLine();
        ImGui::TextUnformatted(op.key);
    }
    ImGui::Checkbox("Edit collider", &editCollider);
    Probe("Edit collider");
    ImGui::Checkbox("Show colliders", &showColliders);
    Probe("Show colliders");
    ImGui::Checkbox("Show Grid", &showGrid);
    Probe("Show Grid");
    // Grid and vertex snapping exclude each other, so changing either box clears the other mode.
    if (ImGui::Checkbox("Toggle Grid Snapping", &gridSnapping)) vertexSnapping = false;
    Probe("Toggle Grid Snapping");
    if (ImGui::Checkbox("Toggle Vertex Snapping ", &vertexSnapping)) {
        gridSnapping = false;
        // Tells Shortcuts that the box was used and not the V key; without it the mode would be
        // cleared again in the same frame.
        vertexSnappingLatched = vertexSnapping;
    }
    Probe("Toggle Vertex Snapping ");
    ImGui::SameLine();
    ImGui::Text("V");
    ImGui::DragInt("Grid Size", &gridSize, 1.0f, 20, 200, "%d");
    Probe("Grid Size");
}

void Editor::PlayButtons() {
    if (ImGui::Button("Start")) Start();
    Probe("Start");
    if (ImGui::Button("Pause")) Pause();
    Probe("Pause");
    if (ImGui::Button("Stop")) Stop();
    Probe("Stop");
}

void Editor::SpacesMenu() {
    Scene* scene = GetSystem<Scene>();
    ImGui::InputText("##spacename", spaceNameBuffer, sizeof spaceNameBuffer);
    Probe("##spacename");
    if (ImGui::Button("Add Space")) AddSpace(spaceNameBuffer);
    Probe("Add Space");
    ImGui::SameLine();
    if (ImGui::Button("Delete Space")) DeleteSpace(spaceNameBuffer);
    Probe("Delete Space");
    if (ImGui::CollapsingHeader("List of spaces")) {
        // Copied after the two buttons above have acted, so a space deleted in this frame is no
        // longer listed.
        std::vector<Space*> spaces = scene->spaces;
        for (Space* space : spaces) {
            // The pointer as ID keeps the widgets of two spaces with the same name apart.
            ImGui::PushID(space);
            if (ImGui::Button(space->name.c_str())) currentSpace = space;
            Probe(space->name);
            auto it = editorCameras.find(space);
            if (it != editorCameras.end()) {
                ImGui::SameLine();
                bool on = it->second->enabled;
                // Goes through SetEnabled with a local copy of the flag. The choice lasts until
                // the next rebuild, which makes new camera objects.
                if (ImGui::Checkbox("##editorcamera", &on)) it->second->SetEnabled(on);
            }
            ImGui::PopID();
        }
    }
    Probe("List of spaces");
}

void Editor::LightsMenu() {
    Graphics* graphics = GetSystem<Graphics>();
    bool lighting = graphics->lightingEnabled == 1;
    if (ImGui::Checkbox("Enable Lighting", &lighting)) graphics->lightingEnabled = lighting ? 1 : 0;
    Probe("Enable Lighting");
    float color[4] = {graphics->ambientColor.x, graphics->ambientColor.y, graphics->ambientColor.z,
                      graphics->ambientColor.w};
    if (ImGui::ColorEdit4("Ambiant Color", color)) {
        graphics->ambientColor = KTVec4(color[0], color[1], color[2], color[3]);
        json& config = GetSystem<MainEngine>()->config;
        if (!config.is_object()) config = json::object();
        // Indexing a JSON value that is neither an object nor null by key throws, so each level is
        // made an object first. A missing "graphics" is created as null by the lookup and then
        // replaced. Only the config in memory changes here.
        if (!config["graphics"].is_object()) config["graphics"] = json::object();
        config["graphics"]["LightingAmbiant"] = {color[0], color[1], color[2], color[3]};
    }
    Probe("Ambiant Color");
    for (Space* space : GetSystem<Scene>()->spaces) {
        ImGui::PushID(space);
        ImGui::Checkbox(space->name.c_str(), &space->lightingEnabled);
        Probe("Lighting " + space->name);
        ImGui::PopID();
    }
    if (Texture* lightMap = graphics->GetLightMapTexture(); lightMap && lightMap->glName) {
        ImVec2 size = ImGui::GetIO().DisplaySize;
        // Shown at a fifth of the display, 384 x 216 at 1920 x 1080. The texture coordinates run
        // from (0, 1) to (1, 0) because OpenGL textures start at the bottom and ImGui draws from
        // the top.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(lightMap->glName)),
                     ImVec2(size.x / 5.0f, size.y / 5.0f), ImVec2(0, 1), ImVec2(1, 0));
    }
}

} // namespace KTZ
