// KTZEditorSnap.cpp
#include "Editor/KTZEditorSnap.h"

#include <cmath>
#include <cstdint>

#include "Core/KTZTransformComp.h"
#include "Physics/KTZCollider.h"

namespace KTZ {

KTVec2 CornerByNumber(const KTVec2& position, const KTVec2& scale, float rotation, int n) {
    const float hw = scale.x * 0.5f;
    KTVec2 offset;
    switch (n) {
        case 1: offset = {-hw, scale.y}; break;
        case 2: offset = {hw, scale.y}; break;
        case 3: offset = {-hw, 0.0f}; break;
        case 4: offset = {hw, 0.0f}; break;
        default: return {};
    }
    const float c = std::cos(rotation), s = std::sin(rotation);
    // The offset is turned about the position, then added to it. For position (10, 0), scale (4,
    // 2) and a quarter turn, corner 2 has offset (2, 2), which becomes (-2, 2) and gives (8, 2).
    return {position.x + c * offset.x - s * offset.y, position.y + s * offset.x + c * offset.y};
}

NumberedCorner NearestCorner(const KTVec2& point, const KTVec2& position, const KTVec2& scale, float rotation) {
    NumberedCorner best;
    float bestSq = 0.0f;
    for (int n = 1; n <= 4; ++n) {
        const KTVec2 corner = CornerByNumber(position, scale, rotation, n);
        const float d = point.DistanceSq(corner);
        // The first corner is taken unconditionally because bestSq holds no real distance yet. The
        // strict comparison afterwards leaves ties with the lower number.
        if (n == 1 || d < bestSq) {
            best = {corner, n};
            bestSq = d;
        }
    }
    return best;
}

float SnapToGrid(float value, int gridSize) {
    // Beyond 64-bit integers a float is a whole number far off any grid a designer uses.
    if (gridSize < 1 || !(std::fabs(value) < 9.0e18f)) return value;
    // The negated test above also returns NaN unchanged, so this cast only sees values that fit in
    // 64 bits.
    const int64_t t = int64_t(std::trunc(value));
    const int64_t g = gridSize;
    const int64_t m = t % g; // the sign of the value
    // With a grid of 20, 30 leaves 10, which is not above half, and gives 20. A negative remainder
    // never passes the test, so negative values go towards zero: -39 leaves -19 and gives -20.
    return float(t - m + (m > g / 2 ? g : 0));
}

CornerCatch NearestCornerOfBoxes(const KTVec2& mouse, std::span<const Transform> boxes) {
    CornerCatch best;
    for (const Transform& box : boxes) {
        const NumberedCorner c = NearestCorner(mouse, box.position, box.scale, box.rotationZ);
        const float d = mouse.DistanceSq(c.point);
        if (!best.caught || d < best.distanceSq) {
            best.caught = true;
            best.corner = c.point;
            best.distanceSq = d;
        }
    }
    // Inside the loop `caught` only meant that a candidate existed; here it is narrowed to one
    // within reach. The corner and distance stay filled in either way, and a squared distance of
    // exactly 1000 does not catch.
    best.caught = best.caught && best.distanceSq < kVertexSnapReachSq;
    return best;
}

KTVec2 VertexSnapMove(const KTVec2& mouse, const KTVec2& draggedCorner, std::span<const Transform> boxes,
                      const KTVec2& gizmoStep) {
    const CornerCatch c = NearestCornerOfBoxes(mouse, boxes);
    return c.caught ? c.corner - draggedCorner : gizmoStep;
}

namespace {
// A collider is placed relative to its owner's transform without joining the hierarchy.
const TransformComp* PlacedIn(const TransformComp& transform) {
    // A parent in the hierarchy takes precedence over a collider's owner. Null tells the callers
    // that local and world can be changed alike.
    if (const TransformComp* parent = transform.ParentTransform()) return parent;
    if (const Collider* collider = dynamic_cast<const Collider*>(&transform)) return collider->OwnerTransform();
    return nullptr;
}
} // namespace

void MoveInWorld(TransformComp& transform, const KTVec2& delta) {
    const TransformComp* parent = PlacedIn(transform);
    if (!parent) {
        transform.local.position.x += delta.x;
        transform.local.position.y += delta.y;
        transform.world.position.x += delta.x;
        transform.world.position.y += delta.y;
        return;
    }
    // The world transform is rebuilt from the parent and the local one, so the result does not
    // depend on what transform.world held before.
    Transform world = parent->world.Concat(transform.local);
    world.position.x += delta.x;
    world.position.y += delta.y;
    const float depth = transform.local.position.z; // a move on the plane keeps the depth
    transform.local = parent->world.InverseConcat(world);
    transform.local.position.z = depth;
    // Storing the world transform too lets code that reads it before the next hierarchy update see
    // the move.
    transform.world = world;
}

KTVec2 GizmoScaleRatio(const KTVec2& decomposedScale, const KTVec2& worldScale) {
    // Got 3 with had -2 gives 1.5, and ScaleInWorld then turns -2 into -3, keeping the mirror. The
    // threshold avoids dividing by a scale near zero.
    auto axis = [](float got, float had) { return std::fabs(had) < 1e-6f ? 1.0f : std::fabs(got) / std::fabs(had); };
    return {axis(decomposedScale.x, worldScale.x), axis(decomposedScale.y, worldScale.y)};
}

void ScaleInWorld(TransformComp& transform, const KTVec2& ratio) {
    const TransformComp* parent = PlacedIn(transform);
    if (!parent) {
        transform.local.scale.x *= ratio.x;
        transform.local.scale.y *= ratio.y;
        transform.world.scale.x *= ratio.x;
        transform.world.scale.y *= ratio.y;
        return;
    }
    Transform world = parent->world.Concat(transform.local);
    world.scale.x *= ratio.x;
    world.scale.y *= ratio.y;
    // InverseConcat replaces the whole local transform, so the depth has to be saved before that
    // and put back after.
    const float depth = transform.local.position.z;
    transform.local = parent->world.InverseConcat(world);
    transform.local.position.z = depth;
    transform.world = world;
}

} // namespace KTZ
