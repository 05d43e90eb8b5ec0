// KTZEditor.h
// The in-game editor over the running game. Its enabled flag is edit mode: while it is set the
// frame runs the transform pass only and the game stands still. Start, Pause and Stop in the main
// menu bar switch it; the editor also saves, loads and autosaves scene files, adds and deletes
// spaces and sets the lighting.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/KTZBase.h"
#include "Core/KTZScene.h"

namespace KTZ {

class GameObject;
class Space;

class Editor : public IBase {
public:
    KTZ_RTTI(Editor, IBase)

    // Scene files the editor writes itself.
    static constexpr const char* kTemporalSave = "data/Scenes/TemporalSave.json";
    static constexpr const char* kAutoSave = "data/Scenes/Auto saved scene.json";
    static constexpr const char* kDefaultScene = "data/Scenes/Default Scene.json";
    static constexpr const char* kNewScene = "data/Scenes/New Scene.json";
    // Seconds of real time between two autosaves.
    static constexpr double kAutosaveInterval = 300.0;

    Editor();
    ~Editor() override;

    // Once a frame while the editor is on, after the GUI frame has begun: autosave, the main menu
    // bar, then (in edit mode) cameras, shortcuts and collider outlines.
    void Update();
    // Forgets the per-scene state, then loads the scene file (OnCreate run, Initialize not).
    // False when the file could not be loaded: the current scene stays.
    bool LoadScene(const std::string& path);
    // The same with a scene already read (the scene change reads its target before it starts).
    void LoadScene(Scene::Prepared& prepared);
    // Runs after the start scene has been read.
    void AfterSceneLoad();
    // The scene written to `path` (replacing it whole, through a temporary file). A path that
    // cannot be written is reported naming it (unless `report` is false) and the old file stays.
    bool SaveSceneFile(const std::string& path, bool report = true);
    // One hidden camera object per space, owned by the editor and never saved.
    void RebuildEditorCameras();

    // The menu bar's actions, as its buttons run them.
    void NewScene();
    void Start();
    void Pause();
    void Stop();
    void AddSpace(const std::string& spaceName);
    void DeleteSpace(const std::string& spaceName);
    // "Edit file name": sets the scene path from a typed name; false (path unchanged) when the
    // name would leave data/Scenes.
    bool SetSceneName(const std::string& typed);

    // Transform undo history.
    void PushHistory(GameObject* object);
    void Undo();
    void Redo();

    // Whether `object` is one of the editor's own camera objects.
    bool IsEditorCamera(const GameObject* object) const;

    std::map<int, std::string> tags{{0, "Default"}, {1, "Player"}, {2, "Enemy"},
                                    {3, "Camera"},  {4, "Spawn"},  {5, "Text"}};
    std::string scenePath = kNewScene;
    Space* currentSpace = nullptr;
    std::unordered_map<Space*, GameObject*> editorCameras; // owned
    bool playing = false;
    bool editCollider = false;
    bool showColliders = false;
    bool pausedByButton = false;
    bool showGrid = true;
    bool gridSnapping = false;
    bool vertexSnapping = false;
    bool vertexSnappingLatched = false;
    int gridSize = 20;
    int snapCorner = 3;
    double lastAutosaveTime = 0.0;
    float autosaveRate = 1.0f;
    bool gizmoWasInUse = false;
    bool gizmoReleased = false;
    int selectedFolder = 0;
    std::vector<GameObject*> selection;
    std::vector<GameObject*> clipboard;
    std::vector<GameObject*> scratchObjects;
    std::vector<GameObject*> scratchCorners;
    struct HistoryEntry {
        json snapshot;
        GameObject* object = nullptr;
    };
    std::list<HistoryEntry> history;
    size_t historyCount = 0;
    std::list<HistoryEntry>::iterator historyCurrent = history.end();
    int objectCounter = 0;

    // Gizmo operation: translate 7, rotate 120, scale 896.
    int gizmoOperation = 7;
    bool showDemoWindow = false;
    char fileNameBuffer[30] = {};
    char spaceNameBuffer[20] = "Default";
    bool fileNameRefused = false;
    bool autosaveFailed = false; // reported once, until a save works again

    // Chooses a file for "Load"; the modal dialog by default (tests put a script here).
    std::function<std::optional<std::string>(const std::string& title)> chooseFile;

private:
    // What the editor forgets and rebuilds once a load has replaced the scene.
    void SceneReplaced();
    void Autosave();
    void MainMenuBar();
    void FileMenu();
    void EditMenu();
    void SpacesMenu();
    void LightsMenu();
    void PlayButtons();
    void CameraStep();
    // The grid, and the editor cameras moved with W, A, S, D and zoomed with the wheel.
    void EditorCameraStep();
    void Shortcuts();
    void DrawColliders();
    void DestroyEditorCameras();
    void Probe(const std::string& label);
    bool ApplyHistoryEntry();

    bool loadRequested_ = false;
};

} // namespace KTZ
