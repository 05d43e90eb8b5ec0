// KTZPhysicsSystem.h
// The list of rigid bodies, in order of registration with duplicates kept, stepped once per entry
// every frame with the constant step of 1/60 s.
#pragma once

#include "Core/KTZBase.h"
#include "Core/KTZSlotList.h"

namespace KTZ {

class RigidbodyComp;

class PhysicsSystem : public IBase {
public:
    KTZ_RTTI(PhysicsSystem, IBase)

    PhysicsSystem();
    ~PhysicsSystem() override;

    void Add(RigidbodyComp* body);
    // Every entry of `body`.
    void Remove(RigidbodyComp* body);
    // Update of every entry, in order, whose owner is enabled (the body's own flag is not read).
    void Update();

    SlotList<RigidbodyComp> bodies;
};

} // namespace KTZ
