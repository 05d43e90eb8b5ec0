/*
 * Implements the vector operations that need a near-zero guard, trigonometry or random numbers.
 * Where a length counts as zero, the result is zero instead of a division by it.
 */
#include "Math/KTVec2.h"

namespace KTZ {

KTVec2 KTVec2::Normalize() const {
    const float len = Length();
    if (IsNearZero(len)) return {0.0f, 0.0f};
    return {x / len, y / len};
}

KTVec2& KTVec2::NormalizeThis() {
    *this = Normalize();
    return *this;
}

KTVec2 KTVec2::Project(const KTVec2& v) const {
    const KTVec2 n = v.Normalize();
    // n has unit length, so Dot(n) is the signed length along v. A zero v makes n zero, and
    // ProjectPerp() then returns this vector whole.
    return n * Dot(n);
}

KTVec2 KTVec2::ProjectPerp(const KTVec2& v) const { return *this - Project(v); }

float KTVec2::GetAngle() const {
    const float len = Length();
    if (IsNearZero(len)) return 0.0f;
    return std::atan2(y / len, x / len);
}

void KTVec2::FromAngle(float a) {
    x = std::cos(a);
    y = std::sin(a);
}

KTVec2 KTVec2::Lerp(const KTVec2& a, const KTVec2& b, float t) {
    const float u = 1.0f - t;
    return {(b.x - a.x) * u + a.x, (b.y - a.y) * u + a.y};
}

KTVec2 KTVec2::Random(const KTVec2& min, const KTVec2& max) {
    KTVec2 r;
    r.x = (max.x - min.x) * static_cast<float>(RandInt()) / 32767.0f + min.x;
    r.y = (max.y - min.y) * static_cast<float>(RandInt()) / 32767.0f + min.y;
    return r;
}

} // namespace KTZ
