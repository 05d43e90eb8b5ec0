// Three-component float vector: world positions with depth in z, and 3D directions.
#pragma once

#include "Math/KTVec2.h"

namespace KTZ {

struct KTVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr KTVec3() = default;
    constexpr KTVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // All three components set to v.
    constexpr explicit KTVec3(float v) : x(v), y(v), z(v) {}
    constexpr KTVec3(const KTVec2& v, float z_) : x(v.x), y(v.y), z(z_) {}

    // Keeps x and y.
    constexpr operator KTVec2() const { return {x, y}; }

    KTVec3 operator+(const KTVec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    KTVec3 operator-(const KTVec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    KTVec3 operator-() const { return {-x, -y, -z}; }
    KTVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    KTVec3 operator/(float s) const { return {x / s, y / s, z / s}; }

    KTVec3& operator+=(const KTVec3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    KTVec3& operator-=(const KTVec3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    KTVec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    KTVec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    bool operator==(const KTVec3&) const = default;

    // Dot product.
    float operator*(const KTVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    KTVec3 Cross(const KTVec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    float LengthSq() const { return x * x + y * y + z * z; }
    float Distance(const KTVec3& v) const { return (*this - v).Length(); }
    float DistanceSq(const KTVec3& v) const { return (*this - v).LengthSq(); }

    // Divide by the length without a zero test: a zero vector gives NaN components.
    KTVec3 Normalize() const { return *this / Length(); }
    KTVec3& NormalizeThis() {
        *this /= Length();
        return *this;
    }
    // Component along v; v must not be zero.
    KTVec3 Project(const KTVec3& v) const {
        const KTVec3 n = v / v.Length();
        return n * (*this * n);
    }
};

inline KTVec3 operator*(float s, const KTVec3& v) { return v * s; }

} // namespace KTZ
