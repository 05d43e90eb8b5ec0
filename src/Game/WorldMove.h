// WorldMove.h
// Moving a transform by (dx, dy) in world space: under a parent transform the world position moves
// and the local position is worked out again from the parent's world transform; otherwise the
// local position moves.
#pragma once

namespace KTZ {
class TransformComp;
}

namespace Game {

void WorldMove(KTZ::TransformComp* transform, float dx, float dy);

} // namespace Game
