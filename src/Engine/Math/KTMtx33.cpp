/*
 * Implements the 2D affine matrix, with the arithmetic in the free functions and the members as
 * thin wrappers that pass a local result or the matrix itself. Each Apply function puts its new
 * transform on the left, so it acts after whatever m already does. Results may overwrite inputs,
 * which is why the functions finish reading, or copy, before they write.
 */
#include "Math/KTMtx33.h"

namespace KTZ {

// ---- members ----------------------------------------------------------------------------

KTMtx33 KTMtx33::Concat(const KTMtx33& b) const {
    KTMtx33 r;
    KTMtx33Concat(r, *this, b);
    return r;
}

KTMtx33& KTMtx33::operator*=(const KTMtx33& b) {
    // Uses one matrix as both result and left factor, which relies on the temporary inside
    // KTMtx33Concat.
    KTMtx33Concat(*this, *this, b);
    return *this;
}

KTVec2 KTMtx33::MultVec(const KTVec2& v) const {
    KTVec2 r;
    KTMtx33MultVec(r, *this, v);
    return r;
}

KTVec2 KTMtx33::MultVecDir(const KTVec2& v) const {
    KTVec2 r;
    KTMtx33MultVecSR(r, *this, v);
    return r;
}

void KTMtx33::SetIdentity() { KTMtx33Identity(*this); }

KTMtx33 KTMtx33::Transpose() const {
    KTMtx33 r;
    KTMtx33Transpose(r, *this);
    return r;
}

KTMtx33& KTMtx33::TransposeThis() {
    KTMtx33Transpose(*this, *this);
    return *this;
}

KTMtx33 KTMtx33::Translate(float x, float y) {
    KTMtx33 r;
    KTMtx33Trans(r, x, y);
    return r;
}

KTMtx33 KTMtx33::Scale(float x, float y) {
    KTMtx33 r;
    KTMtx33Scale(r, x, y);
    return r;
}

KTMtx33 KTMtx33::RotRad(float a) {
    KTMtx33 r;
    KTMtx33Rot(r, a);
    return r;
}

KTMtx33 KTMtx33::RotDeg(float deg) {
    // This member keeps its own conversion (divide, then multiply by pi) rather than
    // DegToRad; the two differ in the last bit for some angles.
    KTMtx33 r;
    KTMtx33Rot(r, deg / 180.0f * kPi);
    return r;
}

// ---- free functions ---------------------------------------------------------------------

void KTMtx33Identity(KTMtx33& r) { r = KTMtx33(1, 0, 0, 0, 1, 0, 0, 0, 1); }

void KTMtx33Concat(KTMtx33& r, const KTMtx33& a, const KTMtx33& b) {
    // Computed into a temporary so that r may be a or b.
    KTMtx33 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t.m[i * 3 + j] =
                a.m[i * 3 + 0] * b.m[0 * 3 + j] + a.m[i * 3 + 1] * b.m[1 * 3 + j] + a.m[i * 3 + 2] * b.m[2 * 3 + j];
    r = t;
}

void KTMtx33Trans(KTMtx33& r, float x, float y) { r = KTMtx33(1, 0, x, 0, 1, y, 0, 0, 1); }

// Equals Translate(x, y) * m as long as the third row of m is (0, 0, 1), without a full product.
void KTMtx33TransApply(KTMtx33& r, const KTMtx33& m, float x, float y) {
    r = m;
    r.m[2] += x;
    r.m[5] += y;
}

void KTMtx33Scale(KTMtx33& r, float x, float y) { r = KTMtx33(x, 0, 0, 0, y, 0, 0, 0, 1); }

void KTMtx33ScaleApply(KTMtx33& r, const KTMtx33& m, float x, float y) {
    r = m;
    // Whole rows are scaled, translation included: with x = 2, a translation of 5 in x becomes 10.
    for (int j = 0; j < 3; ++j) {
        r.m[j] *= x;
        r.m[3 + j] *= y;
    }
}

// At a quarter turn c is about 0 and s is 1, so (1, 0) goes to (0, 1).
void KTMtx33Rot(KTMtx33& r, float a) {
    const float c = std::cos(a);
    const float s = std::sin(a);
    r = KTMtx33(c, -s, 0, s, c, 0, 0, 0, 1);
}

void KTMtx33RotDeg(KTMtx33& r, float deg) { KTMtx33Rot(r, DegToRad(deg)); }

void KTMtx33RotApply(KTMtx33& r, const KTMtx33& m, float a) {
    KTMtx33 rot;
    KTMtx33Rot(rot, a);
    // With rot on the left the translation of m turns as well, so the result rotates about the
    // origin and not about the object's own position.
    KTMtx33Concat(r, rot, m);
}

void KTMtx33RotDegApply(KTMtx33& r, const KTMtx33& m, float deg) { KTMtx33RotApply(r, m, DegToRad(deg)); }

void KTMtx33Transpose(KTMtx33& r, const KTMtx33& m) {
    // The full copy is built before r is assigned; TransposeThis and KTMtx33InvTranspose pass the
    // same matrix twice.
    const KTMtx33 t(m.m[0], m.m[3], m.m[6], m.m[1], m.m[4], m.m[7], m.m[2], m.m[5], m.m[8]);
    r = t;
}

float KTMtx33Determinant(const KTMtx33& m) {
    const float a = m.m[0], b = m.m[1], c = m.m[2];
    const float d = m.m[3], e = m.m[4], f = m.m[5];
    const float g = m.m[6], h = m.m[7], i = m.m[8];
    // Expansion along the first row; the bracketed factors are the P, Q and R of KTMtx33Inverse.
    return a * (e * i - f * h) + b * (f * g - d * i) + c * (d * h - e * g);
}

float KTMtx33Inverse(KTMtx33& r, const KTMtx33& m) {
    // Everything is read from m before r is written, so r may be m.
    const float a = m.m[0], b = m.m[1], c = m.m[2];
    const float d = m.m[3], e = m.m[4], f = m.m[5];
    const float g = m.m[6], h = m.m[7], i = m.m[8];
    // Cofactors of the first row. They give the determinant here and, divided by it, the first
    // column of the inverse.
    const float P = e * i - f * h;
    const float Q = f * g - d * i;
    const float R = d * h - e * g;
    const float det = a * P + b * Q + c * R;
    // The cut-off is a determinant of about 1e-5 in size, of either sign. A uniform scale of 0.003
    // has determinant 9e-6 and is refused; 0.004 has 1.6e-5 and is inverted.
    if (det * det < 1e-10f) return 0.0f;
    r = KTMtx33(P / det, (c * h - b * i) / det, (b * f - c * e) / det, Q / det, (a * i - c * g) / det,
                (c * d - a * f) / det, R / det, (b * g - a * h) / det, (a * e - b * d) / det);
    return det;
}

float KTMtx33InvTranspose(KTMtx33& r, const KTMtx33& m) {
    const float det = KTMtx33Inverse(r, m);
    // A zero return means r was not written, so transposing it then would alter the caller's old
    // matrix.
    if (det != 0.0f) KTMtx33Transpose(r, r);
    return det;
}

void KTMtx33MultVec(KTVec2& out, const KTMtx33& m, const KTVec2& v) {
    // Both components are copied first because out may be v; otherwise the second line would use
    // the new x.
    const float x = v.x, y = v.y;
    out.x = m.m[0] * x + m.m[1] * y + m.m[2];
    out.y = m.m[3] * x + m.m[4] * y + m.m[5];
}

void KTMtx33MultVecSR(KTVec2& out, const KTMtx33& m, const KTVec2& v) {
    const float x = v.x, y = v.y;
    out.x = m.m[0] * x + m.m[1] * y;
    out.y = m.m[3] * x + m.m[4] * y;
}

void KTMtx33MultVecArray(KTVec2* out, const KTMtx33& m, const KTVec2* in, std::size_t n) {
    // Each element depends only on its own input, so working in place is fine, but arrays that
    // overlap at an offset would read values already changed.
    for (std::size_t k = 0; k < n; ++k) KTMtx33MultVec(out[k], m, in[k]);
}

void KTMtx33MultVecArraySR(KTVec2* out, const KTMtx33& m, const KTVec2* in, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) KTMtx33MultVecSR(out[k], m, in[k]);
}

// The third element is overwritten too: setting row 0 or 1 clears that row's translation.
void KTMtx33SetRow(KTMtx33& m, int i, const KTVec2& v) {
    m.m[i * 3 + 0] = v.x;
    m.m[i * 3 + 1] = v.y;
    m.m[i * 3 + 2] = (i == 2) ? 1.0f : 0.0f;
}

// Column 2 takes v as the translation and gets the 1 that an affine matrix needs in its corner.
void KTMtx33SetCol(KTMtx33& m, int i, const KTVec2& v) {
    m.m[0 * 3 + i] = v.x;
    m.m[1 * 3 + i] = v.y;
    m.m[2 * 3 + i] = (i == 2) ? 1.0f : 0.0f;
}

void KTMtx33GetRow(KTVec2& v, int i, const KTMtx33& m) { v = KTVec2(m.m[i * 3 + 0], m.m[i * 3 + 1]); }

void KTMtx33GetCol(KTVec2& v, int i, const KTMtx33& m) { v = KTVec2(m.m[0 * 3 + i], m.m[1 * 3 + i]); }

} // namespace KTZ
