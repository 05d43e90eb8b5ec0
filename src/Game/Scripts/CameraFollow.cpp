/*
 * Places a camera on the player each frame, cut to whole units and clamped to the margins, then
 * adds any running shake on top. Initialize finds the player and Update calls it again whenever
 * that player is gone, so the camera picks up a replacement by itself.
 */
#include "Game/Scripts/CameraFollow.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/WorldMove.h"
#include "Math/KTMathJson.h"

namespace Game {

using namespace KTZ;

namespace {
constexpr int kPlayerTag = 1;

KTVec2 ReadMargin(const json& value, const char* key) {
    auto it = value.find(key);
    KTVec2 v;
    if (it == value.end() || !KTZ::FromJson(*it, v))
        JsonReadFail(std::string("\"") + key + "\" must be an array of two numbers (min, max)");
    return v;
}
} // namespace

// The holder is created on first use, so it can be installed at any time. An empty function counts
// as not held.
std::function<bool(GameObject*)>& CameraFollow::PlayerHeld() {
    static std::function<bool(GameObject*)> held;
    return held;
}

void CameraFollow::FromJson(const json& value) {
    RequireObject(value, "a component");
    horizontalMargin = ReadMargin(value, "Horizontal margin");
    verticalMargin = ReadMargin(value, "Vertical margin");
}

void CameraFollow::ToJson(json& value) {
    KTZ::ToJson(value["Horizontal margin"], horizontalMargin);
    KTZ::ToJson(value["Vertical margin"], verticalMargin);
}

void CameraFollow::Initialize() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    // The first live player: one that gave way to a kept player is queued for destruction.
    player = nullptr;
    for (Space* space : GetSystem<Scene>()->spaces) {
        for (GameObject* candidate : space->FindObjectsByTag(kPlayerTag))
            if (!candidate->destroyed) {
                player = candidate;
                break;
            }
        if (player) break;
    }
    // The serial is kept beside the pointer so that Update can check whether this same player is
    // still alive before using it.
    playerSerial = player ? player->Serial() : 0;
    playerTransform = player ? player->GetComp<TransformComp>() : nullptr;
    Follow(); // snaps to the player
}

void CameraFollow::Shutdown() {
    playerTransform = nullptr;
    player = nullptr;
    LogicComp::Shutdown();
}

void CameraFollow::Follow() {
    if (!transform || !playerTransform) return;
    if (PlayerHeld() && PlayerHeld()(player)) return; // a cinematic owns the camera
    const KTVec3& p = playerTransform->world.position;
    // The value is truncated toward zero, then clamped, with x as the minimum and y as the
    // maximum. With margins 0 and 640, 812.7 becomes 812 and then 640. If the two are reversed,
    // the minimum wins.
    const float x = std::max(horizontalMargin.x, std::min(std::trunc(p.x), horizontalMargin.y));
    const float y = std::max(verticalMargin.x, std::min(std::trunc(p.y), verticalMargin.y));
    const KTVec3 now = transform->ParentTransform() ? transform->world.position : transform->local.position;
    // Moving by the difference lands on the target wherever the camera stood, which also takes
    // back the last frame's shake offset.
    WorldMove(transform, x - now.x, y - now.y);
    if (!transform->ParentTransform()) transform->world.position = KTVec3(x, y, transform->local.position.z);
}

void CameraFollow::Update() {
    // Initialize already ends in Follow, so the two branches never both place the camera. With no
    // player found, the search repeats every frame and the shake waits.
    if (!transform || !playerTransform || !GameObject::IsAlive(player, playerSerial)) {
        Initialize();
        if (!playerTransform) return;
    } else {
        Follow();
    }
    if (!shaking) return;
    if (FRC::Now() - shakeStart < double(shakeDuration)) {
        // This must come after Follow, which would otherwise cancel the offset. With the default
        // quarter-turn step and strength 5, the sideways offsets run 0, 5, 0, -5.
        if (transform) WorldMove(transform, std::sin(shakeAngle) * shakeStrength, shakeRise);
        shakeAngle += shakeStep;
    } else {
        shaking = false;
        shakeStart = FRC::Now();
        // The next shake starts from the middle again.
        shakeAngle = 0.0f;
    }
}

// Calling this during a shake restarts its time with the new values, but the swing goes on from
// its current angle.
void CameraFollow::Shake(float duration, float strength, float rise) {
    shakeDuration = duration;
    shakeStrength = strength;
    shakeRise = rise;
    shaking = true;
    shakeStart = FRC::Now();
}

bool CameraFollow::Edit() {
    ImGui::DragFloat2("Horizontal margin", &horizontalMargin.x, 1.0f, 0.0f, 0.0f, "%.3f");
    ImGui::DragFloat2("Vertical margin", &verticalMargin.x, 1.0f, 0.0f, 0.0f, "%.3f");
    return false;
}

} // namespace Game
