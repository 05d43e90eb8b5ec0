// PlayerVerticalUpState.h
// The player walking up.
#pragma once

#include "Game/States/PlayerVerticalState.h"

namespace Game {

struct PlayerVerticalUpState : public PlayerVerticalState {
    KTZ_RTTI(PlayerVerticalUpState, State)

    PlayerVerticalUpState() : PlayerVerticalState(1.0f, 250.0f) {}
    void OnCreate() override;
};

} // namespace Game
