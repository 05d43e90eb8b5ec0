// SceneHandler.h
// Requests a scene change: after a time (with an optional fade-out first), when skipped with a
// click, Space, Escape, Enter or pad A/Start, or when another script or a button asks for it. The
// main loop carries the change out at the next frame boundary.
#pragma once

#include <string>

#include "Core/KTZLogicComp.h"

namespace Game {

class SceneHandler : public KTZ::LogicComp {
public:
    KTZ_RTTI(SceneHandler, LogicComp)

    SceneHandler();

    // "ChangesWithTime", "TimeToChange", "TimeToFade", "ChangeToScene" (required) and
    // "SpawnPointID" (optional).
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    // Restarts the countdown when the handler changes scene with time.
    void Initialize() override;
    void Update() override;
    // "Changes with time" with its two times, "Scene to change to" (taken on Enter), "Spawn ID".
    bool Edit() override;

    // Asks the engine for `changeToScene` at `spawnPointId` from the next frame on.
    void ChangeScene();
    // Seconds since the countdown started, wall clock (it runs on while the game is paused).
    double Elapsed() const;

    double stopwatchStart = 0.0; // seconds, performance counter
    float stopwatchScale = 1.0f;
    bool changesWithTime = false;
    float timeToChange = 0.0f; // seconds
    float timeToFade = 0.0f;   // seconds
    std::string changeToScene = "Empty";
    int spawnPointId = 0;
};

// Button action 1: ChangeScene on the pressed button's own SceneHandler.
void SceneHandlerButtonAction(KTZ::GameObject* button);

} // namespace Game
