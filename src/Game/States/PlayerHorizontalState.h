// PlayerHorizontalState.h
// The player walking sideways (diagonally with W or S held too); faces right or left.
#pragma once

#include "Game/States/PlayerState.h"
#include "Math/KTVec2.h"

namespace KTZ {
class SkeletonAnimComp;
}

namespace Game {

struct PlayerHorizontalState : public PlayerState {
    KTZ_RTTI(PlayerHorizontalState, State)

    // Links its transitions here (not in OnCreate) and caches the skeleton, the attack collider
    // (the player's first child) and the player's scale.
    void Initialize() override;
    // Faces the way the stick or the keys point and places the attack collider at the side.
    void OnEnter() override;
    void OnUpdate() override;
    KTZ::KTVec2 GetDirection() override { return KTZ::KTVec2(float(facing), 0.0f); }

    int facing = 0; // +1 right, -1 left; 0 until the first input
    KTZ::KTVec2 baseScale{1.0f, 1.0f};
    KTZ::SkeletonAnimComp* anim = nullptr;
    KTZ::GameObject* attackCollider = nullptr;
    static constexpr float kColliderX = 200.0f, kColliderY = 30.0f;

private:
    void Face();
};

} // namespace Game
