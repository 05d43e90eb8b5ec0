/*
 * Shifts a transform by a world-space offset; null is ignored.
 */
#include "Game/WorldMove.h"

#include "Core/KTZTransformComp.h"

namespace Game {

void WorldMove(KTZ::TransformComp* transform, float dx, float dy) {
    if (!transform) return;
    if (KTZ::TransformComp* parent = transform->ParentTransform()) {
        transform->world.position.x += dx;
        transform->world.position.y += dy;
        // Under an unrotated parent scaled by 2, a world step of 10 becomes a local 5.
        transform->local.position = parent->world.InvMultVec(transform->world.position);
    } else {
        transform->local.position.x += dx;
        transform->local.position.y += dy;
    }
}

} // namespace Game
