// 4x4 float matrix for 3D transforms, views and projections. Row-major storage (element
// (row, col) is m[row * 4 + col]); vectors are columns multiplied from the right, translation
// sits in the fourth column. Point transforms ignore the last row (no division by w).
// Unlike KTMtx33, a default-constructed KTMtx44 is all zero, not the identity.
#pragma once

#include "Math/KTMtx33.h"
#include "Math/KTVec3.h"

namespace KTZ {

struct KTMtx44 {
    float m[16] = {};

    // All zero.
    constexpr KTMtx44() = default;
    // Sixteen elements in row order.
    constexpr KTMtx44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
                      float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33} {}
    // Sixteen elements in row order.
    explicit KTMtx44(const float* rowMajor16);
    // The 3x3 block placed upper-left, the rest identity. Note that assigning a KTMtx33 does
    // something else (the 2D affine embedding below).
    explicit KTMtx44(const KTMtx33& b);

    // 2D affine embedding: rows (m00, m01, 0, m02), (m10, m11, 0, m12), (m20, m21, 1, m22),
    // (0, 0, 0, 1), so the 2D translation lands in the fourth column.
    KTMtx44& operator=(const KTMtx33& b);
    // The upper-left 3x3 block.
    explicit operator KTMtx33() const;

    float& operator()(int row, int col) { return m[row * 4 + col]; }
    float operator()(int row, int col) const { return m[row * 4 + col]; }
    float RowCol(int row, int col) const { return m[row * 4 + col]; }
    bool operator==(const KTMtx44&) const = default;

    // this * b.
    KTMtx44 Mult(const KTMtx44& b) const;
    KTMtx44 operator*(const KTMtx44& b) const { return Mult(b); }
    KTMtx44& MultThis(const KTMtx44& b);

    // Every element times s (or times 1 / s).
    KTMtx44 Mult(float s) const;
    KTMtx44 operator*(float s) const { return Mult(s); }
    KTMtx44& MultThis(float s);
    KTMtx44 operator/(float s) const { return Mult(1.0f / s); }

    KTMtx44 operator+(const KTMtx44& b) const;
    KTMtx44 operator-(const KTMtx44& b) const;

    // The point v transformed: first three rows applied to (v, 1).
    KTVec3 MultVec(const KTVec3& v) const;
    KTVec3 operator*(const KTVec3& v) const { return MultVec(v); }
    // The direction v transformed: upper-left 3x3 only.
    KTVec3 MultVecSR(const KTVec3& v) const;
    KTVec3 operator/(const KTVec3& v) const { return MultVecSR(v); }

    KTMtx44 Transpose() const;
    KTMtx44& TransposeThis();

    static KTMtx44 Identity();
    static KTMtx44 Zero() { return {}; }
    KTMtx44& IdentityThis();
    KTMtx44& ZeroThis();

    static KTMtx44 Translate(float x, float y, float z);
    static KTMtx44 Scale(float x, float y, float z);
    // this = Translate(x, y, z) * this.
    KTMtx44& TranslateThis(float x, float y, float z);
    // this = Scale(x, y, z) * this.
    KTMtx44& ScaleThis(float x, float y, float z);

    // Rz(az) * Ry(ay) * Rx(ax): x is applied first. Radians, counter-clockwise.
    static KTMtx44 RotateXYZ(float ax, float ay, float az);
    // Rx(ax) * Ry(ay) * Rz(az): z is applied first.
    static KTMtx44 RotateZYX(float ax, float ay, float az);
    // RotateZYX(ax, ay, az).
    static KTMtx44 Rotate(float ax, float ay, float az);
    // Rotation by angle about the axis (x, y, z); the axis is used as given, not normalised.
    static KTMtx44 Rotate(float x, float y, float z, float angle);
    // this = R * this.
    KTMtx44& RotateThis(float ax, float ay, float az);
    KTMtx44& RotateThis(float x, float y, float z, float angle);

    // The angles of a RotateXYZ matrix; at gimbal lock (y = +-pi/2) x is set to 0.
    void GetEulerAnglesXYZ(float& x, float& y, float& z) const;
    // The angles of a RotateZYX matrix; at gimbal lock z is set to 0.
    void GetEulerAnglesZYX(float& x, float& y, float& z) const;

    // View matrix of a camera at eye looking at target (the camera looks along -f).
    static KTMtx44 LookAt(const KTVec3& eye, const KTVec3& target, const KTVec3& up);
    static KTMtx44 LookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                          float upY, float upZ);
    // The camera's world matrix: the inverse of LookAt.
    static KTMtx44 InvLookAt(const KTVec3& eye, const KTVec3& target, const KTVec3& up);

    // Orthographic projection of a w x h view, depth mapped to 0..1.
    static KTMtx44 OrthoProj(float w, float h, float n, float f);
    // Orthographic projection of a w x h view, depth mapped to -1..1.
    static KTMtx44 OrthoProjGL(float w, float h, float n, float f);
    // Perspective projection; fovY in radians.
    static KTMtx44 PerspProj(float fovY, float aspect, float n, float f);
    static KTMtx44 PerspProj(float fovY, float width, float height, float n, float f);

    // Writes the elements to standard output, four to a line.
    void Print() const;
};

} // namespace KTZ
