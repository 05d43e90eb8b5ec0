/*
 * Runs the whole engine on a headless platform, from reading the configuration to teardown. Each
 * test builds its own harness, prepares display, pads or files, starts the engine and then steps
 * it with Frames, whose result tells whether the loop is still running. The preparation has to
 * come before the start wherever start-up reads it. Systems live in one global table, so a harness
 * must be gone before the next one is built, which the scopes in the tests see to.
 */
#include <gtest/gtest.h>

#include <set>

#include "Audio/KTZAudioSystem.h"
#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZLogicSystem.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZWindow.h"
#include "Editor/KTZEditor.h"
#include "Editor/KTZGUI.h"
#include "Graphics/KTZGfxSystem.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "StateMachine/KTZStateMachineSystem.h"
#include "common/EngineHarness.h"

using namespace KTZ;
using KTZTest::EngineHarness;

TEST(MainEngineConfig, EditorSwitchSelectsModeAndWindow) {
    // An empty config stands for a missing file, which is a different case from a file with bad
    // content.
    struct Case {
        const char* name;
        std::optional<std::string> config;
        bool editor;
        int reports;
    };
    // Only a proper boolean false turns the editor off. A missing file or key quietly means the
    // editor, while content that is present but unusable means the editor plus one report. The
    // number 0 is not taken as false.
    const Case cases[] = {
        {"absent", std::nullopt, true, 0},
        {"true", R"({ "editorActive": true })", true, 0},
        {"false", R"({ "editorActive": false, "graphics": { "lightingEnabled": 1 } })", false, 0},
        {"key missing", R"({ "graphics": { "lightingEnabled": 0 } })", true, 0},
        {"not JSON", "{ editorActive: false", true, 1},
        {"not a boolean", R"({ "editorActive": 0 })", true, 1},
        {"not an object", R"([ false ])", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness harness(c.config);
        // The display is made wider than the editor's window, so the two modes can be told apart
        // by width: 1920 for the window, 2560 for full screen.
        harness.platform.SetDisplay({0, 0, 2560, 1440});
        ASSERT_TRUE(harness.Start());
        MainEngine* engine = harness.Engine();
        Window* window = GetSystem<Window>();
        EXPECT_EQ(engine->editorActive, c.editor);
        EXPECT_EQ(window->fullscreen, !c.editor);
        EXPECT_EQ(harness.platform.LastStyle(), c.editor ? WS_OVERLAPPEDWINDOW : WS_POPUP);
        EXPECT_EQ(harness.platform.LastWindowRect().width, c.editor ? 1920 : 2560);
        EXPECT_EQ(GetSystem<Editor>()->enabled, c.editor);

        // Only reports that name the configuration file are counted, so a report about something
        // else, such as a scene, does not disturb the rows.
        int configReports = 0;
        for (const Report& r : harness.reports.reports)
            if (r.message.find("GameData/engine.config") != std::string::npos) {
                ++configReports;
                EXPECT_EQ(r.caption, "ERROR!");
            }
        EXPECT_EQ(configReports, c.reports) << harness.reports.All();
        if (c.reports) {
            EXPECT_TRUE(harness.Frames(3)); // start-up went on with the defaults
        }
    }
}

TEST(MainEngineConfig, WrongTypeNamesTheKey) {
    EngineHarness harness(std::string(R"({ "editorActive": "no" })"));
    ASSERT_TRUE(harness.Start());
    // The text must name the offending key, not merely say that the file is bad.
    ASSERT_EQ(harness.reports.Count("\"editorActive\" must be a boolean"), 1) << harness.reports.All();
}

TEST(MainEngineStartup, InitializeLeavesTheSceneChangeIdleAndTheFrameLimitOn) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Engine()->Initialize());
    EXPECT_FALSE(harness.Engine()->changeScene);
    // The idle value is a single space, not an empty string; code that tests for "no next scene"
    // has to match that.
    EXPECT_EQ(harness.Engine()->nextSceneName, " ");
    FRC* frc = GetSystem<FRC>();
    EXPECT_TRUE(frc->frameLimit);
    EXPECT_DOUBLE_EQ(frc->targetFps, 60.0);
    EXPECT_DOUBLE_EQ(frc->targetFrameTime, 1.0 / 60.0);
    EXPECT_TRUE(GetSystem<AudioSystem>()->IsStarted());
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

TEST(MainEngineStartup, EverySystemOfTheLoopExistsBeforeTheFirstFrame) {
    // In both modes, no frame of the loop creates a system that start-up did not: every one the
    // loop reaches is made before the first frame, never on first use in the middle of one.
    for (const char* config : {R"({ "editorActive": true })", R"({ "editorActive": false })"}) {
        SCOPED_TRACE(config);
        EngineHarness harness{std::string(config)};
        // Without the editor the engine starts with this scene, so the second round needs the
        // file. Null spaces make it a valid scene with nothing in it.
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", R"({ "name": "Start", "spaces": null })");
        ASSERT_TRUE(harness.Start());
        // The table's keys are copied after start-up and compared after three frames. A key that
        // appears later belongs to a system made on first use, and its name is put into the
        // failure text.
        std::set<const Rtti*> before;
        for (const auto& entry : SystemTable()) before.insert(entry.first);
        EXPECT_TRUE(harness.Frames(3));
        for (const auto& entry : SystemTable())
            EXPECT_TRUE(before.count(entry.first)) << entry.first->name << " was first made during a frame";
        EXPECT_NE(FindSystem<StateMachineSystem>(), nullptr);
        EXPECT_NE(FindSystem<AudioSystem>(), nullptr);
        EXPECT_EQ(GetSystem<Scene>(), GetSystem<Scene>()); // one instance, always the same
    }
}

TEST(MainEngineStartup, MissingStartSceneIsReportedByNameAndTheGameStillRuns) {
    struct Case {
        std::optional<std::string> config;
        const char* scene;
    };
    const Case cases[] = {
        {std::nullopt, "data/Scenes/Default Scene.json"},
        {std::string(R"({ "editorActive": false })"), "data/Scenes/VazaRiRizirodo.json"},
    };
    for (const Case& c : cases) {
        EngineHarness harness(c.config);
        // Removing a file that does not exist is no error. The removal matters for the editor row;
        // the other row looks for a scene that was never written.
        std::filesystem::remove(harness.root.Path() / "data/Scenes/Default Scene.json");
        ASSERT_TRUE(harness.Start());
        EXPECT_EQ(harness.reports.Count(c.scene), 1) << harness.reports.All();
        // A missing start scene is not fatal: the loop runs on after the one report.
        EXPECT_TRUE(harness.Frames(2));
    }
}

TEST(MainEngineLoop, AltF4EndsTheLoopButF4OrAltAloneDoNot) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    harness.KeyDown(115);
    EXPECT_TRUE(harness.Frames(1));
    // F4 is released before Alt goes down, so that the two are not held together yet. Alt alone
    // then lasts two frames, and F4 joining it ends the loop in the frame that sees both.
    harness.KeyUp(115);
    harness.platform.PushMessage(WM_SYSKEYDOWN, 18);
    EXPECT_TRUE(harness.Frames(2));
    harness.platform.PushMessage(WM_SYSKEYDOWN, 115);
    EXPECT_FALSE(harness.Frames(1));
    EXPECT_TRUE(harness.Engine()->quit); // the loop's end ran
}

TEST(MainEngineLoop, ClosingTheWindowEndsTheLoop) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    harness.platform.PushMessage(WM_DESTROY);
    // The destroy posts the quit message, which the next frame's pump sees.
    EXPECT_TRUE(harness.Frames(1));
    EXPECT_FALSE(harness.Frames(1));
    EXPECT_FALSE(GetSystem<Window>()->open);
}

TEST(MainEngineLoop, QuitFlagEndsTheLoopAtTheNextCheck) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    EXPECT_TRUE(harness.Frames(1));
    // Setting the flag between frames is enough: the next call already reports the loop as ended.
    harness.Engine()->quit = true;
    EXPECT_FALSE(harness.Frames(1));
}

TEST(MainEngineLoop, FramesAreHeldToTheTargetAndAStallCountsAsOneFrame) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    FRC* frc = GetSystem<FRC>();
    harness.Frames(3);
    // The limiter may overshoot the target by a little but never undershoot it; half a millisecond
    // is the room left for the overshoot.
    EXPECT_GE(frc->deltaTime, 1.0 / 60.0);
    EXPECT_LT(frc->deltaTime, 1.0 / 60.0 + 0.0005);
    EXPECT_EQ(harness.platform.Swaps(), 3);

    harness.platform.SetTickPerRead(0.1); // every clock reading is 0.1 s later: a 0.2 s frame
    harness.Frames(1);
    // A frame that long is replaced by the fixed 0.0166667 s, so movement does not jump after a
    // stall. The rate follows from the replaced value, 1 / 0.0166667, or about 60, and not from
    // the real 5 frames a second.
    EXPECT_FLOAT_EQ(float(frc->deltaTime), 0.0166667f);
    EXPECT_NEAR(frc->currentFps, 60.0, 0.01);
}

TEST(MainEngineLoop, TeardownDestroysEverySystem) {
    {
        // The inner block destroys the harness before the table is looked at again; the table
        // itself outlives it.
        EngineHarness harness;
        ASSERT_TRUE(harness.Start());
        harness.Frames(2);
        // This shows that the table was filled, without which the check for an empty one would
        // mean nothing.
        EXPECT_GT(SystemTable().size(), 10u);
    }
    EXPECT_TRUE(SystemTable().empty());
}

TEST(MainEngineFrames, InputSeenThroughWholeFrames) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    Input* input = GetSystem<Input>();

    // Both messages wait in the queue until the next frame pumps it, and Input must see them in
    // that same frame: the key reads 2 and the wheel 1 at once, not a frame later.
    harness.KeyDown('D');
    harness.platform.PushMessage(WM_MOUSEWHEEL, MakeWheelParam(120));
    harness.Frames(1);
    EXPECT_EQ(input->keys['D'], 2);
    EXPECT_FLOAT_EQ(input->wheel, 1.0f);
    harness.Frames(1);
    EXPECT_EQ(input->keys['D'], 1);
    EXPECT_FLOAT_EQ(input->wheel, 0.0f);
    harness.KeyUp('D');
    harness.Frames(1);
    EXPECT_EQ(input->keys['D'], 0);
}

TEST(MainEngineFrames, PadUnpluggedMidGameIsFoundWithinTwoSeconds) {
    EngineHarness harness;
    XInputGamepad record;
    record.sThumbLX = 32767;
    harness.platform.SetPad(0, record);
    ASSERT_TRUE(harness.Start());
    Input* input = GetSystem<Input>();
    harness.Frames(1);
    ASSERT_TRUE(input->pads[0].connected);
    EXPECT_NEAR(input->pads[0].leftStick.x, 1.0f, 1e-6);

    harness.platform.UnplugPad(0);
    harness.Frames(1);
    EXPECT_FALSE(input->pads[0].connected);
    harness.platform.SetPad(0, record);
    int frames = 0;
    // The bound of 200 frames ends the loop if the pad is never found, so the test fails rather
    // than hangs.
    while (!input->pads[0].connected && frames < 200) {
        harness.Frames(1);
        ++frames;
    }
    EXPECT_TRUE(input->pads[0].connected);
    // Two seconds are 120 frames of 1/60 s, plus one. The scan timer was already running when the
    // pad came back, so fewer frames are fine.
    EXPECT_LE(frames, 121); // two seconds of 1/60 s frames, and the scan's own frame
    EXPECT_GT(frames, 1);   // an empty slot is not asked every frame
}
