// PlayerTestFixture.h
// A running engine with the test player (tests/fixtures/player/pimlet.arch on the generated
// PlayerRig skeleton) in the space "Pimlet" of the first scene, driven frame by frame with scripted
// keys and pad records.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZTransformComp.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "Platform/KTZKeyCodes.h"
#include "Game/Scripts/PlayerAttack.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerMovement.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZSuperStateComp.h"
#include "common/EngineHarness.h"

namespace KTZTest {

inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(KTZ_SOURCE_DIR) / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The player prefab as a game-object document.
inline KTZ::json PlayerPrefab() { return KTZ::json::parse(ReadSourceFile("tests/fixtures/player/pimlet.arch")); }

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture() : harness(std::string(R"({"editorActive": false})")) {}

    // The skeleton files go where the game finds them: the page image among the images, the
    // .spinedata among the skeletons, the atlas and skeleton JSON where the .spinedata names them.
    void CopyRig() {
        const auto& root = harness.root;
        for (const char* ext : {".json", ".atlas"})
            root.Write(std::string("tests/fixtures/player/PlayerRig") + ext,
                       ReadSourceFile(std::string("tests/fixtures/player/PlayerRig") + ext));
        root.Write("data/Images/PlayerRig.png", ReadSourceFile("tests/fixtures/player/PlayerRig.png"));
        root.Write("data/Spine/PlayerRig.spinedata", ReadSourceFile("tests/fixtures/player/PlayerRig.spinedata"));
    }
    static std::string SceneText(const std::string& name, const KTZ::json& objects) {
        KTZ::json space = ObjectJson("Pimlet", nullptr, objects);
        return KTZ::json{{"name", name}, {"spaces", KTZ::json::array({space})}}.dump(4);
    }
    // Starts the engine on a first scene holding `player` (the prefab unless changed) and `others`.
    void StartWith(const KTZ::json& player, KTZ::json others = KTZ::json::array(),
                   const std::function<void()>& beforeRun = {}) {
        CopyRig();
        others.insert(others.begin(), player);
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", SceneText("map-00", others));
        harness.root.Write("data/Scenes/map-00.json", SceneText("map-00", others));
        harness.root.Write("data/Scenes/map-01.json", SceneText("map-01", KTZ::json::array({player})));
        // A pad in slot 0 from the start (pads plugged in later are only seen at the next rescan),
        // its stick at rest until a test moves it.
        harness.platform.SetPad(0, KTZ::XInputGamepad{});
        ASSERT_TRUE(harness.Engine()->Initialize());
        if (beforeRun) beforeRun();
        harness.Engine()->BeginRun();
        startReports = harness.reports.All();
        harness.reports.reports.clear();
        Find();
        ASSERT_NE(movement, nullptr) << startReports;
    }
    void Start() { StartWith(PlayerPrefab()); }
    // Looks the player up again (a scene change re-creates it).
    void Find() {
        player = KTZ::GetSystem<KTZ::Scene>()->FindObjectByName("pimlet");
        movement = player ? player->GetComp<Game::PlayerMovement>() : nullptr;
        health = player ? player->GetComp<Game::PlayerHealth>() : nullptr;
        attack = player ? player->GetComp<Game::PlayerAttack>() : nullptr;
        machine = player ? player->GetComp<KTZ::SuperStateComp>() : nullptr;
        transform = player ? player->GetComp<KTZ::TransformComp>() : nullptr;
    }

    KTZ::KTVec3 Position() const { return transform->local.position; }
    std::string StateName() const { return machine && machine->Current() ? machine->Current()->name : ""; }
    std::string Animation() const;
    void Frames(int n) { harness.Frames(n); }
    void Hold(uint8_t key) { harness.KeyDown(key); }
    void Release(uint8_t key) { harness.KeyUp(key); }
    // One frame with the key going down, then released.
    void Tap(uint8_t key) {
        Hold(key);
        Frames(1);
        Release(key);
    }
    void Pad(int16_t x, int16_t y, uint16_t buttons = 0) {
        KTZ::XInputGamepad record;
        record.sThumbLX = x;
        record.sThumbLY = y;
        record.wButtons = buttons;
        harness.platform.SetPad(0, record);
    }
    // Lets go of every control and lets the player settle in the idle state.
    void ReleaseAll() {
        for (uint8_t k : {uint8_t('W'), uint8_t('A'), uint8_t('S'), uint8_t('D'), uint8_t('Q'), uint8_t('F'),
                          uint8_t(KTZ::kKeyCtrl), uint8_t(KTZ::kKeySpace)})
            Release(k);
        Pad(0, 0);
        Frames(3);
    }
    float FrameTime() const { return float(KTZ::GetSystem<KTZ::FRC>()->deltaTime); }

    EngineHarness harness;
    std::string startReports;
    KTZ::GameObject* player = nullptr;
    Game::PlayerMovement* movement = nullptr;
    Game::PlayerHealth* health = nullptr;
    Game::PlayerAttack* attack = nullptr;
    KTZ::SuperStateComp* machine = nullptr;
    KTZ::TransformComp* transform = nullptr;
};

} // namespace KTZTest
