// KTZEditorSnap.h
// The boxes of objects as the editor sees them, their numbered corners, and the two snaps of a
// gizmo drag: to the grid and onto a corner of another object.
//
// A box of an object: with world position (x, y), world scale (w, h) and world rotation r it spans
// x - w/2 to x + w/2 and y to y + h (the position is the middle of its bottom edge). Corners: 1 top
// left, 2 top right, 3 bottom left, 4 bottom right, each turned by r about (x, y).
#pragma once

#include <span>

#include "Math/KTTransform.h"
#include "Math/KTVec2.h"

namespace KTZ {

class TransformComp;

// Corner n (1 to 4) of the box; any other n gives (0, 0).
KTVec2 CornerByNumber(const KTVec2& position, const KTVec2& scale, float rotation, int n);

struct NumberedCorner {
    KTVec2 point;
    int number = 0;
};
// The corner of the box nearest to `point` (squared distance; the lower number wins ties).
NumberedCorner NearestCorner(const KTVec2& point, const KTVec2& position, const KTVec2& scale, float rotation);

// One coordinate of a gizmo translation on the grid of size `gridSize` (world units): the value
// cut to an integer, less its remainder (which keeps the value's sign), plus one grid step when
// the remainder is above half a step. So with 20: 29 -> 20, 31 -> 40, -13 -> 0, -31 -> -20.
// A grid size below 1 snaps nothing (the value is returned as it is).
float SnapToGrid(float value, int gridSize);

// The squared distance below which a corner of another object catches the mouse.
constexpr float kVertexSnapReachSq = 1000.0f;

struct CornerCatch {
    bool caught = false;     // a corner lay within reach
    KTVec2 corner;           // the nearest corner of all the boxes
    float distanceSq = 0.0f; // from the mouse to it
};
// The nearest corner to the mouse over the boxes of the given world transforms (the dragged
// object itself left out by the caller).
CornerCatch NearestCornerOfBoxes(const KTVec2& mouse, std::span<const Transform> boxes);

// The move of a vertex-snapped translate: onto the caught corner (corner - dragged corner) when
// one is within reach of the mouse, otherwise the gizmo's own step.
KTVec2 VertexSnapMove(const KTVec2& mouse, const KTVec2& draggedCorner, std::span<const Transform> boxes,
                      const KTVec2& gizmoStep);

// Moves a transform by `delta` in the world: with a parent transform its world position moves and
// its local transform is recomputed from the parent's; otherwise its local position moves.
void MoveInWorld(TransformComp& transform, const KTVec2& delta);

// The ratio that takes the world scale to the gizmo's decomposed scale, per axis. The gizmo's
// scale has no sign of its own (a mirror shows up as a turn), so magnitudes are compared and a
// mirrored object stays mirrored; an axis of zero world scale keeps its ratio at 1.
KTVec2 GizmoScaleRatio(const KTVec2& decomposedScale, const KTVec2& worldScale);
// Multiplies a transform's world scale by `ratio`: through the parent as MoveInWorld does, or on
// the local scale.
void ScaleInWorld(TransformComp& transform, const KTVec2& ratio);

} // namespace KTZ
