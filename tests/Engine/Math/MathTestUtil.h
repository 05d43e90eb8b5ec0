// Comparison helpers shared by the math tests.
#pragma once

#include <gtest/gtest.h>

#include "Math/KTMtx33.h"
#include "Math/KTMtx44.h"
#include "Math/KTVec2.h"
#include "Math/KTVec3.h"

namespace KTZ::MathTest {

// An absolute tolerance, not a relative one: near 1 it spans many float steps, but from 128
// upwards neighbouring floats lie further apart than this, so such values must match exactly
// unless the caller passes a wider one.
constexpr float kTol = 1e-5f;

// Success needs both differences to pass <=, so a NaN component fails, and so do two equal
// infinities, whose difference is NaN.
inline testing::AssertionResult Near(const KTVec2& a, const KTVec2& b, float tol = kTol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") != (" << b.x << ", " << b.y << ")";
}

inline testing::AssertionResult Near(const KTVec3& a, const KTVec3& b, float tol = kTol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

template <int N>
testing::AssertionResult NearArray(const float* a, const float* b, float tol) {
    // Negating <= rather than writing > makes NaN count as a mismatch. Both pointers must have N
    // floats behind them.
    for (int i = 0; i < N; ++i)
        if (!(std::fabs(a[i] - b[i]) <= tol))
            return testing::AssertionFailure() << "element " << i << ": " << a[i] << " != " << b[i];
    return testing::AssertionSuccess();
}

inline testing::AssertionResult Near(const KTMtx33& a, const KTMtx33& b, float tol = kTol) {
    return NearArray<9>(a.m, b.m, tol);
}

inline testing::AssertionResult Near(const KTMtx44& a, const KTMtx44& b, float tol = kTol) {
    return NearArray<16>(a.m, b.m, tol);
}

} // namespace KTZ::MathTest
