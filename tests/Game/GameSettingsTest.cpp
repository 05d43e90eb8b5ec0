// The options the player chooses: written whole to GameData/settings.json on every change, put
// into effect at the next start, and a damaged file reported with the defaults used.
#include "Game/Scripts/MenuFixture.h"

#include "Audio/KTZAudioSystem.h"
#include "Game/GameSettings.h"
#include "Graphics/KTZGfxSystem.h"
#include "Resources/KTZTextManager.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// The two language files differ only in RESUME, so that one text tells which of them is loaded.
constexpr const char* kEnglish = R"({ "Texts": { "FONT_TTF": "a.ttf", "FONT_PNG": "a.png", "RESUME": "Resume" } })";
constexpr const char* kSpanish = R"({ "Texts": { "FONT_TTF": "a.ttf", "FONT_PNG": "a.png", "RESUME": "Continuar" } })";

class GameSettingsTest : public MenuFixture {
protected:
    // Written in the constructor, which googletest runs before SetUp, so the files are there
    // before the fixture or the engine looks for them.
    GameSettingsTest() {
        harness.root.Write("GameData/Languages/lang_en.json", kEnglish);
        harness.root.Write("GameData/Languages/lang_es.json", kSpanish);
    }
    void SetUp() override {
        MenuFixture::SetUp();
        // The group volumes are global and outlive a test. Index 0 is music and 1 is effects; both
        // start at 0.5 so that the expected steps come out the same in any test order.
        groupVolumes[0] = groupVolumes[1] = 0.5f;
    }
    void TearDown() override { groupVolumes[0] = groupVolumes[1] = 0.5f; }
    // Reads the file anew on each call, so it sees the latest write. Text that isn't valid JSON
    // makes parse throw, which fails the test.
    json Saved() { return json::parse(harness.root.Read("GameData/settings.json")); }
};

TEST_F(GameSettingsTest, EveryOptionChosenInTheMenuIsWrittenToTheSettingsFile) {
    StartIn(LevelScene());
    // Nothing has been chosen yet, so this is the language the game starts in.
    EXPECT_EQ(GetSystem<TextManager>()->GetText("RESUME"), "Continuar");
    // Actions are called straight from the table, without input or frames. The button passed in
    // tells the action what to do: its name gives the direction, the size or the language.
    scene()->buttonActions[6](Find("MusicVolumeUp"));
    // One step is 0.1, so 0.5 becomes 0.6. Reading the file right after the first choice shows
    // that it is written at once and not when the game ends.
    EXPECT_FLOAT_EQ(Saved()["musicVolume"].get<float>(), 0.6f);
    scene()->buttonActions[6](Find("SFXVolumeDown"));
    scene()->buttonActions[7](Find("1600x900"));
    scene()->buttonActions[8](Find("Fullscreen")); // on at start in game mode: now off
    scene()->buttonActions[10](Find("VSync"));
    scene()->buttonActions[4](Find("\\lang_en.json"));
    EXPECT_EQ(GetSystem<TextManager>()->GetText("RESUME"), "Resume"); // the menu's texts switch
    // One read after all the choices: each write must have kept the earlier ones. Effects went one
    // step down, 0.5 to 0.4.
    json saved = Saved();
    EXPECT_FLOAT_EQ(saved["effectsVolume"].get<float>(), 0.4f);
    EXPECT_EQ(saved["width"], 1600);
    EXPECT_EQ(saved["height"], 900);
    EXPECT_EQ(saved["fullscreen"], false);
    EXPECT_EQ(saved["verticalSync"], false);
    // The C++ literal holds a single backslash; the button's name and the stored value are the
    // same string.
    EXPECT_EQ(saved["language"], "\\lang_en.json");
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

TEST_F(GameSettingsTest, StoredSettingsTakeEffectAtTheNextStart) {
    // Has to be written before StartIn, which is when settings are read. The values differ from
    // those a start without this file gives, so a setting that was ignored shows up. In the raw
    // string the double backslash is JSON's escape for one.
    harness.root.Write("GameData/settings.json", R"({"musicVolume": 0.2, "effectsVolume": 0.9, "width": 1280,
        "height": 720, "fullscreen": false, "verticalSync": false, "language": "\\lang_en.json"})");
    StartIn(LevelScene());
    // 0.2 is three steps of 0.1 below the middle, and a step moves the knob 20 units, which gives
    // the 60 units checked at the end.
    EXPECT_FLOAT_EQ(groupVolumes[0], 0.2f);
    EXPECT_FLOAT_EQ(groupVolumes[1], 0.9f);
    Window* window = GetSystem<Window>();
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 720);
    EXPECT_FALSE(window->fullscreen);
    EXPECT_FALSE(GetSystem<Graphics>()->verticalSync);
    EXPECT_EQ(GetSystem<TextManager>()->GetText("RESUME"), "Resume");
    // The menu shows them: the music knob 60 units left of its place, the size marked.
    EXPECT_NEAR(Find("musicVolumeSlider")->GetComp<TransformComp>()->local.position.x, -200.0f - 60.0f, 1e-3f);
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

// One kind of damage: `text` is the whole content of the file. `label` becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct Damaged {
    const char* label;
    const char* text;
};

class DamagedSettingsTest : public GameSettingsTest, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedSettingsTest, IsReportedAndTheDefaultsAreUsed) {
    harness.root.Write("GameData/settings.json", GetParam().text);
    // Initialize must still succeed: a damaged file is no reason to refuse to start.
    ASSERT_TRUE(harness.Engine()->Initialize());
    // Counted before LoadSettings is called below, since that reads the same file a second time.
    EXPECT_EQ(harness.reports.Count("GameData/settings.json"), 1) << harness.reports.All();
    EXPECT_FLOAT_EQ(groupVolumes[0], 0.5f);
    EXPECT_FLOAT_EQ(groupVolumes[1], 0.5f);
    EXPECT_TRUE(GetSystem<Window>()->fullscreen);
    Game::GameSettings s;
    // Without a path it reads the same settings file. On failure `s` must keep its defaults: for
    // OddSize that means 1920 and not the 7 from the file.
    EXPECT_FALSE(Game::LoadSettings(s));
    EXPECT_EQ(s.width, 1920);
}

// Text cut off in the middle, valid JSON of the wrong kind, a volume above 1, an impossible width,
// and missing keys. The out-of-range cases are correct apart from the one value, so that value
// alone must cause the rejection.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsTest,
    ::testing::Values(Damaged{"NotJson", "{ \"musicVolume\": "}, Damaged{"NotAnObject", "[1, 2]"},
                      Damaged{"VolumeOutOfRange",
                              R"({"musicVolume": 4, "effectsVolume": 0.5, "width": 1920, "height": 1080,
                              "fullscreen": true, "verticalSync": true, "language": "\\lang_es.json"})"},
                      Damaged{"OddSize", R"({"musicVolume": 0.5, "effectsVolume": 0.5, "width": 7, "height": 1080,
                              "fullscreen": true, "verticalSync": true, "language": "\\lang_es.json"})"},
                      Damaged{"MissingKey", R"({"musicVolume": 0.5})"}),
    [](const ::testing::TestParamInfo<Damaged>& info) { return info.param.label; });

TEST(GameSettingsFile, SavedSettingsReadBackTheSame) {
    TempDir dir;
    // Both calls get this path, so the round trip needs no engine and leaves the default settings
    // file alone.
    const std::string path = (dir.Path() / "GameData/settings.json").string();
    Game::GameSettings s;
    s.musicVolume = 0.3f;
    // 1.0 is the upper end of the volume range and must still be accepted when read back.
    s.effectsVolume = 1.0f;
    s.width = 1600;
    s.height = 900;
    s.fullscreen = false;
    s.verticalSync = false;
    s.language = "\\lang_en.json";
    ASSERT_TRUE(Game::SaveSettings(s, path));
    // A fresh object, so the values compared below can only have come from the file or the
    // defaults.
    Game::GameSettings read;
    ASSERT_TRUE(Game::LoadSettings(read, path));
    EXPECT_FLOAT_EQ(read.musicVolume, 0.3f);
    EXPECT_FLOAT_EQ(read.effectsVolume, 1.0f);
    EXPECT_EQ(read.width, 1600);
    EXPECT_EQ(read.height, 900);
    EXPECT_FALSE(read.fullscreen);
    EXPECT_FALSE(read.verticalSync);
    EXPECT_EQ(read.language, "\\lang_en.json");
}

} // namespace
} // namespace KTZTest
