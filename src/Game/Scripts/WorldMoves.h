// WorldMoves.h
// Scaling a transform in world terms (moving is Game/WorldMove.h), for scripts whose objects may
// hang from a parent: with a parent transform the world scale changes and the local transform is
// worked out again from the parent's, otherwise the local scale changes directly.
#pragma once

#include "Math/KTVec2.h"

namespace KTZ {
class TransformComp;
}

namespace Game {

void ScaleSet(KTZ::TransformComp& transform, const KTZ::KTVec2& worldScale);

} // namespace Game
