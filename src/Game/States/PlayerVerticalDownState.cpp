/*
 * Walks the player down using the shared vertical logic, with the collider placed before any
 * OnEnter call.
 */
#include "Game/States/PlayerVerticalDownState.h"

namespace Game {

void PlayerVerticalDownState::OnCreate() {
    Link({{kIdle, "PlayerIdleState"}, {kVerticalUp, "PlayerVerticalUpState"}, {kHorizontal, "PlayerHorizontalState"}});
}

void PlayerVerticalDownState::Initialize() {
    PlayerVerticalState::Initialize();
    PlaceAttackCollider();
}

} // namespace Game
