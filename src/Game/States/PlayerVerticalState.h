// PlayerVerticalState.h
// What the up and down walks share: they walk straight while their key is held, and turn
// sideways only on a fresh press of A or D or a clear sideways stick push.
#pragma once

#include "Game/States/PlayerState.h"

namespace Game {

struct PlayerVerticalState : public PlayerState {
    // No type record of its own, like PlayerState.

    // `sign` +1 walks up, -1 down; the attack collider goes to (0, colliderY).
    PlayerVerticalState(float sign, float colliderY) : sign_(sign), colliderY_(colliderY) {}

    // Places the child "attakCol".
    void OnEnter() override { PlaceAttackCollider(); }
    void OnUpdate() override;
    KTZ::KTVec2 GetDirection() override { return KTZ::KTVec2(0.0f, sign_); }

    void PlaceAttackCollider();

private:
    float sign_;
    float colliderY_;
};

} // namespace Game
