/*
 * Walks an object between two limits on x, mirroring it at each turn. Initialize must run first,
 * since it finds the transform and sets the limits.
 */
#include "Game/Scripts/GardenMachine.h"

#include <imgui.h>

#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/WorldMoves.h"
#include "Game/WorldMove.h"

namespace Game {

using namespace KTZ;

void GardenMachine::FromJson(const json& value) { ReadOptional(value, "Speed", speed); }

void GardenMachine::ToJson(json& value) { value["Speed"] = speed; }

void GardenMachine::Initialize() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    if (!transform) return;
    rightLimit = transform->local.position.x;
    leftLimit = rightLimit - moveRange;
}

void GardenMachine::Update() {
    if (stopped || !transform) return;
    WorldMove(transform, movingRight ? speed : -speed, 0.0f);
    const float x = transform->local.position.x;
    // The direction is part of the test so that overshooting turns the machine once. Starting at
    // 1000 with range 650 and speed 1, it turns at 349; the next step is still not past 350, but
    // it is already moving right.
    if ((movingRight && x > rightLimit) || (!movingRight && x < leftLimit)) {
        movingRight = !movingRight;
        const KTVec2 scale = transform->ParentTransform() ? transform->world.scale : transform->local.scale;
        ScaleSet(*transform, KTVec2(-scale.x, scale.y)); // faces the other way
    }
}

bool GardenMachine::Edit() {
    // A new range takes effect at the next Initialize, which computes the limits.
    ImGui::DragFloat("Move range", &moveRange, 1.0f, 0.0f, 1000.0f, "%.3f");
    ImGui::DragFloat("Speed", &speed, 0.01f, 0.0f, 10.0f, "%.3f");
    return true;
}

} // namespace Game
