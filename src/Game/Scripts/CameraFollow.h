// CameraFollow.h
// Keeps a camera on the player (the scene's first object with tag 1), held inside fixed margins,
// and shakes it on request (a hit, a door slamming). Positions are cut to whole units so the picture
// does not swim. Initialize snaps the camera to the player at once (the walk-in into a scene calls
// it). While a cinematic holds the player, the camera stays where it is.
#pragma once

#include <cstdint>
#include <functional>

#include "Core/KTZLogicComp.h"
#include "Math/KTVec2.h"

namespace KTZ {
class GameObject;
class TransformComp;
} // namespace KTZ

namespace Game {

class CameraFollow : public KTZ::LogicComp {
public:
    KTZ_RTTI(CameraFollow, LogicComp)

    // "Horizontal margin" and "Vertical margin", each [min, max], both required.
    void FromJson(const KTZ::json& value) override;
    void ToJson(KTZ::json& value) override;
    bool Edit() override;
    // Finds its transform and the player, and places the camera on the player.
    void Initialize() override;
    void Update() override;
    void Shutdown() override;

    // Starts a shake of `duration` seconds, `strength` units side to side and `rise` units up per
    // frame.
    void Shake(float duration, float strength, float rise);

    // Whether a cinematic holds the player (then the camera does not follow). Installed by the
    // player's scripts; without it the camera always follows.
    static std::function<bool(KTZ::GameObject* player)>& PlayerHeld();

    KTZ::TransformComp* transform = nullptr;
    KTZ::TransformComp* playerTransform = nullptr;
    KTZ::GameObject* player = nullptr;
    KTZ::KTVec2 horizontalMargin{0.0f, 0.0f}; // min x, max x
    KTZ::KTVec2 verticalMargin{0.0f, 0.0f};   // min y, max y
    bool canShake = true;
    bool shaking = false;
    float shakeAngle = 0.0f;
    float shakeStep = 1.5707964f;
    double shakeStart = 0.0; // wall clock, seconds
    float shakeDuration = 0.2f;
    float shakeStrength = 5.0f;
    float shakeRise = 0.0f;

private:
    void Follow();
    uint64_t playerSerial = 0;
};

} // namespace Game
