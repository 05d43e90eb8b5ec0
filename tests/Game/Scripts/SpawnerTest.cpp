// Kept objects across scene changes: the player written out before the change and made again at
// the spawn point that the change names, walking in from the spawner's side.
#include "Game/Scripts/MenuFixture.h"

#include "Core/KTZDontDestroyOnLoad.h"
#include "Game/Scripts/Spawner.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {
namespace {

using namespace KTZ;

json Transform(float x, float y) {
    return {{"_type", "TransformComp"},
            {"local", {{"position", {x, y, 0.0}}, {"scale", {1.0, 1.0}}, {"rotationZ", 0.0}}}};
}
json Player(float x, float y, int value) {
    return ObjectJson("pimlet", json::array({Transform(x, y), {{"_type", "Probe"}, {"value", value}}}), nullptr, 1);
}
json SpawnPoint(const std::string& name, int id, const std::string& type, float x, float y) {
    return ObjectJson(name,
                      json::array({Transform(x, y), {{"_type", "Spawner"}, {"SpawnID", id}, {"SpawnType", type}}}));
}

class SpawnerTest : public MenuFixture {
protected:
    SpawnerTest() {
        harness.root.Write("data/Prefabs/pimlet.arch", Player(0.0f, 0.0f, 1).dump(4));
        harness.root.Write("data/Scenes/Village.json",
                           LevelScene("Village", json::array({Player(-50.0f, -50.0f, 2),
                                                              SpawnPoint("FromWest", 3, "Left", 500.0f, 300.0f),
                                                              SpawnPoint("FromNorth", 4, "Up", -200.0f, 0.0f),
                                                              SpawnPoint("Unmarked", 5, "Sideways", 10.0f, 20.0f)})));
    }
    void Keep() {
        // This data root lacks the other asset folders, so the start-up import stops before the prefabs.
        GetSystem<ResourceManager>()->Load("data/Prefabs/pimlet.arch", true, false);
        DontDestroyOnLoad* kept = GetSystem<DontDestroyOnLoad>();
        kept->KeepObject("pimlet");
        kept->KeepObject("pimlet"); // once only
        kept->hooks.walkIn = [this](GameObject* player, const KTVec3& start, const KTVec3& target) {
            walkedIn = player;
            walkStart = start;
            walkTarget = target;
        };
        kept->hooks.markReplaced = [this](GameObject* player) { replaced.push_back(player); };
    }
    std::vector<GameObject*> Players() {
        std::vector<GameObject*> players;
        for (Space* s : scene()->spaces)
            for (GameObject* o : s->children)
                if (o->name == "pimlet" && !o->destroyed) players.push_back(o);
        return players;
    }

    GameObject* walkedIn = nullptr;
    KTVec3 walkStart, walkTarget;
    std::vector<GameObject*> replaced;
};

TEST_F(SpawnerTest, ThePlayerCarriedIntoANewSceneAppearsBehindTheNamedSpawnPointAndWalksIn) {
    StartIn(LevelScene("Level", json::array({Player(10.0f, 20.0f, 7)})));
    Keep();
    EXPECT_EQ(GetSystem<DontDestroyOnLoad>()->keptNames, std::vector<std::string>{"pimlet"});
    GameObject* ownPlayerOfVillage = nullptr;
    ChangeTo("Village", 3);

    // The old player was written out as it stood.
    json saved = json::parse(harness.root.Read("GameData/Objects/pimlet.arch"));
    EXPECT_EQ(saved["components"][1]["value"], 7);
    EXPECT_EQ(saved["tag"], 1);

    std::vector<GameObject*> players = Players();
    ASSERT_EQ(players.size(), 1u);
    GameObject* player = players[0];
    EXPECT_EQ(player->space, scene()->FindSpace("Pimlet"));
    EXPECT_EQ(player->GetComp<Probe>()->value, 1); // made from the prefab
    ASSERT_EQ(replaced.size(), 1u);                // the village's own player gave way
    ownPlayerOfVillage = replaced[0];
    // It has been flushed since: only its address is compared.
    EXPECT_NE(ownPlayerOfVillage, player);
    // "Left": starts 100 to the left of the spawn point and walks to it.
    EXPECT_EQ(walkedIn, player);
    EXPECT_EQ(walkStart, KTVec3(400.0f, 300.0f, 0.0f));
    EXPECT_EQ(walkTarget, KTVec3(500.0f, 300.0f, 0.0f));
    auto* t = player->GetComp<TransformComp>();
    EXPECT_FLOAT_EQ(t->world.position.x, 400.0f);
    EXPECT_FLOAT_EQ(t->world.position.y, 300.0f);
    harness.Frames(1);
    EXPECT_EQ(Players().size(), 1u);
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

struct Entry {
    const char* label;
    int spawnId;
    bool walks;
    KTVec3 start; // where the player stands after the change
};

class SpawnEntryTest : public SpawnerTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(SpawnEntryTest, TheSpawnIdAndTypeDecideWhereThePlayerStands) {
    StartIn(LevelScene("Level", json::array({Player(10.0f, 20.0f, 7)})));
    Keep();
    ChangeTo("Village", GetParam().spawnId);
    std::vector<GameObject*> players = Players();
    if (GetParam().spawnId == 0 || GetParam().spawnId == 9) {
        // No spawn point: nothing is made, and the scene's own player stays where it stands, so
        // the scene is never left without a player.
        ASSERT_EQ(players.size(), 1u);
        EXPECT_TRUE(replaced.empty());
        EXPECT_EQ(walkedIn, nullptr);
        return;
    }
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(walkedIn != nullptr, GetParam().walks);
    EXPECT_EQ(players[0]->GetComp<TransformComp>()->local.position, GetParam().start);
}

INSTANTIATE_TEST_SUITE_P(Spawns, SpawnEntryTest,
                         ::testing::Values(Entry{"Up", 4, true, KTVec3(-200.0f, 100.0f, 0.0f)},
                                           Entry{"UnknownLetterStandsOnThePoint", 5, false, KTVec3(10.0f, 20.0f, 0.0f)},
                                           Entry{"ZeroNeverSpawns", 0, false, KTVec3()},
                                           Entry{"MissingPoint", 9, false, KTVec3()}),
                         [](const ::testing::TestParamInfo<Entry>& info) { return info.param.label; });

TEST_F(SpawnerTest, AKeptNameThatIsNotThePlayerInTheNewSceneIsLeftAlone) {
    StartIn(LevelScene());
    GetSystem<DontDestroyOnLoad>()->KeepObject("Walker"); // the village has its own Walker, tag 0
    GameObject* before = nullptr;
    ChangeTo("Village", 3);
    before = Find("Walker");
    ASSERT_NE(before, nullptr);
    int walkers = 0;
    for (Space* s : scene()->spaces)
        for (GameObject* o : s->children) walkers += o->name == "Walker";
    EXPECT_EQ(walkers, 1);
}

TEST(SpawnerJson, TheTypeIsCutToElevenCharacters) {
    Game::Spawner spawner;
    spawner.FromJson(json::parse(R"({"SpawnID": 4, "SpawnType": "Leftwards and beyond"})"));
    EXPECT_EQ(spawner.spawnType, "Leftwards a");
    EXPECT_EQ(spawner.Direction(), 'L');
    json j;
    spawner.ToJson(j);
    EXPECT_EQ(j, json::parse(R"({"SpawnID": 4, "SpawnType": "Leftwards a"})"));
    EXPECT_THROW(spawner.FromJson(json::parse(R"({"SpawnID": "4", "SpawnType": "Up"})")), JsonReadError);
}

} // namespace
} // namespace KTZTest
