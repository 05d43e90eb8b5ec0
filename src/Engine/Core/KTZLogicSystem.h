// KTZLogicSystem.h
// Runs the script components once a frame, in registration order.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class LogicSystem : public IBase {
public:
    KTZ_RTTI(LogicSystem, IBase)

    // Every registered script component whose owner is enabled; components registered during the
    // pass are updated in the same pass.
    void Update();
};

}  // namespace KTZ
