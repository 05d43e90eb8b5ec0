// KTZPhysicsSystem.h
// Rigid bodies, integrated with the constant step of 1/60 s.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class PhysicsSystem : public IBase {
public:
    KTZ_RTTI(PhysicsSystem, IBase)

    // Every registered body whose owner is enabled.
    void Update();
};

}  // namespace KTZ
