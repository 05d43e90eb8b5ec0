// Scalar helpers of the math library: angles, min/max/clamp/wrap, powers of two and
// the engine's random numbers. Everything works in 32-bit floats.
#pragma once

#include <cmath>
#include <type_traits>

namespace KTZ {

constexpr float kPi = 3.1415927f;
constexpr float kDegToRadFactor = 0.017453292f; // pi / 180 as a float
constexpr float kRadToDegFactor = 57.295776f;   // 180 / pi as a float
// Lengths strictly between -kLengthEpsilon and kLengthEpsilon count as zero.
constexpr float kLengthEpsilon = 1e-5f;
// Largest value RandInt() returns; the random floats divide by it.
constexpr int kRandMax = 32767;

// True when a length (or a scale component) is too small to divide by.
inline bool IsNearZero(float v) { return v > -kLengthEpsilon && v < kLengthEpsilon; }

inline float Sin(float x) { return std::sin(x); }
inline float Cos(float x) { return std::cos(x); }
inline float Tan(float x) { return std::tan(x); }
inline float ASin(float x) { return std::asin(x); }
inline float ACos(float x) { return std::acos(x); }
inline float ATan(float x) { return std::atan(x); }

inline float DegToRad(float x) { return x * kDegToRadFactor; }
inline float RadToDeg(float x) { return x * kRadToDegFactor; }

inline float SinDeg(float x) { return std::sin(x * kDegToRadFactor); }
inline float CosDeg(float x) { return std::cos(x * kDegToRadFactor); }
inline float TanDeg(float x) { return std::tan(x * kDegToRadFactor); }
// The argument is scaled by pi/180 before the inverse function is taken and the
// result stays in radians; callers of the game code rely on exactly this.
inline float ASinDeg(float x) { return std::asin(x * kDegToRadFactor); }
inline float ACosDeg(float x) { return std::acos(x * kDegToRadFactor); }
inline float ATanDeg(float x) { return std::atan(x * kDegToRadFactor); }

inline int Min(int a, int b) { return a < b ? a : b; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
// max(min(x, hi), lo): when lo > hi the result is lo.
inline int Clamp(int x, int lo, int hi) { return Max(Min(x, hi), lo); }
inline float Clamp(float x, float lo, float hi) { return Max(Min(x, hi), lo); }

namespace MathDetail {
// Argument lists that mix floats with other arithmetic types (Clamp(health, 0, 100)) would be
// ambiguous between the int and float overloads; they go to the float version instead.
template <class... T>
concept MixedWithFloat = (std::is_arithmetic_v<T> && ...) && (std::is_floating_point_v<T> || ...) &&
                         !(std::is_same_v<T, float> && ...);
} // namespace MathDetail

template <class A, class B>
requires MathDetail::MixedWithFloat<A, B>
inline float Min(A a, B b) { return Min(static_cast<float>(a), static_cast<float>(b)); }
template <class A, class B>
requires MathDetail::MixedWithFloat<A, B>
inline float Max(A a, B b) { return Max(static_cast<float>(a), static_cast<float>(b)); }
template <class A, class B, class C>
requires MathDetail::MixedWithFloat<A, B, C>
inline float Clamp(A x, B lo, C hi) {
    return Clamp(static_cast<float>(x), static_cast<float>(lo), static_cast<float>(hi));
}

inline bool InRange(float x, float lo, float hi) { return lo <= x && x <= hi; }

// Brings x back into [lo, hi] by at most one period (hi - lo); not a modulo.
inline float Wrap(float x, float lo, float hi) {
    if (x < lo) return x + (hi - lo);
    if (x > hi) return x - (hi - lo);
    return x;
}

// 1 when exactly one bit of n is set, else 0.
inline int IsPowOf2(unsigned n) { return (n != 0 && (n & (n - 1)) == 0) ? 1 : 0; }

// Smallest power of two strictly greater than n; 1 for 0, and 0 once n >= 2^31 (it wraps).
inline unsigned NextPowOf2(unsigned n) {
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

// floor(log2 n) for n >= 1, and 0 for n = 0.
inline unsigned LogBase2(unsigned n) {
    unsigned r = 0;
    while (n >>= 1) ++r;
    return r;
}

// The engine's random source: integers 0..kRandMax from a fixed-seed generator, so every run
// draws the same sequence (the game never seeds it).
int RandInt();
// Restarts the sequence; the program starts as if SeedRand(1) had been called.
void SeedRand(unsigned seed);

// RandInt() / 32767: 0 to 1, both ends included.
float RandFloat01();
// RandInt() / 32767 * (b - a) + a.
float RandFloat(float a, float b);

} // namespace KTZ
