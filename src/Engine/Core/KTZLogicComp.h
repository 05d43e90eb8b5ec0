// KTZLogicComp.h
// The base of every script component: registers with the LogicSystem, which calls Update once a
// frame while the owner is enabled.
#pragma once

#include <cstdint>

#include "Core/KTZComponent.h"

namespace KTZ {

class LogicComp : public IComp {
public:
    KTZ_RTTI(LogicComp, IComp)

    // Leaves the system, so that no pass meets a deleted script.
    ~LogicComp() override;

    void AddToSystem() override;
    void RemoveFromSystem() override;

private:
    friend class LogicSystem;
    uint32_t logicSlot_ = 0xFFFFFFFFu; // where the system lists it
};

} // namespace KTZ
