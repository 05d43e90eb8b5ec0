/*
 * Starts the engine's systems in a fixed order, then drives them frame by frame until the window
 * closes or quitting is asked for. Initialize reads the configuration first, because
 * `editorActive` decides the window mode and which start scene is loaded, and when. Run wraps
 * BeginRun, the RunFrame loop and EndRun; each frame takes in input, applies a pending scene
 * change, updates either the editor view or the game, and then renders. Scene changes are
 * requested through `changeScene` and `nextSceneName` and carried out at one fixed point of the
 * frame.
 */
#include "Core/KTZMainEngine.h"

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZAssert.h"
#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZFactory.h"
#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZLogicSystem.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"
#include "Core/KTZWindow.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Graphics/KTZGfxSystem.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"
#include "Resources/KTZTextManager.h"
#include "StateMachine/KTZStateMachineSystem.h"

#include <vector>

namespace KTZ {

namespace {
constexpr const char* kEditorStartScene = "data/Scenes/Default Scene.json";
constexpr const char* kGameStartScene = "data/Scenes/VazaRiRizirodo.json";

struct AssetFolder {
    const char* path;
    bool lazy;
};
// Imported in this order, which matters when one fails: a failure in data/Audio leaves the fonts,
// prefabs and EditorData unimported.
constexpr AssetFolder kAssetFolders[] = {
    {"data/Models", false}, {"data/Shaders", false}, {"data/Images", true},  {"data/Spine", false},
    {"data/Audio", false},  {"data/Fonts", false},   {"data/Prefabs", true}, {"EditorData", true},
};
} // namespace

void MainEngine::ReadConfiguration() {
    if (!FileExists(configPath)) return; // no file: the defaults apply
    std::string error;
    json document;
    if (!ReadJsonFile(configPath, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; starting with the default settings", error.c_str());
        return;
    }
    config = std::move(document);
    if (!config.is_object()) {
        KTZ_REPORT_ERROR(true, "\"%s\" must hold a JSON object, not %s; starting with the default settings",
                         configPath.c_str(), config.type_name());
        return;
    }
    auto it = config.find("editorActive");
    // Without the key, `editorActive` keeps its default of true.
    if (it == config.end()) return;
    if (!it->is_boolean()) {
        KTZ_REPORT_ERROR(true,
                         "\"%s\": \"editorActive\" must be a boolean (true or false), not %s; the editor stays on",
                         configPath.c_str(), it->type_name());
        return;
    }
    editorActive = it->get<bool>();
}

bool MainEngine::Initialize() {
    ReadConfiguration();                                 // 1
    // Needs the configuration, and comes before Create so that the window is made in the right
    // mode.
    GetSystem<Window>()->SetFullscreen(!editorActive);   // 2
    GetSystem<Factory>()->RegisterAll();                 // 3
    GetSystem<ResourceManager>()->RegisterImporters();   // 4
    if (!GetSystem<Window>()->Create()) return false;    // 5
    if (!GetSystem<Input>()->Initialize()) return false; // 6
    if (!GetSystem<FRC>()->Initialize()) return false;
    if (!GetSystem<Graphics>()->Initialize()) return false;
    GetSystem<CollisionSystem>()->InstallCollisionTests(); // 7
    GetSystem<PhysicsSystem>();                            // 8
    Scene* scene = GetSystem<Scene>();                     // 9
    // Gives the scene at least one space, which remains in use if the start scene cannot be read.
    if (scene->spaces.empty()) scene->AddSpace("Main");
    GetSystem<LogicSystem>();                                 // 10
    if (!GetSystem<AudioSystem>()->Start(100)) return false;  // 11
    GetSystem<GUI>()->Initialize();                           // 12
    GetSystem<TextManager>()->LoadLanguage("\\lang_es.json"); // 13
    // The editor's scene is loaded here, before the asset folders are imported; the game's scene
    // waits for BeginRun, after the import.
    if (editorActive) {                                       // 14
        Editor* editor = GetSystem<Editor>();
        LoadStartScene(kEditorStartScene);
        editor->AfterSceneLoad();
    }
    FRC* frc = GetSystem<FRC>(); // 15
    frc->frameLimit = true;
    frc->targetFps = 60.0;
    // The same rate as `targetFps` expressed as seconds per frame, about 0.0167, so change both
    // together.
    frc->targetFrameTime = 1.0 / 60.0;
    GetSystem<Graphics>()->EnableVSync(); // 16
    ImportAssetFolders();                 // 17
    // Drops any request raised during start-up, so the first frame does not begin with a scene
    // change.
    changeScene = false;                  // 18
    nextSceneName.assign(1, ' ');         // one blank
    scene->FillButtonActions();           // 19
    return true;
}

void MainEngine::ImportAssetFolders() {
    ResourceManager* resources = GetSystem<ResourceManager>();
    for (const AssetFolder& folder : kAssetFolders) {
        // Only ImportFailure is caught, and it does not fail start-up: Initialize still goes on to
        // return true.
        try {
            resources->LoadFolder(folder.path, folder.lazy);
        } catch (const ImportFailure& failure) {
            ReportError(true, failure.path.c_str(), 1, "There was an error in trying to load the following file");
            return; // the remaining folders are not imported
        }
    }
}

// Replaces the scene's spaces with those of a start-up scene file. A file that is missing or not
// valid is reported and the current spaces stay.
void MainEngine::LoadStartScene(const std::string& path) {
    Scene* scene = GetSystem<Scene>();
    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "%s; the start-up scene stays empty", error.c_str());
        return;
    }
    std::string loadError;
    // A second way to fail: the file was valid JSON, but the scene could not be built from it.
    if (!scene->ReplaceFromJson(document, path, loadError)) KTZ_REPORT_ERROR(true, "%s", loadError.c_str());
}

void MainEngine::BeginRun() {
    GetSystem<FRC>()->Reset();
    GetSystem<LogicSystem>();
    GetSystem<Scene>();
    GetSystem<Window>();
    GetSystem<FRC>();
    GetSystem<Input>();
    GetSystem<GUI>();
    GetSystem<Editor>();
    GetSystem<StateMachineSystem>();
    GetSystem<PhysicsSystem>();
    GetSystem<Graphics>();
    GetSystem<CollisionSystem>();
    GetSystem<AudioSystem>();
    // From here on RunFrame looks at the editor's own `enabled` to choose between editing and
    // playing.
    GetSystem<Editor>()->SetEnabled(editorActive);
    if (!editorActive) {
        LoadStartScene(kGameStartScene);
        // Runs even when the start scene could not be loaded, on whatever spaces the scene then
        // has.
        GetSystem<Scene>()->InitializeAll();
    }
}

bool MainEngine::ShouldContinue() {
    Input* input = GetSystem<Input>();
    // This runs before the frame's input update, so it sees the keys as the previous frame left
    // them.
    if (input->KeyTriggered(kKeyF4) && input->keys[kKeyAlt] != 0) return false;
    if (!GetSystem<Window>()->open) return false;
    return !quit;
}

void MainEngine::PumpMessages() {
    // Static to reuse its memory from frame to frame; cleared first so that no old message is
    // handled twice.
    static std::vector<PlatformMessage> messages;
    messages.clear();
    GetPlatform().PollMessages(messages);
    Window* window = GetSystem<Window>();
    for (const PlatformMessage& m : messages) {
        // The window still receives this message and the current frame runs to its end;
        // ShouldContinue stops the loop before the next one.
        if (m.message == WM_QUIT) window->open = false;
        window->WindowProc(m);
    }
}

void MainEngine::RunFrame() {
    FRC* frc = GetSystem<FRC>();
    Scene* scene = GetSystem<Scene>();
    Editor* editor = GetSystem<Editor>();
    Graphics* graphics = GetSystem<Graphics>();
    GUI* gui = GetSystem<GUI>();

    frc->StartFrame();            // 1
    PumpMessages();               // 2
    GetSystem<Input>()->Update(); // 3
    FeedGuiInput();               // 4
    gui->NewFrame();
    scene->FlushDestroyedAll();         // 5
    if (editorActive) editor->Update(); // 6
    // A change requested by a script in the last frame happens here, after that frame was fully
    // updated and drawn and before the new scene's first update.
    if (changeScene) ChangeScene();     // 7
    // Tests `enabled`, not `editorActive`: with the editor active but disabled, the game runs
    // while the editor is still updated above. In editing mode only the root transforms are
    // refreshed.
    if (editor->enabled) {              // 8
        scene->UpdateRootTransforms();
    } else {
        PauseCheck();
        GameUpdate();
    }
    graphics->Render();          // 9
    gui->Render();               // 10
    graphics->ClearDebugLines(); // 11
    graphics->SwapBuffers();     // 12
    frc->EndFrame();             // 13
}

void MainEngine::PauseCheck() {
    Scene* scene = GetSystem<Scene>();
    Input* input = GetSystem<Input>();
    if (!scene->hasPauseMenu) return;
    if (!input->PadButtonTriggered(0, kPadStart) && !input->KeyTriggered(kKeyEscape)) return;
    // Open options are closed first, so they do not stay up over a resumed game.
    if (scene->optionsOpen) scene->ToggleOptions();
    // The game's sound stops with the game while the pause menu is shown.
    if (scene->paused)
        GetSystem<AudioSystem>()->ResumeAll();
    else
        GetSystem<AudioSystem>()->PauseAll();
    // Flipped only after the sound calls, which test the old value: paused there means about to
    // resume. ShowPauseMenu gets the new value.
    scene->paused = !scene->paused;
    scene->ShowPauseMenu(scene->paused);
}

void MainEngine::GameUpdate() {
    Scene* scene = GetSystem<Scene>();
    // At most one menu is updated per frame, with options ahead of confirm and confirm ahead of
    // pause. A scene paused without a pause menu updates nothing.
    if (!scene->paused && !scene->optionsOpen && !scene->confirmOpen)
        FullUpdate();
    else if (scene->optionsOpen)
        scene->MenuUpdate(scene->optionsMenu);
    else if (scene->confirmOpen)
        scene->MenuUpdate(scene->confirmMenu);
    else if (scene->paused && scene->hasPauseMenu)
        scene->MenuUpdate(scene->pauseMenu);
}

void MainEngine::FullUpdate() {
    Scene* scene = GetSystem<Scene>();
    GetSystem<LogicSystem>()->Update();        // 1
    GetSystem<StateMachineSystem>()->Update(); // 2
    GetSystem<PhysicsSystem>()->Update();      // 3
    // Transforms are refreshed between physics and collision so that collisions are tested at this
    // frame's positions, and the roots once more afterwards, before rendering.
    scene->UpdateTransforms();                 // 4
    GetSystem<CollisionSystem>()->Update();    // 5
    scene->UpdateRootTransforms();             // 6
}

void MainEngine::ChangeScene() {
    Scene* scene = GetSystem<Scene>();
    DontDestroyOnLoad* kept = GetSystem<DontDestroyOnLoad>();
    // With `nextSceneName` "Cave" this is data/Scenes/Cave.json.
    std::string path = "data/Scenes/" + nextSceneName + ".json"; // 5
    std::string error;
    Scene::Prepared next; // read once, before anything of the running scene is touched
    if (!scene->PrepareFile(path, next, error)) {
        // Without this reset, the failed change would be tried and reported again every frame.
        changeScene = false;
        KTZ_REPORT_ERROR(true, "%s; the current scene keeps running", error.c_str());
        return;
    }
    scene->ResetPause();                    // 1
    // Cleared before the new scene is loaded and initialised, so a request raised during that work
    // survives until the next frame.
    changeScene = false;                    // 2
    // Must come before LoadScene replaces the running scene; the objects are put back once the new
    // one is in place.
    kept->SaveKeptObjects();                // 3
    GetSystem<AudioSystem>()->PauseAll();   // 4
    GetSystem<Editor>()->LoadScene(next);   // 6: what was read is what is loaded
    scene->SetUpMenus();                    // 7
    kept->RestoreKeptObjects(spawnPointId); // 8
    scene->AddHud();                        // 9
    // Last, so that it also reaches the menus, the restored objects and the HUD.
    scene->InitializeAll();                 // 10
}

void MainEngine::EndRun() {
    // Also set when the loop ended for another reason, such as a closed window, so ShouldContinue
    // stays false from now on.
    quit = true;
    // The scene shuts down while the audio system still holds its sounds, which are released
    // afterwards.
    GetSystem<Scene>()->ShutdownAll();
    GetSystem<AudioSystem>()->ReleaseAll();
}

void MainEngine::Run() {
    BeginRun();
    while (ShouldContinue()) RunFrame();
    EndRun();
}

} // namespace KTZ
