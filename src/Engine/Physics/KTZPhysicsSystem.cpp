#include "Physics/KTZPhysicsSystem.h"

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZ {

void PhysicsSystem::Add(RigidbodyComp* body) { bodies.push_back(body); }

void PhysicsSystem::Remove(RigidbodyComp* body) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), body), bodies.end());
}

void PhysicsSystem::Update() {
    for (size_t i = 0; i < bodies.size(); ++i) {
        RigidbodyComp* body = bodies[i];
        if (body->owner && body->owner->enabled) body->Update();
    }
}

} // namespace KTZ
