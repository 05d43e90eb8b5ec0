#include "Physics/KTZPhysicsSystem.h"

namespace KTZ {

// Bodies register here with the physics components.
void PhysicsSystem::Update() {}

}  // namespace KTZ
