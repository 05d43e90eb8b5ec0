// Four-component float vector; w defaults to 1 so a default vector is a point at the origin.
#pragma once

namespace KTZ {

struct KTVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr KTVec4() = default;
    constexpr KTVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    KTVec4 operator+(const KTVec4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    KTVec4 operator-(const KTVec4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    // Component-wise product.
    KTVec4 operator*(const KTVec4& v) const { return {x * v.x, y * v.y, z * v.z, w * v.w}; }
    KTVec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }

    // The multiplying forms return a copy, the adding forms a reference.
    KTVec4 operator*=(const KTVec4& v) {
        x *= v.x;
        y *= v.y;
        z *= v.z;
        w *= v.w;
        return *this;
    }
    KTVec4 operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    KTVec4& operator+=(const KTVec4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    KTVec4& operator-=(const KTVec4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }

    bool operator==(const KTVec4&) const = default;
};

} // namespace KTZ
