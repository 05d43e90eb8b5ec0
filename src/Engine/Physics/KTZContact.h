// KTZContact.h
// One touching pair of colliders found by the collision step. Except for pairs with a Point, the
// normal is a unit vector pointing from colliderB towards colliderA (resolution moves A along
// +normal and B along -normal) and the penetration is the overlap along it. Contacts live one
// frame in the current list and one more in the previous one, where their collider pointers are
// only compared, never followed.
#pragma once

#include "Math/KTVec2.h"

namespace KTZ {

class Collider;

struct Contact {
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    KTVec2 normal;
    KTVec2 point;
    float penetration = 0.0f;
};

} // namespace KTZ
