// MenuFixture.h
// A game-mode engine whose first frame changes into a small gameplay scene ("Level": the player's
// space "Pimlet" and a "PauseSpace", each with a camera) with the minimal menu and HUD prefabs of
// tests/fixtures/interface, driven frame by frame with scripted keys, mouse and pad.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "Game/Scripts/IButton.h"
#include "common/EngineHarness.h"

namespace KTZTest {

inline KTZ::json CameraObject(const std::string& name, float x = 0.0f, float y = 0.0f) {
    using KTZ::json;
    json transform = {{"_type", "TransformComp"},
                      {"local", {{"position", {x, y, 0.0}}, {"scale", {1.0, 1.0}}, {"rotationZ", 0.0}}}};
    json camera = {{"_type", "Camera"}, {"viewportClear", false}, {"drawOrder", 0}};
    return ObjectJson(name, json::array({transform, camera}), nullptr, 3);
}

// Pimlet: camera, a probe "Walker"; PauseSpace: camera. `extraPimlet` objects are added to Pimlet.
inline std::string LevelScene(const std::string& name = "Level", KTZ::json extraPimlet = KTZ::json::array(),
                              bool withPause = true) {
    using KTZ::json;
    json pimlet =
        json::array({CameraObject("PlayerCamera"), ObjectJson("Walker", json::array({{{"_type", "Probe"}}}))});
    for (auto& o : extraPimlet) pimlet.push_back(o);
    json spaces = json::array({ObjectJson("Pimlet", nullptr, pimlet)});
    if (withPause) spaces.push_back(ObjectJson("PauseSpace", nullptr, json::array({CameraObject("PauseCamera")})));
    return json{{"name", name}, {"spaces", spaces}}.dump(4);
}

class MenuFixture : public ::testing::Test {
protected:
    MenuFixture() : harness(std::string(R"({"editorActive": false})")) {
        const std::filesystem::path prefabs =
            std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/interface/Prefabs";
        std::filesystem::create_directories(harness.root.Path() / "data/Prefabs");
        for (const auto& entry : std::filesystem::directory_iterator(prefabs))
            std::filesystem::copy_file(entry.path(), harness.root.Path() / "data/Prefabs" / entry.path().filename());
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", LevelScene("First", KTZ::json::array(), false));
    }
    void SetUp() override { ProbeLog().clear(); }

    // Starts the engine and changes into `scene` (written as data/Scenes/<name>.json).
    void StartIn(const std::string& sceneText, const std::string& sceneName = "Level", int spawn = 0) {
        harness.root.Write("data/Scenes/" + sceneName + ".json", sceneText);
        ASSERT_TRUE(harness.Engine()->Initialize());
        KTZ::GetSystem<KTZ::Factory>()->Register<Probe>();
        harness.Engine()->BeginRun();
        harness.reports.reports.clear(); // asset folders this data root lacks
        ChangeTo(sceneName, spawn);
    }
    void ChangeTo(const std::string& sceneName, int spawn = 0) {
        harness.Engine()->changeScene = true;
        harness.Engine()->nextSceneName = sceneName;
        harness.Engine()->spawnPointId = spawn;
        harness.Frames(1);
        ASSERT_EQ(scene()->name, sceneName) << harness.reports.All();
    }

    KTZ::Scene* scene() const { return KTZ::GetSystem<KTZ::Scene>(); }
    KTZ::GameObject* Find(const std::string& name) const { return scene()->FindObjectByName(name); }
    Game::IButton* Button(const std::string& name) const {
        KTZ::GameObject* o = Find(name);
        return o ? o->GetComp<Game::IButton>() : nullptr;
    }
    // Two frames: the key goes down before the first and up before the second.
    void Tap(uint8_t key) {
        harness.KeyDown(key);
        harness.Frames(1);
        harness.KeyUp(key);
        harness.Frames(1);
    }
    void PadButtons(uint16_t buttons) {
        KTZ::XInputGamepad pad;
        pad.wButtons = buttons;
        harness.platform.SetPad(0, pad);
    }
    // Puts the cursor over a world point seen by a camera at (0, 0) with a 1920 x 1080 view.
    void PointAt(float worldX, float worldY) {
        KTZ::Window* w = KTZ::GetSystem<KTZ::Window>();
        const float sx = worldX * float(w->width) / 1920.0f, sy = worldY * float(w->height) / 1080.0f;
        harness.platform.SetCursor(int(float(w->width) * 0.5f + sx), int(float(w->height) * 0.5f - sy));
    }
    int WalkerUpdates() {
        KTZ::GameObject* walker = Find("Walker");
        return walker ? walker->GetComp<Probe>()->updates : -1;
    }

    EngineHarness harness;
};

} // namespace KTZTest
