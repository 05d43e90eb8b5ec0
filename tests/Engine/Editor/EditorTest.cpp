/*
 * Runs the engine with the editor on and checks what menus, buttons, shortcuts and timed saves do
 * to the scene, the files and the editor's state. Each test has its own EditorDriver and must call
 * Start before using d.editor, which is null until then; Start also empties the probe log that
 * Count reads. Actions go through clicks and keys or straight to the editor's members, and results
 * are read from the live scene, from files under the harness root and from the collected error
 * reports. Loading a scene makes new objects, so pointers into the old one must not be kept across
 * a load or Stop.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Engine/Editor/EditorDriver.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/KTZGfxSystem.h"
#include "Platform/KTZKeyCodes.h"

using namespace KTZ;
using KTZTest::EditorDriver;
using KTZTest::ProbeLog;

namespace {

// Serialises the live scene, so that a test can compare all that would be saved in one step,
// against an earlier snapshot or a parsed file.
json SceneJson() {
    json j;
    GetSystem<Scene>()->ToJson(j);
    return j;
}

// Counts log entries equal to the whole text, such as "Initialize Hero". The counts add up over a
// test, across scene reloads, so a second initialisation shows as 2.
int Count(const std::string& entry) { return int(std::count(ProbeLog().begin(), ProbeLog().end(), entry)); }

// Looks the object up on every call, so it finds the new Hero after a reload. Gives null when the
// scene has no Hero.
TransformComp* HeroTransform() {
    GameObject* hero = GetSystem<Scene>()->FindObjectByName("Hero");
    return hero ? hero->GetComp<TransformComp>() : nullptr;
}

// Loads play.json through File > Load.
void LoadPlayScene(EditorDriver& d) {
    // The driver's chooseFile hook returns this in place of a file dialog. It stays set until
    // changed, so a test that loads another file has to set it again.
    d.nextChoice = "data/Scenes/play.json";
    d.MenuClick("File", "Load");
    d.Frame();
    ASSERT_EQ(GetSystem<Scene>()->name, "Play Field") << d.harness.reports.All();
}

} // namespace

TEST(Editor, StartsInEditModeWithItsDefaults) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    Editor* e = d.editor;
    EXPECT_TRUE(e->enabled);
    EXPECT_FALSE(e->playing);
    EXPECT_EQ(e->scenePath, "data/Scenes/New Scene.json");
    EXPECT_EQ(e->tags.at(3), "Camera");
    EXPECT_EQ(e->gridSize, 20);
    EXPECT_TRUE(e->showGrid);
    // The after-load step gave the start scene's one space its editor camera.
    ASSERT_EQ(e->editorCameras.size(), 1u);
    // With a single space the first map entry is its camera, which is why begin() is enough below.
    EXPECT_EQ(e->currentSpace, GetSystem<Scene>()->GetFirstSpace());
    GameObject* cam = e->editorCameras.begin()->second;
    EXPECT_EQ(cam->name, "Editor camMain");
    EXPECT_EQ(cam->GetComp<Camera>()->viewRectangle, KTVec2(1280.0f, 720.0f));
    EXPECT_TRUE(GetSystem<Scene>()->GetFirstSpace()->children.empty()); // never among the space's objects
    // These are looked up among the widgets of the one frame that Start ran, so they must be
    // visible without opening a menu.
    for (const char* label : {"File", "Edit", "Start", "Pause", "Stop", "Spaces", "Lights"})
        EXPECT_TRUE(d.Has(label)) << label;
}

// The same JSON is compared three times: as loaded, as written to the copy and as loaded back from
// it.
TEST(Editor, SaveThenLoadGivesTheSameSceneKeyForKey) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    EXPECT_EQ(d.editor->scenePath, "data/Scenes/play.json");
    json loaded = SceneJson();

    // Type a new name into "Edit file name" and save under it.
    d.Click("File");
    // The menu is opened with Click rather than MenuClick, since it has to stay open while the
    // name is typed and until Save is clicked.
    d.Click("Edit file name");
    d.Type("copy");
    EXPECT_EQ(d.editor->scenePath, "data/Scenes/copy.json");
    d.Click("Save");
    d.CloseMenus();
    ASSERT_TRUE(d.Exists("data/Scenes/copy.json")) << d.harness.reports.All();
    // Both sides are parsed JSON, so layout and key order in the file do not matter.
    EXPECT_EQ(d.ReadJson("data/Scenes/copy.json"), loaded);

    // Change the scene, then load the copy back.
    HeroTransform()->local.position.x = 999.0f;
    d.nextChoice = "data/Scenes/copy.json";
    d.MenuClick("File", "Load");
    d.Frame();
    EXPECT_EQ(SceneJson(), loaded);
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

TEST(Editor, CancelledOrBadLoadKeepsTheRunningScene) {
    EditorDriver d;
    // This is valid JSON, but the space's name is a number, so the load fails on the contents
    // rather than on the syntax.
    d.harness.root.Write("data/Scenes/broken.json", "{ \"name\": \"Broken\", \"spaces\": [ { \"name\": 3 } ] }");
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    json before = SceneJson();
    struct Case {
        const char* name;
        std::optional<std::string> choice;
        int reports;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, 0},
        {"malformed", "data/Scenes/broken.json", 1},
        {"missing", "data/Scenes/nowhere.json", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the expected number covers this load alone.
        d.harness.reports.reports.clear();
        d.nextChoice = c.choice;
        d.MenuClick("File", "Load");
        d.Frame();
        EXPECT_EQ(SceneJson(), before);
        EXPECT_EQ(d.editor->scenePath, "data/Scenes/play.json");
        ASSERT_EQ(int(d.harness.reports.reports.size()), c.reports) << d.harness.reports.All();
        if (c.reports) {
            // The report has to name the chosen file. The cancelled case has no choice to
            // dereference and expects no reports, so it does not get here.
            EXPECT_NE(d.harness.reports.reports[0].message.find(*c.choice), std::string::npos);
        }
    }
}

TEST(Editor, SceneNameThatWouldLeaveTheScenesFolderIsRefused) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Both kinds of slash are refused, and so is ".." anywhere in the name, even in "x..y" where
    // it is not a path step.
    const Case cases[] = {{"Level 2", true}, {"..", false},   {"../engine", false},
                          {"a/b", false},    {"a\\b", false}, {"x..y", false}};
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set back before each case, so that a refusal shows as an unchanged path and not as the
        // name accepted before it.
        d.editor->scenePath = "data/Scenes/Kept.json";
        EXPECT_EQ(d.editor->SetSceneName(c.typed), c.accepted);
        EXPECT_EQ(d.editor->scenePath,
                  c.accepted ? "data/Scenes/" + std::string(c.typed) + ".json" : std::string("data/Scenes/Kept.json"));
    }
    // Typed into the field, the path keeps the last name that was allowed.
    d.Click("File");
    d.Click("Edit file name");
    // The path follows the field key by key: "u" and "up" are accepted, and from "up/" on every
    // longer text holds a slash and is refused, so "up" remains.
    d.Type("up/../x");
    d.Click("Save");
    d.CloseMenus();
    EXPECT_EQ(d.editor->scenePath, "data/Scenes/up.json");
    EXPECT_TRUE(d.Exists("data/Scenes/up.json"));
    EXPECT_FALSE(d.Exists("data/x.json"));
}

// Two flags carry the state: enabled means edit mode, and playing means a game begun by Start.
// pausedByButton tells the next Start to resume rather than save and initialise again.
TEST(Editor, StartPauseStopFollowTheStateTable) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // Loading in edit mode creates the objects but does not initialise them; that is left to
    // Start.
    EXPECT_EQ(Count("Initialize Hero"), 0);

    // Start: the scene is saved for Stop and initialised; the game runs.
    d.Click("Start");
    EXPECT_FALSE(d.editor->enabled);
    EXPECT_TRUE(d.editor->playing);
    ASSERT_TRUE(d.Exists("data/Scenes/TemporalSave.json"));
    json atStart = d.ReadJson("data/Scenes/TemporalSave.json");
    EXPECT_EQ(atStart["name"], "Play Field");
    EXPECT_EQ(Count("Initialize Hero"), 1);
    // Click runs three frames itself, so the number of updates is not fixed; only that the game
    // runs matters.
    EXPECT_GT(Count("Update Hero"), 0);

    // Something moves while playing; Pause then Start resumes it as it is.
    HeroTransform()->local.position.x = 500.0f;
    d.Click("Pause");
    EXPECT_TRUE(d.editor->enabled);
    EXPECT_TRUE(d.editor->pausedByButton);
    // Taken after the pause has taken effect, since updates may still run in the early frames of
    // the click.
    int updates = Count("Update Hero");
    d.Frame(3);
    EXPECT_EQ(Count("Update Hero"), updates); // edit mode: the game stands still
    d.Click("Start");
    EXPECT_FALSE(d.editor->enabled);
    EXPECT_FALSE(d.editor->pausedByButton);
    EXPECT_EQ(HeroTransform()->local.position.x, 500.0f);
    // Both counts staying at 1 shows that the game resumed with the same objects, neither reloaded
    // nor initialised again.
    EXPECT_EQ(Count("Initialize Hero"), 1);
    EXPECT_EQ(Count("OnCreate Hero"), 1);

    // Stop brings back the scene as it was at Start, created but not initialised.
    d.Click("Stop");
    EXPECT_TRUE(d.editor->enabled);
    EXPECT_FALSE(d.editor->playing);
    ASSERT_NE(HeroTransform(), nullptr);
    // x is 10 in the scene saved at Start; the 500 set while playing is gone with the old objects.
    // The second OnCreate comes from this reload.
    EXPECT_EQ(HeroTransform()->local.position.x, 10.0f);
    EXPECT_EQ(Count("OnCreate Hero"), 2);
    EXPECT_EQ(Count("Initialize Hero"), 1);

    // Start after Stop saves again and initialises the reloaded objects.
    d.Click("Start");
    EXPECT_EQ(Count("Initialize Hero"), 2);
    EXPECT_TRUE(d.harness.reports.reports.empty()) << d.harness.reports.All();
}

TEST(Editor, StopWithoutItsSaveKeepsPlayingAndReports) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    d.Click("Start");
    HeroTransform()->local.position.x = 500.0f;
    // Overwritten only now, because Start writes this file itself.
    d.harness.root.Write("data/Scenes/TemporalSave.json", "{ not json");
    d.Click("Stop");
    EXPECT_TRUE(d.editor->playing);
    EXPECT_FALSE(d.editor->enabled);
    // Still 500 and not the 10 of the save: a failed load must leave the running game's objects as
    // they are.
    EXPECT_EQ(HeroTransform()->local.position.x, 500.0f);
    EXPECT_EQ(d.harness.reports.Count("TemporalSave.json"), 1) << d.harness.reports.All();
}

TEST(Editor, StartRefusesWhenItCannotSaveForStop) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // A folder in the way of the save.
    std::filesystem::create_directories(d.harness.root.Path() / "data/Scenes/TemporalSave.json/x");
    // Start saves before it initialises anything. When the save fails it stays in edit mode with
    // the scene untouched, since Stop would have nothing to go back to.
    d.Click("Start");
    EXPECT_TRUE(d.editor->enabled);
    EXPECT_FALSE(d.editor->playing);
    EXPECT_EQ(Count("Initialize Hero"), 0);
    EXPECT_EQ(d.harness.reports.Count("data/Scenes/TemporalSave.json"), 1) << d.harness.reports.All();
}

TEST(Editor, F5LeavesEditModeWithoutSavingOrInitialising) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    d.Press(kKeyF5);
    EXPECT_FALSE(d.editor->enabled);
    // This is what sets F5 apart from Start: the game updates, but it does not count as playing
    // and there is no save to return to.
    EXPECT_FALSE(d.editor->playing);
    EXPECT_FALSE(d.Exists("data/Scenes/TemporalSave.json"));
    EXPECT_EQ(Count("Initialize Hero"), 0);
    EXPECT_GT(Count("Update Hero"), 0);
    // Shortcuts are read in edit mode only: F5 again does not come back.
    d.Press(kKeyF5);
    EXPECT_FALSE(d.editor->enabled);
}

TEST(Editor, CtrlSSavesTheScenePath) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // Removed first, so that the file being there afterwards can only come from the shortcut.
    std::filesystem::remove(d.harness.root.Path() / "data/Scenes/play.json");
    // Ctrl goes down before the letter and up after it, so that it is held in the frame that sees
    // the S.
    d.harness.KeyDown(kKeyCtrl);
    d.Press('S');
    d.harness.KeyUp(kKeyCtrl);
    d.Frame();
    ASSERT_TRUE(d.Exists("data/Scenes/play.json"));
    EXPECT_EQ(d.ReadJson("data/Scenes/play.json"), SceneJson());
}

TEST(Editor, NewSceneSavesTheOldOneAndLoadsTheDefault) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // Changed in memory only, so finding 77 in play.json later proves that New Scene wrote the old
    // scene to its own path before switching to the new one.
    HeroTransform()->local.position.x = 77.0f;
    d.MenuClick("File", "New Scene");
    EXPECT_EQ(GetSystem<Scene>()->name, "Default Scene");
    EXPECT_EQ(d.editor->scenePath, "data/Scenes/New Scene.json");
    ASSERT_TRUE(d.Exists("data/Scenes/New Scene.json"));
    EXPECT_EQ(d.ReadJson("data/Scenes/New Scene.json")["name"], "Default Scene");
    // The scene left behind was saved first.
    EXPECT_EQ(d.ReadJson("data/Scenes/play.json")["spaces"][0]["children"][0]["components"][0]["local"]["position"][0],
              77.0f);
}

TEST(Editor, AddSpaceCreatesItsCameraAndDeleteSpaceRefusesMain) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    d.MenuClick("Spaces", "Add Space");
    Scene* scene = GetSystem<Scene>();
    // The new space is called "Default", and its camera's name is "Camera" followed by the space's
    // name.
    Space* added = scene->FindSpace("Default");
    ASSERT_NE(added, nullptr);
    GameObject* camera = added->FindObjectByName("CameraDefault");
    ASSERT_NE(camera, nullptr);
    // Tag 3 is the one the editor's tag table calls "Camera".
    EXPECT_EQ(camera->tag, 3);
    ASSERT_NE(camera->GetComp<TransformComp>(), nullptr);
    EXPECT_EQ(camera->GetComp<TransformComp>()->local.position, KTVec3(50.0f, 0.0f, 500.0f));
    EXPECT_NE(camera->GetComp<Camera>(), nullptr);
    EXPECT_EQ(d.editor->editorCameras.size(), 2u);
    EXPECT_TRUE(d.editor->editorCameras.count(added));

    // "Main" is never deleted.
    std::snprintf(d.editor->spaceNameBuffer, sizeof d.editor->spaceNameBuffer, "Main");
    // The refusal is printed to standard output and not sent to the reports. The whole captured
    // text is compared, so nothing else may print during this click.
    testing::internal::CaptureStdout();
    d.MenuClick("Spaces", "Delete Space");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "cant delete those spaces\n");
    EXPECT_NE(scene->FindSpace("Main"), nullptr);
    EXPECT_EQ(scene->spaces.size(), 2u);

    // Another space goes, its camera with it; the editor forgets its editor camera.
    std::snprintf(d.editor->spaceNameBuffer, sizeof d.editor->spaceNameBuffer, "Default");
    d.MenuClick("Spaces", "Delete Space");
    d.Frame();
    EXPECT_EQ(scene->FindSpace("Default"), nullptr);
    EXPECT_EQ(scene->FindObjectByName("CameraDefault"), nullptr);
    EXPECT_EQ(d.editor->editorCameras.size(), 1u);
    // The current space has to be one that still exists, so after the deletion it is the first
    // space.
    EXPECT_EQ(d.editor->currentSpace, scene->GetFirstSpace());
}

TEST(Editor, AutosaveEveryFiveMinutesOfRealTime) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    const std::string autosave = "data/Scenes/Auto saved scene.json";
    // The limit is 300 s: 298 is short of it and 298 + 3 = 301 is past it. The 2 s to spare leave
    // room for any time the frames themselves take.
    d.harness.platform.AdvanceSeconds(298.0);
    d.Frame();
    EXPECT_FALSE(d.Exists(autosave));
    d.harness.platform.AdvanceSeconds(3.0);
    d.Frame();
    ASSERT_TRUE(d.Exists(autosave));
    EXPECT_EQ(d.ReadJson(autosave), SceneJson());

    // The next one comes 300 s after that one, while playing too.
    std::filesystem::remove(d.harness.root.Path() / autosave);
    d.Click("Start");
    // Start must not reset the timer: 250 s after the last autosave nothing is due yet, and 250 +
    // 51 = 301 s is past the limit.
    d.harness.platform.AdvanceSeconds(250.0);
    d.Frame();
    EXPECT_FALSE(d.Exists(autosave));
    d.harness.platform.AdvanceSeconds(51.0);
    d.Frame();
    EXPECT_TRUE(d.Exists(autosave));
}

TEST(Editor, FailingAutosaveIsReportedOnce) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    const std::string autosave = "data/Scenes/Auto saved scene.json";
    // A folder that is not empty stands where the file should go, so each autosave fails.
    std::filesystem::create_directories(d.harness.root.Path() / autosave / "in the way");
    for (int i = 0; i < 3; ++i) {
        d.harness.platform.AdvanceSeconds(301.0);
        d.Frame();
    }
    // Three autosaves came due and failed, but only the first failure is reported, so a lasting
    // fault does not repeat itself every five minutes.
    EXPECT_EQ(d.harness.reports.Count(autosave), 1) << d.harness.reports.All();
    // Once it works again, a later failure is news again.
    std::filesystem::remove_all(d.harness.root.Path() / autosave);
    d.harness.platform.AdvanceSeconds(301.0);
    d.Frame();
    // Checks for a regular file, since a folder had this name before and would also count as
    // existing.
    EXPECT_TRUE(std::filesystem::is_regular_file(d.harness.root.Path() / autosave));
    // The file has to go first, because a folder cannot be made where a file of that name exists.
    std::filesystem::remove(d.harness.root.Path() / autosave);
    std::filesystem::create_directories(d.harness.root.Path() / autosave / "in the way");
    d.harness.platform.AdvanceSeconds(301.0);
    d.Frame();
    EXPECT_EQ(d.harness.reports.Count(autosave), 2) << d.harness.reports.All();
}

TEST(Editor, SaveToAnUnwritablePathIsReportedAndKeepsTheOldFile) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    d.harness.root.Write("data/Scenes/old.json", "old contents");
    // On POSIX this stops files from being created or replaced in the folder, while old.json keeps
    // its own permissions. The save is expected to fail before it touches the old contents.
    std::filesystem::permissions(d.harness.root.Path() / "data/Scenes",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool saved = d.editor->SaveSceneFile("data/Scenes/old.json");
    // Restored before any check or skip can leave the test, so that the folder is usable again
    // whatever the outcome.
    std::filesystem::permissions(d.harness.root.Path() / "data/Scenes", std::filesystem::perms::owner_all);
    if (saved) GTEST_SKIP() << "the folder stays writable for this user (running as root)";
    EXPECT_EQ(d.ReadFile("data/Scenes/old.json"), "old contents");
    // The quotes are part of the text searched for, so the report has to name exactly this path
    // and not a longer one that contains it.
    EXPECT_EQ(d.harness.reports.Count("\"data/Scenes/old.json\""), 1) << d.harness.reports.All();
}

TEST(Editor, SaveIntoAMissingFolderIsReportedNamingThePath) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    // A missing folder makes the save fail; it is not created on the way.
    EXPECT_FALSE(d.editor->SaveSceneFile("data/Nowhere/scene.json"));
    EXPECT_EQ(d.harness.reports.Count("\"data/Nowhere/scene.json\""), 1) << d.harness.reports.All();
}

TEST(Editor, LightsMenuReachesTheGraphicsSystem) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    Graphics* graphics = GetSystem<Graphics>();
    ASSERT_EQ(graphics->lightingEnabled, 0);
    // The same menu item switches lighting on and off, so the second click must bring back 0.
    d.MenuClick("Lights", "Enable Lighting");
    EXPECT_EQ(graphics->lightingEnabled, 1);
    d.MenuClick("Lights", "Enable Lighting");
    EXPECT_EQ(graphics->lightingEnabled, 0);

    // Drag the red channel of the ambient colour to the right.
    d.Click("Lights");
    ASSERT_TRUE(d.Has("Ambiant Color"));
    // Copied, because each Frame empties the driver's list of widgets.
    EditorDriver::Rect r = d.items["Ambiant Color"];
    float y = (r.y0 + r.y1) * 0.5f;
    // A point 8 pixels in from the left edge lies on the first of the colour's channels, red.
    d.harness.platform.SetCursor(int(r.x0 + 8), int(y));
    d.Frame();
    d.harness.platform.PushMessage(WM_LBUTTONDOWN);
    d.Frame();
    // The cursor moves 6 pixels a frame, 60 in all, with the button held, so that the GUI sees a
    // drag and not a single jump.
    for (int step = 1; step <= 10; ++step) {
        d.harness.platform.SetCursor(int(r.x0 + 8 + step * 6), int(y));
        d.Frame();
    }
    d.harness.platform.PushMessage(WM_LBUTTONUP);
    d.Frame();
    d.CloseMenus();
    EXPECT_GT(graphics->ambientColor.x, 0.0f);
    // The menu also stores the colour in the engine's config as four numbers, which must agree
    // with the value the graphics system uses.
    const json& stored = d.harness.Engine()->config["graphics"]["LightingAmbiant"];
    ASSERT_TRUE(stored.is_array());
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_FLOAT_EQ(stored[0].get<float>(), graphics->ambientColor.x);
}

TEST(Editor, ShowCollidersDrawsOutlines) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    Graphics* graphics = GetSystem<Graphics>();
    // One editor update inside a GUI frame, counting the debug lines it queued.
    auto linesOfOneUpdate = [&] {
        graphics->ClearDebugLines();
        GetSystem<GUI>()->NewFrame();
        d.editor->Update();
        GetSystem<GUI>()->Render();
        unsigned lines = graphics->lineCount;
        graphics->ClearDebugLines();
        return lines;
    };
    d.MenuClick("Edit", "Show Grid"); // off, so that only outlines are drawn
    EXPECT_FALSE(d.editor->showGrid);
    EXPECT_EQ(linesOfOneUpdate(), 0u);
    d.MenuClick("Edit", "Show colliders");
    EXPECT_TRUE(d.editor->showColliders);
    // lineCount rises by two for each line, so four sides give 4 * 2 = 8.
    EXPECT_EQ(linesOfOneUpdate(), 8u); // the box's four sides
}

TEST(Editor, GridAndEditorCameraMovement) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    Graphics* graphics = GetSystem<Graphics>();
    auto linesOfOneUpdate = [&] {
        graphics->ClearDebugLines();
        GetSystem<GUI>()->NewFrame();
        d.editor->Update();
        GetSystem<GUI>()->Render();
        unsigned lines = graphics->lineCount;
        graphics->ClearDebugLines();
        return lines;
    };
    // The view is 1280 x 720 at the origin: lines every 20 units, 65 upright and 37 across.
    EXPECT_EQ(linesOfOneUpdate(), 2u * (65 + 37));
    d.editor->gridSize = 100;
    // The view reaches from -640 to 640 and from -360 to 360. Multiples of 100 within it run from
    // -600 to 600, which is 13, and from -300 to 300, which is 7.
    EXPECT_EQ(linesOfOneUpdate(), 2u * (13 + 7));

    // D held for a frame moves the editor camera right by 1 % of its view height.
    TransformComp* cam = d.editor->editorCameras.begin()->second->GetComp<TransformComp>();
    // The key is up again before the second frame, so the camera takes one step: 720 * 0.01 = 7.2.
    d.harness.KeyDown('D');
    d.Frame();
    d.harness.KeyUp('D');
    d.Frame();
    EXPECT_FLOAT_EQ(cam->local.position.x, 7.2f);
    EXPECT_FLOAT_EQ(cam->local.position.z, 500.0f);
}

// The entries are 10, 40, 40, 70. Undo from 70 lands on the second 40; the next undo passes the
// first 40, which changes nothing, and lands on 10. Redo skips the repeated 40 in the same way.
TEST(Editor, CtrlZAndCtrlYStepThroughTheTransformHistory) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    GameObject* hero = GetSystem<Scene>()->FindObjectByName("Hero");
    TransformComp* t = HeroTransform();
    d.editor->PushHistory(hero); // x 10
    t->local.position.x = 40.0f;
    d.editor->PushHistory(hero); // x 40
    d.editor->PushHistory(hero); // x 40 again: changes nothing, so it is stepped over
    t->local.position.x = 70.0f;
    d.editor->PushHistory(hero); // x 70
    // The last frame lets the editor see the keys released, so that the next chord counts as a new
    // press.
    auto chord = [&](uint8_t letter) {
        d.harness.KeyDown(kKeyCtrl);
        d.Press(letter);
        d.harness.KeyUp(kKeyCtrl);
        d.Frame();
    };
    chord('Z');
    EXPECT_EQ(t->local.position.x, 40.0f);
    chord('Z');
    EXPECT_EQ(t->local.position.x, 10.0f);
    chord('Z'); // at the first entry: nothing more to undo
    EXPECT_EQ(t->local.position.x, 10.0f);
    chord('Y');
    EXPECT_EQ(t->local.position.x, 40.0f);
    chord('Y');
    EXPECT_EQ(t->local.position.x, 70.0f);
    // A new entry after an undo drops the entries after the current one.
    chord('Z');
    t->local.position.x = 5.0f;
    d.editor->PushHistory(hero);
    // The undo stopped at the second 40, so the 70 is dropped and 10, 40, 40, 5 remain. Ctrl+Y
    // then has nothing ahead of it.
    EXPECT_EQ(d.editor->historyCount, 4u);
    chord('Y');
    EXPECT_EQ(t->local.position.x, 5.0f);
    // Loading a scene clears the history.
    LoadPlayScene(d);
    // Its entries refer to objects of the scene that was replaced. The same goes for hero and t
    // here, which must not be used after the load.
    EXPECT_TRUE(d.editor->history.empty());
}

TEST(Editor, CtrlCThenCtrlVClonesTheSelection) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    Space* main = GetSystem<Scene>()->FindSpace("Main");
    auto chord = [&](uint8_t letter) {
        d.harness.KeyDown(kKeyCtrl);
        d.Press(letter);
        d.harness.KeyUp(kKeyCtrl);
        d.Frame();
    };
    chord('V'); // nothing copied: nothing happens
    EXPECT_EQ(main->children.size(), 1u);
    d.editor->selection = {GetSystem<Scene>()->FindObjectByName("Hero")};
    chord('C');
    // Copying notes which objects are selected; the clone is made only when pasting.
    EXPECT_EQ(d.editor->clipboard, d.editor->selection);
    chord('V');
    ASSERT_EQ(main->children.size(), 2u);
    // The clone joins the same space after the original, with a number added to its name.
    EXPECT_EQ(main->children[1]->name, "Hero 1");
    EXPECT_NE(main->children[1]->GetComp<TransformComp>(), nullptr);
}

TEST(Editor, PauseOnlyKeepsAGameThatStartBegan) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // In edit mode there is nothing to pause: Start afterwards is a full start.
    d.Click("Pause");
    // If this were set in edit mode, the next Start would take itself for a resume and skip both
    // the save and the initialisation.
    EXPECT_FALSE(d.editor->pausedByButton);
    d.Click("Start");
    EXPECT_TRUE(d.Exists("data/Scenes/TemporalSave.json"));
    EXPECT_EQ(Count("Initialize Hero"), 1);
    d.Click("Stop");
    // Removed so that the later check proves that a second save was made.
    std::filesystem::remove(d.harness.root.Path() / "data/Scenes/TemporalSave.json");

    // A game that F5 let run is paused into edit mode; Start then saves and initialises.
    d.Press(kKeyF5);
    ASSERT_FALSE(d.editor->enabled);
    d.Click("Pause");
    EXPECT_TRUE(d.editor->enabled);
    EXPECT_FALSE(d.editor->pausedByButton);
    d.Click("Start");
    EXPECT_TRUE(d.Exists("data/Scenes/TemporalSave.json"));
    // The first came from the Start before Stop, the second from this one; F5 added none.
    EXPECT_EQ(Count("Initialize Hero"), 2);
    EXPECT_TRUE(d.editor->playing);
}

TEST(Editor, NewSceneKeepsTheSceneWhenItCannotBeSaved) {
    EditorDriver d;
    ASSERT_TRUE(d.Start());
    LoadPlayScene(d);
    // The folder does not exist, so saving the old scene fails. New Scene must then stop before it
    // changes the scene or the path, or writes the new file, or unsaved work would be lost.
    d.editor->scenePath = "data/Nowhere/play.json";
    d.MenuClick("File", "New Scene");
    EXPECT_EQ(GetSystem<Scene>()->name, "Play Field");
    EXPECT_EQ(d.editor->scenePath, "data/Nowhere/play.json");
    EXPECT_FALSE(d.Exists("data/Scenes/New Scene.json"));
    EXPECT_EQ(d.harness.reports.Count("data/Nowhere/play.json"), 1) << d.harness.reports.All();
}
