// PlayerVerticalDownState.h
// The player walking down.
#pragma once

#include "Game/States/PlayerVerticalState.h"

namespace Game {

struct PlayerVerticalDownState : public PlayerVerticalState {
    KTZ_RTTI(PlayerVerticalDownState, State)

    PlayerVerticalDownState() : PlayerVerticalState(-1.0f, -70.0f) {}
    void OnCreate() override;
    // Places the attack collider already, as the player starts out facing down.
    void Initialize() override;
};

} // namespace Game
