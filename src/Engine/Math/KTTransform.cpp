/*
 * Converts a position, rotation and scale into matrices and back, and chains parent and child
 * transforms directly on the components. The forward path scales, rotates, then translates; the
 * inverse paths subtract the position, rotate by the negated angle and divide by the scale, so a
 * change to the forward order must be mirrored in them.
 */
#include "Math/KTTransform.h"

namespace KTZ {

namespace {
float ReciprocalOrZero(float v) { return IsNearZero(v) ? 0.0f : 1.0f / v; }

// RotRad(a) applied to v.
KTVec2 Rotate(const KTVec2& v, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
} // namespace

KTMtx33 Transform::GetMatrix() const {
    return KTMtx33::Translate(position.x, position.y) * KTMtx33::RotRad(rotationZ) * KTMtx33::Scale(scale.x, scale.y);
}

KTMtx44 Transform::GetMatrix44() const {
    return KTMtx44::Translate(position.x, position.y, position.z) * KTMtx44::RotateXYZ(0.0f, 0.0f, rotationZ) *
           KTMtx44::Scale(scale.x, scale.y, 1.0f);
}

KTMtx33 Transform::GetInvMatrix() const {
    return KTMtx33::Scale(ReciprocalOrZero(scale.x), ReciprocalOrZero(scale.y)) * KTMtx33::RotRad(-rotationZ) *
           KTMtx33::Translate(-position.x, -position.y);
}

KTMtx44 Transform::GetInvMatrix44() const {
    return KTMtx44::Scale(ReciprocalOrZero(scale.x), ReciprocalOrZero(scale.y), 1.0f) *
           KTMtx44::RotateXYZ(0.0f, 0.0f, -rotationZ) * KTMtx44::Translate(-position.x, -position.y, -position.z);
}

KTVec2 Transform::MultVec(const KTVec2& v) const { return GetMatrix().MultVec(v); }

KTVec2 Transform::InvMultVec(const KTVec2& v) const {
    const KTVec2 local = Rotate(KTVec2(v.x - position.x, v.y - position.y), -rotationZ);
    // A zero scale component gives infinity or NaN here, where GetInvMatrix() gives 0.
    return {local.x * (1.0f / scale.x), local.y * (1.0f / scale.y)};
}

KTVec3 Transform::InvMultVec(const KTVec3& v) const {
    const KTVec2 xy = InvMultVec(KTVec2(v.x, v.y));
    return {xy.x, xy.y, v.z - position.z};
}

Transform Transform::Concat(const Transform& c) const {
    Transform r;
    r.scale = KTVec2(scale.x * c.scale.x, scale.y * c.scale.y);
    // The child's position lies in the parent's frame, so it is scaled before it is turned. Parent
    // scale (2, 2), rotation pi/2 and position (10, 0) take a child at (3, 0) to (6, 0), then (0,
    // 6), then (10, 6).
    const KTVec2 offset = Rotate(KTVec2(scale.x * c.position.x, scale.y * c.position.y), rotationZ);
    r.position = KTVec3(position.x + offset.x, position.y + offset.y, position.z + c.position.z);
    r.rotationZ = rotationZ + c.rotationZ;
    return r;
}

// Concat() finishes its result before the assignment, so c may be this same object.
Transform& Transform::operator*=(const Transform& c) {
    *this = Concat(c);
    return *this;
}

Transform Transform::InverseConcat(const Transform& w) const {
    Transform r;
    r.scale = KTVec2(w.scale.x / scale.x, w.scale.y / scale.y);
    r.rotationZ = w.rotationZ - rotationZ;
    // Undoes the steps of Concat() backwards: world (10, 6) under that parent gives (0, 6), then
    // (6, 0), then (3, 0).
    const KTVec2 local = Rotate(KTVec2(w.position.x - position.x, w.position.y - position.y), -rotationZ);
    r.position = KTVec3(local.x * (1.0f / scale.x), local.y * (1.0f / scale.y), 0.0f);
    return r;
}

} // namespace KTZ
