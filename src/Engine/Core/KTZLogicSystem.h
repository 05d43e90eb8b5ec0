// KTZLogicSystem.h
// Runs the script components once a frame, in registration order.
#pragma once

#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

class LogicComp;

class LogicSystem : public IBase {
public:
    KTZ_RTTI(LogicSystem, IBase)

    // Registers `comp` at the end; one already registered moves to the end.
    void Add(LogicComp* comp);
    // Removes the first registration, if any.
    void Remove(LogicComp* comp);
    // Every registered script component whose owner is enabled; components registered during the
    // pass are updated in the same pass.
    void Update();

    std::vector<LogicComp*> components;  // not owned
};

}  // namespace KTZ
