// The 2D transform of every game object: position (z is depth), scale and a rotation about
// z in radians (counter-clockwise). Members are stored scale first, then position, then
// rotationZ; the constructor takes them as (position, scale, rotation).
#pragma once

#include "Math/KTMtx33.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Math/KTVec3.h"

namespace KTZ {

struct Transform {
    KTVec2 scale{1.0f, 1.0f};
    KTVec3 position{0.0f, 0.0f, 0.0f};
    float rotationZ = 0.0f;

    Transform() = default;
    Transform(const KTVec3& position_, const KTVec2& scale_, float rotation)
        : scale(scale_), position(position_), rotationZ(rotation) {}

    bool operator==(const Transform&) const = default;

    // Translate * Rotate * Scale: scale is applied first.
    KTMtx33 GetMatrix() const;
    KTMtx44 GetMatrix44() const;
    // Inverse of GetMatrix(); a scale component that counts as zero contributes 0 instead of
    // its reciprocal, so the matrix stays finite.
    KTMtx33 GetInvMatrix() const;
    KTMtx44 GetInvMatrix44() const;

    // The point v transformed by GetMatrix().
    KTVec2 MultVec(const KTVec2& v) const;
    KTVec2 operator*(const KTVec2& v) const { return MultVec(v); }
    // The point v brought back into this transform's frame (no zero-scale test).
    KTVec2 InvMultVec(const KTVec2& v) const;
    // As above for x and y; z = v.z - position.z.
    KTVec3 InvMultVec(const KTVec3& v) const;

    // This (the parent) combined with the child transform c: the child's world transform.
    Transform Concat(const Transform& c) const;
    Transform operator*(const Transform& c) const { return Concat(c); }
    Transform& operator*=(const Transform& c);
    // The child transform that, concatenated to this parent, gives the world transform w in x,
    // y, scale and rotation. The result's position z is always 0. No zero-scale test.
    Transform InverseConcat(const Transform& w) const;
};

} // namespace KTZ
