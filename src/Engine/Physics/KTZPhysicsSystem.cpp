/*
 * Steps the listed rigid bodies in order. Each body records the slots of its own entries, so
 * removal needs no search; the list's two callbacks rewrite those records when entries move.
 */
#include "Physics/KTZPhysicsSystem.h"

#include "Core/KTZGameObject.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZ {

PhysicsSystem::PhysicsSystem()
    : bodies([](RigidbodyComp* b, uint32_t slot) { b->physicsSlots_.push_back(slot); },
             [](RigidbodyComp* b) { b->physicsSlots_.clear(); }) {}

PhysicsSystem::~PhysicsSystem() {
    // A body that outlives the system must not keep slots into a destroyed list.
    for (RigidbodyComp* b : bodies) b->physicsSlots_.clear();
}

// A body added twice holds two slots and advances 2/60 s per frame.
void PhysicsSystem::Add(RigidbodyComp* body) { body->physicsSlots_.push_back(bodies.Append(body)); }

void PhysicsSystem::Remove(RigidbodyComp* body) {
    // The holes are squeezed out only once every entry is gone (squeezing rewrites the slots).
    SlotList<RigidbodyComp>::Pass hold(bodies);
    for (uint32_t slot : body->physicsSlots_) bodies.Erase(slot, body);
    body->physicsSlots_.clear();
}

void PhysicsSystem::Update() {
    SlotList<RigidbodyComp>::Pass pass(bodies);
    for (size_t i = 0; i < bodies.Extent(); ++i) {
        RigidbodyComp* body = bodies.At(i);
        if (body && body->owner && body->owner->enabled) body->Update();
    }
}

} // namespace KTZ
