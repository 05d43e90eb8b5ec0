// WorldMoves.h
// Moving and scaling a transform in world terms, for scripts whose objects may hang from a parent:
// with a parent transform the world transform changes and the local one is worked out again from
// the parent's, otherwise the local transform changes directly.
#pragma once

#include "Math/KTVec2.h"

namespace KTZ {
class TransformComp;
}

namespace Game {

void WorldMove(KTZ::TransformComp& transform, const KTZ::KTVec2& delta);
void ScaleSet(KTZ::TransformComp& transform, const KTZ::KTVec2& worldScale);

} // namespace Game
