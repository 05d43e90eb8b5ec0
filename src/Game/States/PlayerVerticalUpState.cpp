/*
 * Links the upward walk to idle, down and horizontal; movement is inherited.
 */
#include "Game/States/PlayerVerticalUpState.h"

namespace Game {

void PlayerVerticalUpState::OnCreate() {
    Link({{kIdle, "PlayerIdleState"},
          {kVerticalDown, "PlayerVerticalDownState"},
          {kHorizontal, "PlayerHorizontalState"}});
}

} // namespace Game
