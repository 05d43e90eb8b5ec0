#include "StateMachine/KTZStateMachineSystem.h"

namespace KTZ {

// Machines register here with the state-machine components.
void StateMachineSystem::Update() {}

}  // namespace KTZ
