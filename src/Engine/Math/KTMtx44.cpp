/*
 * Implements the 4x4 matrix for 3D transforms, cameras and projections, stored by rows and applied
 * to column vectors. Most operations build a new matrix, and the This variants assign such a
 * result back. TranslateThis, ScaleThis and RotateThis multiply from the left, so successive calls
 * take effect in the order they are made. The two Euler readers undo RotateXYZ and RotateZYX
 * respectively, and InvLookAt undoes LookAt.
 */
#include "Math/KTMtx44.h"

#include <cstdio>

namespace KTZ {

KTMtx44::KTMtx44(const float* rowMajor16) {
    for (int i = 0; i < 16; ++i) m[i] = rowMajor16[i];
}

// Keeps the 3x3 block together in the upper left, so the third column of b stays in the third
// column. Assignment from a KTMtx33 lays the elements out differently.
KTMtx44::KTMtx44(const KTMtx33& b)
    : KTMtx44(b.m[0], b.m[1], b.m[2], 0, b.m[3], b.m[4], b.m[5], 0, b.m[6], b.m[7], b.m[8], 0, 0, 0, 0, 1) {}

// Treats b as a 2D affine transform: its third column moves to the fourth, where MultVec looks for
// translation, and z passes through unchanged.
KTMtx44& KTMtx44::operator=(const KTMtx33& b) {
    *this = KTMtx44(b.m[0], b.m[1], 0, b.m[2], b.m[3], b.m[4], 0, b.m[5], b.m[6], b.m[7], 1, b.m[8], 0, 0, 0, 1);
    return *this;
}

// Reads back the layout of the constructor, not that of the assignment, whose translation lies in
// the fourth column and is left out.
KTMtx44::operator KTMtx33() const { return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]}; }

KTMtx44 KTMtx44::Mult(const KTMtx44& b) const {
    KTMtx44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i * 4 + j] = m[i * 4 + 0] * b.m[0 * 4 + j] + m[i * 4 + 1] * b.m[1 * 4 + j] +
                             m[i * 4 + 2] * b.m[2 * 4 + j] + m[i * 4 + 3] * b.m[3 * 4 + j];
    return r;
}

// Mult finishes its own result before the assignment, so b may be this same matrix.
KTMtx44& KTMtx44::MultThis(const KTMtx44& b) {
    *this = Mult(b);
    return *this;
}

KTMtx44 KTMtx44::Mult(float s) const {
    KTMtx44 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] * s;
    return r;
}

KTMtx44& KTMtx44::MultThis(float s) {
    for (float& e : m) e *= s;
    return *this;
}

KTMtx44 KTMtx44::operator+(const KTMtx44& b) const {
    KTMtx44 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] + b.m[i];
    return r;
}

KTMtx44 KTMtx44::operator-(const KTMtx44& b) const {
    KTMtx44 r;
    for (int i = 0; i < 16; ++i) r.m[i] = m[i] - b.m[i];
    return r;
}

// The fourth row is not read and there is no divide by w, so this suits affine matrices; a
// perspective matrix needs that divide done elsewhere.
KTVec3 KTMtx44::MultVec(const KTVec3& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3], m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7],
            m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11]};
}

KTVec3 KTMtx44::MultVecSR(const KTVec3& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[4] * v.x + m[5] * v.y + m[6] * v.z,
            m[8] * v.x + m[9] * v.y + m[10] * v.z};
}

KTMtx44 KTMtx44::Transpose() const {
    KTMtx44 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[j * 4 + i] = m[i * 4 + j];
    return r;
}

KTMtx44& KTMtx44::TransposeThis() {
    *this = Transpose();
    return *this;
}

KTMtx44 KTMtx44::Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

KTMtx44& KTMtx44::IdentityThis() {
    *this = Identity();
    return *this;
}

KTMtx44& KTMtx44::ZeroThis() {
    *this = Zero();
    return *this;
}

KTMtx44 KTMtx44::Translate(float x, float y, float z) { return {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}; }

KTMtx44 KTMtx44::Scale(float x, float y, float z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }

// On a matrix that scales by 2, TranslateThis(5, 0, 0) sends x = 1 to 7; multiplying from the
// right would give 12.
KTMtx44& KTMtx44::TranslateThis(float x, float y, float z) {
    *this = Translate(x, y, z).Mult(*this);
    return *this;
}

KTMtx44& KTMtx44::ScaleThis(float x, float y, float z) {
    *this = Scale(x, y, z).Mult(*this);
    return *this;
}

namespace {
KTMtx44 RotX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
}
KTMtx44 RotY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
}
KTMtx44 RotZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
} // namespace

// The rightmost factor acts first: a vector turns about X, then Y, then Z.
KTMtx44 KTMtx44::RotateXYZ(float ax, float ay, float az) { return RotZ(az).Mult(RotY(ay)).Mult(RotX(ax)); }

KTMtx44 KTMtx44::RotateZYX(float ax, float ay, float az) { return RotX(ax).Mult(RotY(ay)).Mult(RotZ(az)); }

KTMtx44 KTMtx44::Rotate(float ax, float ay, float az) { return RotateZYX(ax, ay, az); }

// Rotation about an axis through the origin. The axis is used as given, so it must have unit
// length; (0, 0, 1) reduces to RotZ.
KTMtx44 KTMtx44::Rotate(float x, float y, float z, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    return {t * x * x + c,
            t * x * y - s * z,
            t * x * z + s * y,
            0,
            t * x * y + s * z,
            t * y * y + c,
            t * y * z - s * x,
            0,
            t * x * z - s * y,
            t * y * z + s * x,
            t * z * z + c,
            0,
            0,
            0,
            0,
            1};
}

KTMtx44& KTMtx44::RotateThis(float ax, float ay, float az) {
    *this = Rotate(ax, ay, az).Mult(*this);
    return *this;
}

KTMtx44& KTMtx44::RotateThis(float x, float y, float z, float angle) {
    *this = Rotate(x, y, z, angle).Mult(*this);
    return *this;
}

// Expects a pure rotation built as Rz * Ry * Rx, whose element (2, 0) is -sin y. The root gives
// cos y without its sign, so y comes back between -90 and 90 degrees, and a larger y returns as a
// different but equivalent set of angles.
void KTMtx44::GetEulerAnglesXYZ(float& x, float& y, float& z) const {
    const float m20 = RowCol(2, 0);
    const float c = std::sqrt(1.0f - m20 * m20);
    y = std::atan2(-m20, c);
    if (IsNearZero(c)) {
        // Gimbal lock: only x + z (or z - x) is defined; take x = 0. With x = 0 the matrix is
        // Rz * Ry, whose element (0, 1) is -sin z and (1, 1) is cos z.
        x = 0.0f;
        z = std::atan2(-RowCol(0, 1), RowCol(1, 1));
    } else {
        x = std::atan2(RowCol(2, 1) / c, RowCol(2, 2) / c);
        z = std::atan2(RowCol(1, 0) / c, RowCol(0, 0) / c);
    }
}

// The same method for Rx * Ry * Rz, where element (0, 2) is sin y.
void KTMtx44::GetEulerAnglesZYX(float& x, float& y, float& z) const {
    const float m02 = RowCol(0, 2);
    const float c = std::sqrt(1.0f - m02 * m02);
    y = std::atan2(m02, c);
    if (IsNearZero(c)) {
        // Here z is the angle fixed at 0, leaving Rx * Ry, whose elements (2, 1) and (1, 1) are
        // sin x and cos x.
        x = std::atan2(RowCol(2, 1), RowCol(1, 1));
        z = 0.0f;
    } else {
        x = std::atan2(-RowCol(1, 2) / c, RowCol(2, 2) / c);
        z = std::atan2(-RowCol(0, 1) / c, RowCol(0, 0) / c);
    }
}

KTMtx44 KTMtx44::LookAt(const KTVec3& eye, const KTVec3& target, const KTVec3& up) {
    // Points from the target back to the eye, so the camera looks down its negative z axis. The
    // eye must differ from the target and up must not be parallel to f, or the cross product gives
    // no right axis.
    const KTVec3 f = (eye - target).Normalize();
    const KTVec3 r = up.Cross(f).Normalize();
    const KTVec3 u = f.Cross(r).Normalize();
    // The last column moves the eye to the origin: from eye (0, 0, 5) looking at the origin with
    // up along y, the target lands at z = -5.
    return {r.x, r.y, r.z, -(r * eye), u.x, u.y, u.z, -(u * eye), f.x, f.y, f.z, -(f * eye), 0, 0, 0, 1};
}

KTMtx44 KTMtx44::LookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ, float upX,
                        float upY, float upZ) {
    return LookAt(KTVec3(eyeX, eyeY, eyeZ), KTVec3(targetX, targetY, targetZ), KTVec3(upX, upY, upZ));
}

KTMtx44 KTMtx44::InvLookAt(const KTVec3& eye, const KTVec3& target, const KTVec3& up) {
    const KTVec3 f = (eye - target).Normalize();
    const KTVec3 r = up.Cross(f).Normalize();
    const KTVec3 u = f.Cross(r).Normalize();
    // The axes are orthonormal, so the inverse rotation is just the transpose: they stand in
    // columns, with the eye as translation.
    return {r.x, u.x, f.x, eye.x, r.y, u.y, f.y, eye.y, r.z, u.z, f.z, eye.z, 0, 0, 0, 1};
}

// Maps view z = -n to depth 0 and z = -f to depth 1; w and h are full extents, so x = w / 2 lands
// on 1.
KTMtx44 KTMtx44::OrthoProj(float w, float h, float n, float f) {
    KTMtx44 r;
    r(0, 0) = 2.0f / w;
    r(1, 1) = 2.0f / h;
    r(2, 2) = 1.0f / (n - f);
    r(2, 3) = n / (n - f);
    r(3, 3) = 1.0f;
    return r;
}

// Differs from OrthoProj in depth only: -n goes to -1 and -f to 1.
KTMtx44 KTMtx44::OrthoProjGL(float w, float h, float n, float f) {
    KTMtx44 r;
    r(0, 0) = 2.0f / w;
    r(1, 1) = 2.0f / h;
    r(2, 2) = -2.0f / (f - n);
    r(2, 3) = -(f + n) / (f - n);
    r(3, 3) = 1.0f;
    return r;
}

KTMtx44 KTMtx44::PerspProj(float fovY, float aspect, float n, float f) {
    // This is the cotangent of half the angle, with fovY in radians; 90 degrees gives 1.
    const float c = std::tan(kPi / 2.0f - fovY / 2.0f);
    KTMtx44 r;
    r(0, 0) = c / aspect;
    r(1, 1) = c;
    r(2, 2) = (n + f) / (n - f);
    r(2, 3) = 2.0f * n * f / (n - f);
    // Makes w equal to -z, so the later divide shrinks things with distance and takes depth from
    // -1 at n to 1 at f.
    r(3, 2) = -1.0f;
    r(3, 3) = 0.0f;
    return r;
}

KTMtx44 KTMtx44::PerspProj(float fovY, float width, float height, float n, float f) {
    return PerspProj(fovY, width / height, n, f);
}

void KTMtx44::Print() const {
    for (int i = 0; i < 16; ++i) {
        std::printf("%8f ", static_cast<double>(m[i]));
        if (i % 4 == 3) std::printf("\n");
    }
}

} // namespace KTZ
