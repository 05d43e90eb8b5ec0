/*
 * Registers the collider and rigid body component types with the factory passed in.
 */
#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZ {

void RegisterPhysicsTypes(Factory& factory) {
    factory.Register<Collider>();
    factory.Register<RigidbodyComp>();
}

} // namespace KTZ
