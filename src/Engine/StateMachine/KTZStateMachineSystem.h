// KTZStateMachineSystem.h
// Runs the state-machine components once a frame, after the script components.
#pragma once

#include "Core/KTZBase.h"
#include "Core/KTZSlotList.h"

namespace KTZ {

struct SuperStateComp;

class StateMachineSystem : public IBase {
public:
    KTZ_RTTI(StateMachineSystem, IBase)

    StateMachineSystem();
    ~StateMachineSystem() override;

    // Appends `machine`, moving it to the end when it is already registered.
    void Add(SuperStateComp* machine);
    // Removes the registration, if any.
    void Remove(SuperStateComp* machine);
    // Every registered machine whose owner is enabled (the end of the list is taken once).
    void Update();

    SlotList<SuperStateComp> machines; // not owned, each at most once
};

} // namespace KTZ
