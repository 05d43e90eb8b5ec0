// The save files: atomic writes with a backup, damaged files reported and set aside, and the title
// menu's new game, continue and start actions.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/SceneHandler.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "common/EngineHarness.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using namespace KTZ;
using namespace Game;
namespace fs = std::filesystem;

// Runs the save functions against real files in a temporary folder used as the working directory,
// then puts the same files behind a title menu in a running engine. The first fixture saves
// progress and health, tampers with the files directly, and checks after a load where the data
// came from (File, Backup or Defaults), what it holds and what was reported. The second writes
// small scenes to disk, starts the engine and calls entries of the scene's action table, so the
// scene name and spawn point show what the saves led to. Each test gets a new fixture object, so
// no save carries over to the next.
class PlayerSavesTest : public ::testing::Test {
protected:
    PlayerSavesTest() : work(root.Path()) {}
    bool Exists(const std::string& relative) const { return fs::exists(root.Path() / relative); }
    json ReadJson(const std::string& relative) const { return json::parse(root.Read(relative)); }

    // Must stay declared before work: members are constructed in declaration order, and work takes
    // its path from root. Destruction runs the other way, so the working directory is released
    // before the folder goes.
    TempDir root;
    ScopedWorkDir work;
    ReportTrap reports;
};

TEST_F(PlayerSavesTest, ProgressRoundTripsThroughTheFourFiles) {
    WritePlayerProgress("map-03", 4, true, {{"baston", 1}, {"water_attack", 1}}, {{"Enemy 2", 1}, {"lever", 3}},
                        "DAR_GEMA");
    // Health has its own file and its own call; the second argument is the maximum.
    WriteHealth(42.5f, 100.0f);

    PlayerData player;
    ObjectStateData objects;
    QuestData quest;
    HealthData health;
    EXPECT_EQ(LoadPlayerData(player), SaveSource::File);
    EXPECT_EQ(LoadObjectState(objects), SaveSource::File);
    EXPECT_EQ(LoadQuestData(quest), SaveSource::File);
    EXPECT_EQ(LoadHealth(health), SaveSource::File);
    EXPECT_EQ(player.savedScene, "map-03");
    EXPECT_EQ(player.savedSpawnId, 4);
    EXPECT_EQ(player.cinematicEnded, true);
    EXPECT_EQ(player.items, (std::map<std::string, int>{{"baston", 1}, {"water_attack", 1}}));
    EXPECT_EQ(objects.saveObjects, (std::map<std::string, int>{{"Enemy 2", 1}, {"lever", 3}}));
    EXPECT_EQ(quest.questData, "DAR_GEMA");
    // Exact comparison is fine here because 42.5 has an exact binary form, so the trip through
    // decimal text loses nothing.
    EXPECT_EQ(health.health, 42.5f);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
    // Written pretty-printed with four spaces, keys in alphabetical order.
    EXPECT_EQ(root.Read(kQuestDataFile), "{\n    \"questData\": \"DAR_GEMA\"\n}");
    // Compares key offsets in the text: "cinematicended" sorts before "savedScene". If the first
    // key were missing, find would give npos, the largest value, and the check would fail.
    EXPECT_LT(root.Read(kPlayerDataFile).find("cinematicended"), root.Read(kPlayerDataFile).find("savedScene"));
}

TEST_F(PlayerSavesTest, DeadPlayerIsSavedAtFullHealth) {
    // Zero is the boundary and -30 lies beyond it; both are stored as the maximum passed in, 100,
    // so a load never brings back a dead player from these calls.
    WriteHealth(0.0f, 100.0f);
    EXPECT_EQ(ReadJson(kPlayerHealthFile)["health"], 100.0);
    WriteHealth(-30.0f, 100.0f);
    EXPECT_EQ(ReadJson(kPlayerHealthFile)["health"], 100.0);
}

TEST_F(PlayerSavesTest, PreviousGoodFileIsKeptAsBackup) {
    // The first save has nothing to back up. The second moves map-01 to the .bak file and puts
    // map-02 in its place.
    WritePlayerProgress("map-01", 2, false, {}, {}, "");
    WritePlayerProgress("map-02", 3, false, {}, {}, "");
    EXPECT_EQ(ReadJson(std::string(kPlayerDataFile) + ".bak")["savedScene"], "map-01");
    EXPECT_EQ(ReadJson(kPlayerDataFile)["savedScene"], "map-02");
}

TEST_F(PlayerSavesTest, MissingGameDataFolderIsCreated) {
    ASSERT_FALSE(Exists("GameData"));
    WriteHealth(80.0f, 100.0f);
    HealthData health;
    EXPECT_EQ(LoadHealth(health), SaveSource::File);
    EXPECT_EQ(health.health, 80.0f);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(PlayerSavesTest, NothingSavedGivesTheDefaultsSilently) {
    PlayerData player;
    EXPECT_EQ(LoadPlayerData(player), SaveSource::Defaults);
    // An unset field is distinct from a stored value, so the caller can tell that nothing was
    // saved.
    EXPECT_FALSE(player.savedScene);
    EXPECT_FALSE(player.items);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(PlayerSavesTest, CrashBetweenWriteAndRenameKeepsTheOldFile) {
    // A single save leaves no earlier version to back up, so the File result below can only come
    // from the intact main file.
    WritePlayerProgress("map-01", 2, false, {{"baston", 1}}, {}, "");
    // The temporary file of an interrupted write: half a document that was never renamed.
    root.Write(std::string(kPlayerDataFile) + ".tmp", "{\n    \"savedScene\": \"map-0");
    PlayerData player;
    EXPECT_EQ(LoadPlayerData(player), SaveSource::File);
    EXPECT_EQ(player.savedScene, "map-01");
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(PlayerSavesTest, MainFileMissingIsRestoredFromTheBackup) {
    WritePlayerProgress("map-01", 2, false, {}, {}, "");
    WritePlayerProgress("map-02", 5, false, {{"baston", 1}}, {}, "");
    // Only the main file goes. The backup is one save behind, so the load gives map-01 and the
    // map-02 progress is lost.
    fs::remove(root.Path() / kPlayerDataFile);
    PlayerData player;
    EXPECT_EQ(LoadPlayerData(player), SaveSource::Backup);
    EXPECT_EQ(player.savedScene, "map-01");
    EXPECT_EQ(ReadJson(kPlayerDataFile)["savedScene"], "map-01"); // back in its place
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

// A damaged main file: reported once naming the file and what is wrong, renamed aside, and the
// game goes on from the backup (or the defaults when there is none).
TEST_F(PlayerSavesTest, DamagedFileIsReportedSetAsideAndTheBackupUsed) {
    struct Case {
        const char* what;
        const char* text;
        const char* expectedInReport;
    };
    // The first three texts fail as whole documents. The others parse but hold a wrong type, and
    // nothing is converted: "2" is not taken as a number, nor true as a count, nor 1 as a flag.
    const Case cases[] = {
        {"truncated", "{\n    \"cinematicended\": false,\n    \"items\": {\n        \"bas", "is not valid JSON"},
        {"empty", "", "is empty"},
        {"not an object", "[1, 2]", "must hold a JSON object"},
        {"scene of the wrong type", R"({"savedScene": 7})", "\"savedScene\" must be a string"},
        {"spawn id of the wrong type", R"({"savedScene": "map-02", "savedSpawnID": "2"})", "\"savedSpawnID\""},
        {"item of the wrong type", R"({"items": {"baston": true}})", "\"items\" must be an object of whole numbers"},
        {"flag of the wrong type", R"({"cinematicended": 1})", "\"cinematicended\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs an empty folder: a .damaged file left by the case before would push this
        // one to a numbered name, and the check on its contents would read the old text.
        fs::remove_all(root.Path() / "GameData");
        reports.reports.clear();
        WritePlayerProgress("map-01", 2, false, {{"baston", 1}}, {}, ""); // becomes the backup
        WritePlayerProgress("map-02", 3, false, {{"baston", 1}}, {}, "");
        // Overwrites the main file directly, bypassing the save functions, so the backup still
        // holds map-01.
        root.Write(kPlayerDataFile, c.text);

        PlayerData player;
        EXPECT_EQ(LoadPlayerData(player), SaveSource::Backup);
        EXPECT_EQ(player.savedScene, "map-01");
        // Stops the test here on a wrong count, since the next lines index the first report.
        ASSERT_EQ(reports.reports.size(), 1u) << reports.All();
        EXPECT_NE(reports.reports[0].message.find(kPlayerDataFile), std::string::npos) << reports.All();
        EXPECT_NE(reports.reports[0].message.find(c.expectedInReport), std::string::npos) << reports.All();
        // The file set aside keeps its exact text, the empty one included, so the player's data
        // can still be examined.
        EXPECT_EQ(root.Read(std::string(kPlayerDataFile) + ".damaged"), c.text);

        // Read again (the next scene change): nothing more to report, the restored file is used.
        EXPECT_EQ(LoadPlayerData(player), SaveSource::File);
        EXPECT_EQ(reports.reports.size(), 1u) << reports.All();
        // Saving again never replaces the damaged copy.
        WritePlayerProgress("map-04", 1, false, {}, {}, "");
        EXPECT_EQ(root.Read(std::string(kPlayerDataFile) + ".damaged"), c.text);
    }
}

TEST_F(PlayerSavesTest, DamagedFileWithoutBackupGivesTheDefaults) {
    // Written by hand with no save before it, so there is no backup to fall back on.
    root.Write(kPlayerHealthFile, R"({"health": "full"})");
    HealthData health;
    EXPECT_EQ(LoadHealth(health), SaveSource::Defaults);
    EXPECT_FALSE(health.health);
    EXPECT_EQ(reports.Count("\"health\" must be a number"), 1) << reports.All();
    EXPECT_TRUE(Exists(std::string(kPlayerHealthFile) + ".damaged"));
    // With no backup to restore, the main file stays absent; the defaults are not written out in
    // its place.
    EXPECT_FALSE(Exists(kPlayerHealthFile));
}

TEST_F(PlayerSavesTest, SecondDamagedCopyDoesNotReplaceTheFirst) {
    // The two broken texts differ so that the contents show which copy landed under which name.
    root.Write(kQuestDataFile, "{");
    QuestData quest;
    // Only the side effect matters: this load renames the file away, which frees the name for the
    // second broken one.
    LoadQuestData(quest);
    root.Write(kQuestDataFile, "[");
    LoadQuestData(quest);
    EXPECT_EQ(root.Read(std::string(kQuestDataFile) + ".damaged"), "{");
    EXPECT_EQ(root.Read(std::string(kQuestDataFile) + ".damaged2"), "[");
}

TEST_F(PlayerSavesTest, DamagedBackupIsReportedAndSetAsideToo) {
    // The main file is not JSON at all, while the backup parses but has an array where an object
    // is needed, so both are rejected and the defaults are left.
    root.Write(kObjectStateFile, "not json");
    root.Write(std::string(kObjectStateFile) + ".bak", R"({"saveObjects": []})");
    ObjectStateData objects;
    EXPECT_EQ(LoadObjectState(objects), SaveSource::Defaults);
    // The backup's name contains the main file's name, so this one search matches both reports.
    EXPECT_EQ(reports.Count(kObjectStateFile), 2) << reports.All();
    EXPECT_TRUE(Exists(std::string(kObjectStateFile) + ".bak.damaged"));
}

// A player component made fresh (added in the editor, or by a tool) never read the saves, so it
// must not write its empty progress over them.
TEST_F(PlayerSavesTest, FreshPlayerComponentsLeaveTheSavesAlone) {
    WritePlayerProgress("map-03", 4, true, {{"baston", 1}}, {{"Enemy 2", 1}}, "DAR_GEMA");
    WriteHealth(42.0f, 100.0f);
    // All four files joined into one string, so a change to any of them shows up in the comparison
    // at the end.
    const std::string before = root.Read(kPlayerDataFile) + root.Read(kObjectStateFile) + root.Read(kQuestDataFile) +
                               root.Read(kPlayerHealthFile);
    {
        // Built directly, with no owning object and no start-up call, then taken through
        // serialising and shutdown, neither of which may touch the files.
        PlayerMovement movement;
        PlayerHealth health;
        json ignored;
        movement.ToJson(ignored);
        health.ToJson(ignored);
        movement.Shutdown();
        health.Shutdown();
    }
    EXPECT_EQ(root.Read(kPlayerDataFile) + root.Read(kObjectStateFile) + root.Read(kQuestDataFile) +
                  root.Read(kPlayerHealthFile),
              before);
}

// The title menu: frame level, with buttons carrying their own SceneHandler.
class TitleMenuTest : public ::testing::Test {
protected:
    TitleMenuTest() : harness(std::string(R"({"editorActive": false})")) {}

    // A component record for one button. Both times are zero, so a requested change completes
    // within the single frame that Press runs.
    static json Handler(const std::string& target, int spawn) {
        return {{"_type", "SceneHandler"}, {"ChangesWithTime", false}, {"TimeToChange", 0.0},
                {"TimeToFade", 0.0},       {"ChangeToScene", target},  {"SpawnPointID", spawn}};
    }
    static std::string SceneText(const std::string& name, const json& objects) {
        json space = ObjectJson("Main", nullptr, objects);
        return json{{"name", name}, {"spaces", json::array({space})}}.dump(4);
    }
    void SetUp() override {
        json buttons = json::array();
        // NewGame leads to map-intro and the other two to map-00, all at spawn 1. The name is
        // turned into a std::string for the comparison because == on two char pointers compares
        // addresses.
        for (const char* name : {"Start", "Continue", "NewGame"})
            buttons.push_back(
                ObjectJson(name, json::array({Handler(name == std::string("NewGame") ? "map-intro" : "map-00", 1)})));
        // The engine starts from this path, while the scene's name comes from inside the document.
        // The scene files must exist before BeginRun.
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", SceneText("main_scene", buttons));
        for (const char* scene : {"map-00", "map-intro", "map-05"})
            harness.root.Write(std::string("data/Scenes/") + scene + ".json", SceneText(scene, json::array()));
        ASSERT_TRUE(harness.Engine()->Initialize());
        harness.Engine()->BeginRun();
        // Drops whatever start-up reported, so that later counts cover only what the test caused.
        harness.reports.reports.clear();
        ASSERT_EQ(scene()->name, "main_scene");
    }
    Scene* scene() { return GetSystem<Scene>(); }
    // Runs the button's entry of the action table, then a frame so a requested change happens.
    void Press(const char* button, size_t entry) {
        GameObject* object = scene()->FindObjectByName(button);
        // A failed assertion leaves only Press, not the calling test, but it keeps a null object
        // from reaching the action.
        ASSERT_NE(object, nullptr);
        // The action receives the button itself, which carries the SceneHandler with the target.
        // An index outside the table throws instead of reading past the end.
        scene()->buttonActions.at(entry)(object);
        harness.Frames(1);
    }
    EngineHarness harness;
};

// Positions in the scene's buttonActions table; they must follow any reordering there, or the
// tests would press the wrong action.
constexpr size_t kContinue = 11, kNewGame = 12, kStart = 13;

TEST_F(TitleMenuTest, FreshStartThenStartEntersTheFirstMap) {
    Press("Continue", kContinue);
    EXPECT_EQ(scene()->name, "main_scene"); // nothing saved: continue does nothing
    Press("Start", kStart);
    EXPECT_EQ(scene()->name, "map-00");
}

TEST_F(TitleMenuTest, NewGameResetsTheFilesThenContinueDoesNothingAndStartGoesToTheFirstMap) {
    WritePlayerProgress("map-05", 3, true, {{"baston", 1}}, {{"Enemy", 1}}, "DUMMY");
    WriteHealth(20.0f, 100.0f);
    Press("NewGame", kNewGame);
    EXPECT_EQ(scene()->name, "map-intro");
    // All three progress files get the same content, a questData of one space. The player file
    // therefore has no savedScene, which is why Continue does nothing further down.
    for (const char* file : {kPlayerDataFile, kObjectStateFile, kQuestDataFile})
        EXPECT_EQ(json::parse(harness.root.Read(file)), json({{"questData", " "}})) << file;
    EXPECT_EQ(json::parse(harness.root.Read(kPlayerHealthFile)), json({{"health", 100.0}}));

    // The change to map-intro replaced the title scene and its buttons, so it is loaded again
    // before the next press.
    ASSERT_TRUE(scene()->LoadFile("data/Scenes/VazaRiRizirodo.json", true));
    Press("Continue", kContinue);
    EXPECT_EQ(scene()->name, "main_scene");
    Press("Start", kStart);
    EXPECT_EQ(scene()->name, "map-00");
}

TEST_F(TitleMenuTest, ContinueResumesTheSavedSceneAndSpawnPoint) {
    WritePlayerProgress("map-05", 3, false, {}, {}, "");
    Press("Continue", kContinue);
    EXPECT_EQ(scene()->name, "map-05");
    // The 3 comes from the save; the button's own handler says 1.
    EXPECT_EQ(harness.Engine()->spawnPointId, 3);
}

TEST_F(TitleMenuTest, ContinueWithoutSavedSpawnUsesSpawnTwo) {
    harness.root.Write(kPlayerDataFile, R"({"savedScene": "map-05"})");
    Press("Continue", kContinue);
    EXPECT_EQ(scene()->name, "map-05");
    // The fallback of 2 differs from the handler's 1, so this shows the spawn point was not taken
    // from the button.
    EXPECT_EQ(harness.Engine()->spawnPointId, 2);
}

// A quit before any exit was passed leaves an empty saved scene: Start still enters the first map.
TEST_F(TitleMenuTest, StartWithEmptySavedSceneEntersTheFirstMap) {
    WritePlayerProgress("", 0, false, {}, {}, "");
    Press("Continue", kContinue);
    EXPECT_EQ(scene()->name, "main_scene");
    Press("Start", kStart);
    EXPECT_EQ(scene()->name, "map-00");
    // Spawn 1 is the Start button's own value, not the 0 in the save.
    EXPECT_EQ(harness.Engine()->spawnPointId, 1);
}

TEST_F(TitleMenuTest, TruncatedPlayerDataLeavesTheMenuWorking) {
    // The two saves differ only in the spawn id, so arriving at 3 instead of 4 proves the backup
    // was used.
    WritePlayerProgress("map-05", 3, false, {}, {}, "");
    WritePlayerProgress("map-05", 4, false, {}, {}, "");
    harness.root.Write(kPlayerDataFile, "{\"savedScene\": \"map-0");
    Press("Continue", kContinue); // from the backup
    EXPECT_EQ(scene()->name, "map-05");
    EXPECT_EQ(harness.Engine()->spawnPointId, 3);
    EXPECT_EQ(harness.reports.Count(kPlayerDataFile), 1) << harness.reports.All();

    // Removes the backup and the restored file as well, so the truncated text written next is all
    // there is and Start has to work without a usable save.
    fs::remove_all(harness.root.Path() / "GameData");
    harness.root.Write(kPlayerDataFile, "{\"savedScene\": \"map-0");
    ASSERT_TRUE(scene()->LoadFile("data/Scenes/VazaRiRizirodo.json", true));
    Press("Start", kStart);
    EXPECT_EQ(scene()->name, "map-00");
}

} // namespace
} // namespace KTZTest
