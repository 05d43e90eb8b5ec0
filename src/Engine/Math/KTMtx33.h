// 3x3 float matrix for 2D affine transforms. Row-major storage (element (row, col) is
// m[row * 3 + col]); vectors are columns multiplied from the right, translation sits in the
// third column, and A * B applied to a point applies B first.
#pragma once

#include <cstddef>

#include "Math/KTVec2.h"

namespace KTZ {

struct KTMtx33 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // Identity.
    constexpr KTMtx33() = default;
    // Nine elements in row order.
    constexpr KTMtx33(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

    float& operator()(int row, int col) { return m[row * 3 + col]; }
    float operator()(int row, int col) const { return m[row * 3 + col]; }
    bool operator==(const KTMtx33&) const = default;

    // this * b.
    KTMtx33 Concat(const KTMtx33& b) const;
    KTMtx33 operator*(const KTMtx33& b) const { return Concat(b); }
    KTMtx33& operator*=(const KTMtx33& b);

    // The point v transformed, translation included.
    KTVec2 operator*(const KTVec2& v) const { return MultVec(v); }
    KTVec2 MultVec(const KTVec2& v) const;
    // The direction v transformed: scale and rotation only.
    KTVec2 MultVecDir(const KTVec2& v) const;

    void SetIdentity();
    KTMtx33 Transpose() const;
    KTMtx33& TransposeThis();

    static KTMtx33 Identity() { return {}; }
    static KTMtx33 Translate(float x, float y);
    static KTMtx33 Scale(float x, float y);
    // Counter-clockwise rotation by a radians.
    static KTMtx33 RotRad(float a);
    // Counter-clockwise rotation in degrees, converted as deg / 180 * 3.1415927.
    static KTMtx33 RotDeg(float deg);
};

// Free functions write their result into the first argument, which may be one of the inputs.
void KTMtx33Identity(KTMtx33& r);
// r = a * b.
void KTMtx33Concat(KTMtx33& r, const KTMtx33& a, const KTMtx33& b);
void KTMtx33Trans(KTMtx33& r, float x, float y);
// r = m with x added to element (0, 2) and y to element (1, 2).
void KTMtx33TransApply(KTMtx33& r, const KTMtx33& m, float x, float y);
void KTMtx33Scale(KTMtx33& r, float x, float y);
// r = Scale(x, y) * m.
void KTMtx33ScaleApply(KTMtx33& r, const KTMtx33& m, float x, float y);
void KTMtx33Rot(KTMtx33& r, float a);
void KTMtx33RotDeg(KTMtx33& r, float deg);
// r = Rot(a) * m.
void KTMtx33RotApply(KTMtx33& r, const KTMtx33& m, float a);
void KTMtx33RotDegApply(KTMtx33& r, const KTMtx33& m, float deg);
void KTMtx33Transpose(KTMtx33& r, const KTMtx33& m);
float KTMtx33Determinant(const KTMtx33& m);
// Returns the determinant of m. When its square is below 1e-10 the matrix counts as singular:
// 0 is returned and r is left as it was.
float KTMtx33Inverse(KTMtx33& r, const KTMtx33& m);
// Transpose of the inverse; returns the determinant like KTMtx33Inverse and, for a singular m,
// also leaves r as it was.
float KTMtx33InvTranspose(KTMtx33& r, const KTMtx33& m);
// out = m * (v, 1).
void KTMtx33MultVec(KTVec2& out, const KTMtx33& m, const KTVec2& v);
// out = upper-left 2x2 of m times v.
void KTMtx33MultVecSR(KTVec2& out, const KTMtx33& m, const KTVec2& v);
// The same for n vectors; out may be in.
void KTMtx33MultVecArray(KTVec2* out, const KTMtx33& m, const KTVec2* in, std::size_t n);
void KTMtx33MultVecArraySR(KTVec2* out, const KTMtx33& m, const KTVec2* in, std::size_t n);
// Row or column i = (v.x, v.y, 1 if i is 2 else 0).
void KTMtx33SetRow(KTMtx33& m, int i, const KTVec2& v);
void KTMtx33SetCol(KTMtx33& m, int i, const KTVec2& v);
// The first two elements of row or column i.
void KTMtx33GetRow(KTVec2& v, int i, const KTMtx33& m);
void KTMtx33GetCol(KTVec2& v, int i, const KTMtx33& m);

} // namespace KTZ
