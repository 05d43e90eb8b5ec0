/*
 * Keeps a state's clock, which already includes the current frame when OnUpdate runs.
 */
#include "StateMachine/KTZState.h"

#include "Core/KTZFrc.h"
#include "Core/KTZSystems.h"

namespace KTZ {

void State::Enter() {
    timeInState = 0.0;
    OnEnter();
}

void State::Update() {
    timeInState += GetSystem<FRC>()->deltaTime;
    OnUpdate();
}

} // namespace KTZ
