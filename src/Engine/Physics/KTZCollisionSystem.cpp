#include "Physics/KTZCollisionSystem.h"

namespace KTZ {

// The shape tests and the pass arrive with the colliders.
void CollisionSystem::InstallCollisionTests() {}
void CollisionSystem::Update() {}

}  // namespace KTZ
