// Menu buttons and the scene's menus, frame by frame: the pause menu on Escape and pad Start,
// navigation along the neighbour links with keys and pad, mouse clicks, the confirmation and
// options menus and their actions.
#include "Game/Scripts/MenuFixture.h"

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Core/KTZMainEngine.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "Resources/KTZResource.h"
#include "Platform/KTZKeyCodes.h"

namespace KTZTest {
namespace {

using namespace KTZ;

class IButtonTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        groupVolumes[0] = groupVolumes[1] = 0.5f;
        // This switch is shared by all buttons and outlives a test. Left on by an earlier test, it
        // would let navigation hold the selection from the start and spoil the mouse checks.
        Game::IButton::KeyboardDriven() = false;
    }
    void TearDown() override { groupVolumes[0] = groupVolumes[1] = 0.5f; }

    // An empty list gives false for either value of `on`, so a menu that was never built can't
    // pass as hidden.
    bool AllEnabled(const std::vector<GameObject*>& list, bool on) {
        for (GameObject* o : list)
            if (o->enabled != on) return false;
        return !list.empty();
    }
    // Counts the runs of table entry `n` (still doing what it did).
    int& CountRuns(size_t n) {
        // Copied before the entry is replaced; the wrapper keeps its own copy and calls it after
        // counting.
        auto original = scene()->buttonActions[n];
        // Points into the fixture, so the counter outlasts this call and the returned reference
        // stays good for the whole test. Wrapping the same entry twice would count each run twice.
        int* runs = &runs_[n];
        scene()->buttonActions[n] = [original, runs](GameObject* b) {
            ++*runs;
            // An empty entry is counted but not called, since calling an empty function object
            // would throw.
            if (original) original(b);
        };
        return *runs;
    }
    int runs_[kButtonActionCount] = {};
};

TEST_F(IButtonTest, AGameplaySceneGetsHiddenMenusAndAHudBelowThem) {
    json walkerSound = ObjectJson("Music", json::array({{{"_type", "AudioSourceComp"}, {"soundName", "null"}}}));
    StartIn(LevelScene("Level", json::array({walkerSound})));
    EXPECT_TRUE(scene()->hasPauseMenu);
    EXPECT_FALSE(scene()->paused);
    ASSERT_NE(scene()->FindSpace("PauseButtonsSpace"), nullptr);
    ASSERT_NE(scene()->FindSpace("HUDSpace"), nullptr);
    // Background, then each child of the container.
    ASSERT_EQ(scene()->pauseMenu.size(), 4u);
    // The size is asserted first because these lines index into the list. Four entries are the
    // background and the three buttons Resume, Options and Quit.
    EXPECT_EQ(scene()->pauseMenu[0]->name, "PauseBackground");
    EXPECT_EQ(scene()->pauseMenu[1]->name, "Resume");
    EXPECT_EQ(scene()->optionsMenu.size(), 15u);
    EXPECT_EQ(scene()->confirmMenu.size(), 3u);
    // The menus exist from the start and are merely disabled; opening one enables its objects.
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, false));
    EXPECT_TRUE(AllEnabled(scene()->optionsMenu, false));
    EXPECT_TRUE(AllEnabled(scene()->confirmMenu, false));

    Camera* hud = Find("HUDCamera")->GetComp<Camera>();
    EXPECT_EQ(hud->drawOrder, 12);
    // The heads-up display draws after the game, so clearing the viewport would wipe the game's
    // picture.
    EXPECT_FALSE(hud->viewportClear);
    // The menus draw over the heads-up display.
    EXPECT_GT(scene()->menuBackgroundCamera->drawOrder, hud->drawOrder);
    // Together with the check above this gives the full order: heads-up display, menu background,
    // buttons.
    EXPECT_GT(scene()->menuButtonsCamera->drawOrder, scene()->menuBackgroundCamera->drawOrder);
    // The menus are laid out in a 1920 x 1080 view; positions such as (0, 225) for Resume in the
    // mouse tests are meant in it.
    EXPECT_EQ(scene()->menuBackgroundCamera->viewRectangle, KTVec2(1920.0f, 1080.0f));
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

TEST_F(IButtonTest, MainSceneGetsOptionsAndConfirmationButNoPauseMenu) {
    StartIn(LevelScene("main_scene", json::array(), false), "main_scene");
    EXPECT_TRUE(scene()->isMainMenu);
    EXPECT_FALSE(scene()->hasPauseMenu);
    // With no pause menu to lend its background, the options menu needs a space and a camera of
    // its own.
    ASSERT_NE(scene()->FindSpace("OptionsBackgroundSpace"), nullptr);
    EXPECT_NE(Find("OptionsBackgroundCamera"), nullptr);
    EXPECT_TRUE(scene()->pauseMenu.empty());
    EXPECT_EQ(scene()->optionsMenu.size(), 15u);
    Tap(kKeyEscape);
    EXPECT_FALSE(scene()->paused); // no pause menu here
}

struct PauseToggle {
    const char* label;
    bool pad;
};

class PauseToggleTest : public IButtonTest, public ::testing::WithParamInterface<PauseToggle> {
protected:
    // Presses and releases in two frames. The release matters: a button still held would not count
    // as a new press when Toggle is called again. Two frames are also what the test's count after
    // closing relies on.
    void Toggle() {
        if (GetParam().pad) {
            PadButtons(kPadStart);
            harness.Frames(1);
            PadButtons(0);
            harness.Frames(1);
        } else {
            Tap(kKeyEscape);
        }
    }
};

TEST_P(PauseToggleTest, OpensAndClosesThePauseMenuAndStopsTheGameAndItsSound) {
    json sound = ObjectJson("Music", json::array({{{"_type", "AudioSourceComp"}, {"soundName", "null"}}}));
    if (GetParam().pad) PadButtons(0); // plugged in before start: pads are looked for then
    StartIn(LevelScene("Level", json::array({sound})));
    harness.Frames(1);
    auto* source = Find("Music")->GetComp<AudioSourceComp>();
    // Set to playing by hand, so that finding it paused afterwards is the menu's doing.
    source->paused = false;
    // Taken before the menu opens, so the later comparison also shows that the opening frames
    // themselves don't update the game.
    const int before = WalkerUpdates();

    Toggle();
    EXPECT_TRUE(scene()->paused);
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, true));
    EXPECT_TRUE(source->paused);
    harness.Frames(3);
    EXPECT_EQ(WalkerUpdates(), before); // the game stands still

    Toggle();
    EXPECT_FALSE(scene()->paused);
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, false));
    EXPECT_FALSE(source->paused);
    // The game runs again in the very frame that sees the press; the release frame is the second
    // update.
    EXPECT_EQ(WalkerUpdates(), before + 2); // both frames of the closing press
}

INSTANTIATE_TEST_SUITE_P(Inputs, PauseToggleTest,
                         ::testing::Values(PauseToggle{"Escape", false}, PauseToggle{"PadStart", true}),
                         [](const ::testing::TestParamInfo<PauseToggle>& info) { return info.param.label; });

TEST_F(IButtonTest, KeysMoveTheSelectionAlongTheLinksAndEnterRunsTheAction) {
    StartIn(LevelScene());
    Tap(kKeyEscape);
    Tap(kKeyDown); // keys take over: the first-selected button lights up
    EXPECT_TRUE(Button("Resume")->selected);
    Tap(kKeyDown);
    EXPECT_FALSE(Button("Resume")->selected);
    EXPECT_TRUE(Button("Options")->selected);
    // A selected button grows by 5%, here from 200 to 210. The one left behind must return to
    // exactly 200, or its size would creep with each visit.
    EXPECT_NEAR(Find("Options")->GetComp<TransformComp>()->local.scale.x, 200.0f * 1.05f, 1e-3f);
    EXPECT_NEAR(Find("Resume")->GetComp<TransformComp>()->local.scale.x, 200.0f, 1e-3f);
    Tap(kKeyLeft); // no neighbour there: nothing moves
    EXPECT_TRUE(Button("Options")->selected);
    // Up returns to Resume and down comes back, so the links between the two work both ways.
    Tap(kKeyUp);
    Tap(kKeyDown);
    EXPECT_TRUE(Button("Options")->selected);

    Tap(kKeyEnter); // pressed, then shrunk
    // 200 x 0.95 = 190. The shrink is taken from the original size, not from the enlarged 210,
    // which would give 199.5.
    EXPECT_NEAR(Find("Options")->GetComp<TransformComp>()->local.scale.x, 200.0f * 0.95f, 1e-3f);
    EXPECT_FALSE(scene()->optionsOpen);
    // A press takes three frames: pressed, shrunk, run. The tap covers the first two, so the menu
    // is still closed above.
    harness.Frames(1); // runs
    EXPECT_TRUE(scene()->optionsOpen);
    EXPECT_TRUE(AllEnabled(scene()->optionsMenu, true));
    // Opening the options hides the pause menu, so its buttons no longer take part in the input.
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, false));
    // The options menu is now driven by keys from its own first-selected button.
    harness.Frames(1);
    EXPECT_TRUE(Button("MusicVolumeDown")->selected);
}

TEST_F(IButtonTest, PadDpadMovesTheSelectionAndAPressRunsTheActionInTheThirdFrame) {
    // Connects the pad before the engine starts, because pads are looked for at start.
    PadButtons(0);
    StartIn(LevelScene());
    harness.Frames(1);
    PadButtons(kPadStart);
    harness.Frames(1);
    PadButtons(0);
    harness.Frames(1);
    // Opening the menu with the pad already hands it to navigation; no extra press is needed to
    // light the first button, unlike after Escape.
    EXPECT_TRUE(Button("Resume")->selected);
    PadButtons(kPadDpadDown);
    harness.Frames(1);
    // The pad is released between the two presses so that the second counts as a new one: Resume,
    // Options, Quit.
    PadButtons(0);
    harness.Frames(1);
    PadButtons(kPadDpadDown);
    harness.Frames(1);
    EXPECT_TRUE(Button("Quit")->selected);
    // Entry 9 is Quit's action. The counter must be in place before the press it is to count.
    int& confirms = CountRuns(9);
    PadButtons(kPadA);
    harness.Frames(2); // pressed, then shrunk while held
    EXPECT_NEAR(Find("Quit")->GetComp<TransformComp>()->local.scale.x, 200.0f * 0.95f, 1e-3f);
    EXPECT_EQ(confirms, 0);
    harness.Frames(1); // runs, whether A is still held or not
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(scene()->confirmOpen);
}

TEST_F(IButtonTest, AMouseClickRunsTheActionOnceAndReleasingOutsideRunsNothing) {
    StartIn(LevelScene());
    Tap(kKeyEscape);
    // Entry 2 is Resume's action. Counting it catches a double run, which `paused` alone could not
    // show.
    int& resumes = CountRuns(2);
    // Pressed on "Resume" (centre (0, 225)) and released outside: cancelled.
    PointAt(0.0f, 225.0f);
    // One frame with the pointer over the button selects it; only then does the mouse button go
    // down.
    harness.Frames(1);
    EXPECT_TRUE(Button("Resume")->selected);
    harness.platform.PushMessage(WM_LBUTTONDOWN);
    harness.Frames(2);
    // The box reaches 100 units to each side, so x = 600 is well outside and the release must drop
    // the press.
    PointAt(600.0f, 225.0f);
    harness.Frames(1);
    harness.platform.PushMessage(WM_LBUTTONUP);
    harness.Frames(2);
    EXPECT_EQ(resumes, 0);
    EXPECT_TRUE(scene()->paused);

    // Around the centre (0, 225) the box covers x from -100 to 100 and y from 200 to 250. The
    // point is near a corner, so a box that is too small or shifted misses it.
    PointAt(90.0f, 245.0f); // inside the 200 x 50 box
    harness.Frames(1);
    harness.platform.PushMessage(WM_LBUTTONDOWN);
    // Three frames are enough for a key press to run its action, so a count of 0 here shows that
    // the mouse differs.
    harness.Frames(3);
    EXPECT_EQ(resumes, 0); // the action waits for the release
    harness.platform.PushMessage(WM_LBUTTONUP);
    // More frames than the run needs, leaving time for a second, wrong run to be counted.
    harness.Frames(3);
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(scene()->paused);
}

TEST_F(IButtonTest, QuitAsksForConfirmationAndNoReturnsToThePauseMenu) {
    StartIn(LevelScene());
    Tap(kKeyEscape);
    scene()->buttonActions[9](Find("Quit"));
    EXPECT_TRUE(scene()->confirmOpen);
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, false));
    EXPECT_TRUE(AllEnabled(scene()->confirmMenu, true));
    // This Enter only switches to keys and lights "No"; it doesn't press it. The next one does.
    Tap(kKeyEnter); // keys take over: "No" is the first selected
    EXPECT_TRUE(Button("No")->selected);
    Tap(kKeyEnter);
    // The third frame of the press, the one that runs the action.
    harness.Frames(1);
    EXPECT_FALSE(scene()->confirmOpen);
    EXPECT_TRUE(scene()->paused);
    EXPECT_TRUE(AllEnabled(scene()->pauseMenu, true));
    EXPECT_FALSE(harness.Engine()->quit);

    // Called directly, although the confirmation menu is closed by now. Besides setting the quit
    // flag, the action writes the player's health back as 100.
    scene()->buttonActions[3](Find("Yes"));
    EXPECT_TRUE(harness.Engine()->quit);
    EXPECT_EQ(json::parse(harness.root.Read("GameData/playerHealth.json")), json::parse(R"({"health": 100})"));
}

TEST_F(IButtonTest, VolumeButtonsMoveTheKnobsAndKeepTheVolumesWithinZeroAndOne) {
    StartIn(LevelScene());
    GameObject* up = Find("MusicVolumeUp");
    GameObject* down = Find("MusicVolumeDown");
    // Looks the knob up on each call, so it still works after the scene is loaded again below.
    auto knobX = [&] { return Find("musicVolumeSlider")->GetComp<TransformComp>()->local.position.x; };
    // Five steps of 0.1 lead from 0.5 to 1.0; the other two must change neither the volume nor the
    // knob, which stops at 5 x 20 = 100 units right of its place.
    for (int i = 0; i < 7; ++i) scene()->buttonActions[6](up);
    EXPECT_FLOAT_EQ(groupVolumes[0], 1.0f);
    EXPECT_NEAR(knobX(), -200.0f + 100.0f, 1e-3f); // moved while below full only
    // Ten steps lead from 1.0 to 0, moving the knob 200 units back to -300; the last two do
    // nothing.
    for (int i = 0; i < 12; ++i) scene()->buttonActions[6](down);
    EXPECT_FLOAT_EQ(groupVolumes[0], 0.0f);
    EXPECT_NEAR(knobX(), -200.0f - 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(groupVolumes[1], 0.5f); // the other group untouched
    scene()->buttonActions[6](Find("SFXVolumeUp"));
    EXPECT_FLOAT_EQ(groupVolumes[1], 0.6f);
    scene()->buttonActions[6](Find("Resume")); // not a volume button: nothing
    EXPECT_FLOAT_EQ(groupVolumes[1], 0.6f);

    // A fresh menu shows the knobs where the volumes stand.
    ChangeTo("Level");
    EXPECT_NEAR(knobX(), -200.0f - 100.0f, 1e-3f);
    // Effects stand at 0.6, one step above the middle, so the knob is 20 units right. The menu
    // works this out from the volumes, not from where the old knobs were.
    EXPECT_NEAR(Find("sfxVolumeSlider")->GetComp<TransformComp>()->local.position.x, -200.0f + 20.0f, 1e-3f);
}

TEST_F(IButtonTest, ResolutionFullscreenAndVerticalSyncButtonsSwitchAndMarkThemselves) {
    StartIn(LevelScene());
    Window* window = GetSystem<Window>();
    // Gives an empty string when the button has no renderable or texture, so a missing mark fails
    // the comparison instead of crashing.
    auto texture = [&](const char* name) {
        auto* r = Find(name)->GetCompDerived<Renderable>();
        return r && r->texture ? r->texture->name : std::string();
    };
    scene()->buttonActions[7](Find("1280x720"));
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);
    EXPECT_EQ(texture("1280x720"), "activated.png");
    // The size buttons exclude each other: marking one clears the mark on the others.
    EXPECT_EQ(texture("1920x1080"), "desactivated.png");
    scene()->buttonActions[7](Find("Resume")); // none of the three: full size, all marked off
    EXPECT_EQ(window->width, 1920);
    EXPECT_EQ(texture("1280x720"), "desactivated.png");

    // The game starts fullscreen, and the menu shows it.
    ASSERT_TRUE(window->fullscreen);
    EXPECT_EQ(texture("Fullscreen"), "activated.png");
    // A toggle, so the second call must bring both the window and the mark back to where they
    // began.
    scene()->buttonActions[8](Find("Fullscreen"));
    EXPECT_EQ(texture("Fullscreen"), "desactivated.png");
    EXPECT_FALSE(window->fullscreen);
    scene()->buttonActions[8](Find("Fullscreen"));
    EXPECT_EQ(texture("Fullscreen"), "activated.png");
    EXPECT_TRUE(window->fullscreen);

    scene()->buttonActions[10](Find("VSync")); // starts on
    EXPECT_EQ(texture("VSync"), "desactivated.png");
    EXPECT_FALSE(GetSystem<Graphics>()->verticalSync);
}

TEST_F(IButtonTest, TheMouseHitBoxFollowsTheWindowSize) {
    StartIn(LevelScene());
    Tap(kKeyEscape);
    scene()->buttonActions[7](Find("1280x720"));
    // WM_SIZE carries the width in the low 16 bits of its last parameter and the height in the
    // next 16. The message is pushed by hand to tell the engine about the new size.
    harness.platform.PushMessage(WM_SIZE, 0, int64_t(1280 | (720 << 16)));
    harness.Frames(1);
    PointAt(0.0f, 225.0f);
    harness.Frames(1);
    EXPECT_TRUE(Button("Resume")->selected);
    // A hit box still scaled for the old window could catch the neighbour instead, so the button
    // below is checked too.
    EXPECT_FALSE(Button("Options")->selected);
}

TEST_F(IButtonTest, AnActionOutsideTheTableIsIgnoredAndReportedOnce) {
    // "firtsSelected" is the key as the button reads it; spelled any other way, the button would
    // not be the first selected. 99 lies beyond the end of the table.
    json button = {{"name", "Broken"},
                   {"uid", 7},
                   {"tag", 0},
                   {"children", nullptr},
                   {"components", json::array({{{"_type", "TransformComp"}},
                                               {{"_type", "IButton"},
                                                {"actionIdx", 99},
                                                {"firtsSelected", true},
                                                {"idx", 70},
                                                {"idxUp", 0},
                                                {"idxRight", 0},
                                                {"idxBottom", 0},
                                                {"idxLeft", 0}}})}};
    StartIn(LevelScene("Level", json::array({button})));
    // Several presses, each with frames enough to run. Even if the first merely switches to keys,
    // the action is tried more than once, yet one report is expected.
    for (int i = 0; i < 3; ++i) {
        Tap(kKeyEnter);
        harness.Frames(2);
    }
    EXPECT_EQ(harness.reports.Count("action 99 is not in the button table"), 1) << harness.reports.All();
    EXPECT_FALSE(harness.Engine()->quit);
}

TEST_F(IButtonTest, AButtonWithoutACameraIsReportedOnceAndWorksByNavigation) {
    json button = {{"name", "Lonely"},
                   {"uid", 8},
                   {"tag", 0},
                   {"children", nullptr},
                   {"components", json::array({{{"_type", "TransformComp"}},
                                               {{"_type", "IButton"},
                                                {"actionIdx", 5},
                                                {"firtsSelected", true},
                                                {"idx", 80},
                                                {"idxUp", 0},
                                                {"idxRight", 0},
                                                {"idxBottom", 0},
                                                {"idxLeft", 0}}})}};
    // The level is taken apart so that the button can go into an extra space, "Loose", which holds
    // no camera to turn the pointer into a place in it.
    json text = json::parse(LevelScene());
    text["spaces"].push_back(ObjectJson("Loose", nullptr, json::array({button})));
    StartIn(text.dump());
    harness.Frames(2);
    EXPECT_TRUE(Button("Lonely")->selected); // navigation from the start: the mouse cannot reach it
    // The tap and two more frames cover the three a press needs; action 5 opens the options menu.
    Tap(kKeyEnter);
    harness.Frames(2);
    EXPECT_TRUE(scene()->optionsOpen);
    // One report although many frames have passed, so the lack of a camera is not reported again
    // in each of them.
    EXPECT_EQ(harness.reports.Count("has no camera"), 1) << harness.reports.All();
}

} // namespace
} // namespace KTZTest
