// KTZLogicComp.h
// The base of every script component: registers with the LogicSystem, which calls Update once a
// frame while the owner is enabled.
#pragma once

#include "Core/KTZComponent.h"

namespace KTZ {

class LogicComp : public IComp {
public:
    KTZ_RTTI(LogicComp, IComp)

    void AddToSystem() override;
    void RemoveFromSystem() override;
};

} // namespace KTZ
