// PlayerIdleState.h
// The player standing: blocks, and starts walking on a key or a stick push.
#pragma once

#include "Game/States/PlayerState.h"

namespace Game {

struct PlayerIdleState : public PlayerState {
    KTZ_RTTI(PlayerIdleState, State)

    void OnCreate() override;
    // Also pauses the owner's audio source, so nothing sounds until the step events.
    void Initialize() override;
    void OnUpdate() override;
    // The previous state's direction, or facing down.
    KTZ::KTVec2 GetDirection() override;
};

} // namespace Game
