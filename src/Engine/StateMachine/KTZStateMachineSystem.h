// KTZStateMachineSystem.h
// Runs the state-machine components once a frame, after the script components.
#pragma once

#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

struct SuperStateComp;

class StateMachineSystem : public IBase {
public:
    KTZ_RTTI(StateMachineSystem, IBase)

    // Appends `machine`, moving it to the end when it is already registered.
    void Add(SuperStateComp* machine);
    // Removes the first occurrence, if any.
    void Remove(SuperStateComp* machine);
    // Every registered machine whose owner is enabled (the end of the list is taken once).
    void Update();

    std::vector<SuperStateComp*> machines; // not owned, each at most once
};

} // namespace KTZ
