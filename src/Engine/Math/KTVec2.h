// Two-component float vector: positions, directions and sizes in the 2D world (y up).
#pragma once

#include "Math/KTMath.h"

namespace KTZ {

struct KTVec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr KTVec2() = default;
    constexpr KTVec2(float x_, float y_) : x(x_), y(y_) {}

    KTVec2 operator+(const KTVec2& v) const { return {x + v.x, y + v.y}; }
    KTVec2 operator-(const KTVec2& v) const { return {x - v.x, y - v.y}; }
    KTVec2 operator-() const { return {-x, -y}; }
    KTVec2 operator*(float s) const { return {x * s, y * s}; }
    KTVec2 operator/(float s) const { return {x / s, y / s}; }

    // The compound forms return a copy of the new value, not a reference.
    KTVec2 operator+=(const KTVec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    KTVec2 operator-=(const KTVec2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    KTVec2 operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    KTVec2 operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    bool operator==(const KTVec2&) const = default;

    // Dot product.
    float operator*(const KTVec2& v) const { return x * v.x + y * v.y; }
    float Dot(const KTVec2& v) const { return x * v.x + y * v.y; }
    // z of the 3D cross product: positive when v lies counter-clockwise of this.
    float CrossMag(const KTVec2& v) const { return x * v.y - y * v.x; }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSq() const { return x * x + y * y; }
    float Distance(const KTVec2& v) const { return (*this - v).Length(); }
    float DistanceSq(const KTVec2& v) const { return (*this - v).LengthSq(); }

    // Unit vector in this direction; (0, 0) when the length counts as zero.
    KTVec2 Normalize() const;
    // Normalize() in place; returns this.
    KTVec2& NormalizeThis();
    // This rotated by +90 degrees: (-y, x).
    KTVec2 Perp() const { return {-y, x}; }
    // Component along v (zero when v is zero) and the rest.
    KTVec2 Project(const KTVec2& v) const;
    KTVec2 ProjectPerp(const KTVec2& v) const;
    // Direction in radians, -pi..pi; 0 for a zero vector.
    float GetAngle() const;
    // Sets this to the unit vector at angle a (radians).
    void FromAngle(float a);

    // (b - a) * (1 - t) + a: t = 0 gives b and t = 1 gives a.
    static KTVec2 Lerp(const KTVec2& a, const KTVec2& b, float t);
    // A random point of the box [min, max], x drawn first, then y.
    static KTVec2 Random(const KTVec2& min, const KTVec2& max);
};

inline KTVec2 operator*(float s, const KTVec2& v) { return v * s; }

} // namespace KTZ
