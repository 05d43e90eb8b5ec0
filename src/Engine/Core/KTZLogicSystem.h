// KTZLogicSystem.h
// Runs the script components once a frame, in registration order.
#pragma once

#include "Core/KTZBase.h"
#include "Core/KTZSlotList.h"

namespace KTZ {

class LogicComp;

class LogicSystem : public IBase {
public:
    KTZ_RTTI(LogicSystem, IBase)

    LogicSystem();
    ~LogicSystem() override;

    // Registers `comp` at the end; one already registered moves to the end.
    void Add(LogicComp* comp);
    // Removes the registration, if any.
    void Remove(LogicComp* comp);
    // Every registered script component whose owner is enabled; components registered during the
    // pass are updated in the same pass.
    void Update();

    // Not owned, in update order. Change it through Add and Remove only.
    SlotList<LogicComp> components;
};

} // namespace KTZ
