// KTZStateMachineSystem.h
// Runs the state-machine components once a frame.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class StateMachineSystem : public IBase {
public:
    KTZ_RTTI(StateMachineSystem, IBase)

    // Every registered machine whose owner is enabled (the end of the list is taken once).
    void Update();
};

}  // namespace KTZ
