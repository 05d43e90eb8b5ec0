// KTZCollisionSystem.h
// Colliders, the shape-pair tests, contact detection, resolution and collision events.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class CollisionSystem : public IBase {
public:
    KTZ_RTTI(CollisionSystem, IBase)

    // Fills the table of shape-pair tests (start-up).
    void InstallCollisionTests();
    // The collision pass: collider updates, contacts found, resolved and reported.
    void Update();
};

}  // namespace KTZ
