/*
 * Sets a transform's scale in world terms, keeping its local depth.
 */
#include "Game/Scripts/WorldMoves.h"

#include "Core/KTZTransformComp.h"

namespace Game {

using namespace KTZ;

void ScaleSet(TransformComp& transform, const KTVec2& worldScale) {
    if (TransformComp* parent = transform.ParentTransform()) {
        // Rebuilt from local first, so an outdated world transform is not carried back into local
        // below.
        transform.world = parent->world.Concat(transform.local);
        transform.world.scale = worldScale;
        const float z = transform.local.position.z;
        transform.local = parent->world.InverseConcat(transform.world);
        transform.local.position.z = z;
    } else {
        transform.local.scale = worldScale;
    }
}

} // namespace Game
