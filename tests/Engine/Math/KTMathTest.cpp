/*
 * Pins the edge behaviour of the scalar math helpers: wrapping, clamping, powers of two, degree
 * conversion and random numbers. Most checks feed literal inputs and compare with worked results,
 * and the wrap and power-of-two tests loop over case tables that print the failing input. The
 * random tests share the generator's global state, so each one reseeds before it draws and does
 * not depend on which test ran earlier.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Math/KTMath.h"

using namespace KTZ;

namespace {

struct WrapCase {
    float x, lo, hi, expected;
};

// At most one period is added or subtracted, so a value further out stays out of range: -3 in [0,
// 1] becomes -2, and 4 becomes 3. The upper bound itself is left alone (1 stays 1). With a period
// of 360, -200 + 360 = 160.
TEST(KTMath, WrapMovesByOnePeriodOnly) {
    const WrapCase cases[] = {
        {-0.5f, 0.0f, 1.0f, 0.5f},  {1.5f, 0.0f, 1.0f, 0.5f},           {-3.0f, 0.0f, 1.0f, -2.0f},
        {4.0f, 0.0f, 1.0f, 3.0f},   {0.0f, 0.0f, 1.0f, 0.0f},           {1.0f, 0.0f, 1.0f, 1.0f},
        {0.25f, 0.0f, 1.0f, 0.25f}, {-200.0f, -180.0f, 180.0f, 160.0f},
    };
    for (const WrapCase& c : cases)
        EXPECT_FLOAT_EQ(Wrap(c.x, c.lo, c.hi), c.expected) << "Wrap(" << c.x << ", " << c.lo << ", " << c.hi << ")";
}

TEST(KTMath, ClampLetsLowBoundWinWhenBoundsCross) {
    // Crossed bounds show which limit is applied last: min(5, 0) = 0, then max(0, 10) = 10.
    // Applying the low bound first would give 0.
    EXPECT_EQ(Clamp(5, 10, 0), 10);
    EXPECT_FLOAT_EQ(Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(Clamp(-3, 0, 7), 0);
    EXPECT_EQ(Clamp(9, 0, 7), 7);
    EXPECT_EQ(Clamp(4, 0, 7), 4);
    EXPECT_FLOAT_EQ(Clamp(0.5f, 0.0f, 1.0f), 0.5f);
}

TEST(KTMath, MixedArgumentTypesUseTheFloatVersion) {
    // A float with int bounds must neither be ambiguous nor truncate to int.
    EXPECT_FLOAT_EQ(Clamp(0.5f, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(Min(2.5f, 3), 2.5f);
    EXPECT_FLOAT_EQ(Max(1, 0.75), 1.0f);
    EXPECT_FLOAT_EQ(Max(0.5, 0.75), 0.75f);
    EXPECT_EQ(Min(2, 3), 2);
}

TEST(KTMath, InRangeIncludesBothEnds) {
    EXPECT_TRUE(InRange(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(InRange(1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(InRange(1.0001f, 0.0f, 1.0f));
    EXPECT_FALSE(InRange(-0.0001f, 0.0f, 1.0f));
    // Reversed bounds describe an empty range, since 0.5 is not >= 1.
    EXPECT_FALSE(InRange(0.5f, 1.0f, 0.0f));
}

// One row of expectations for n. The next power is strictly greater than n (4 gives 8, not 4) and
// the logarithm rounds down (1000 gives 9). Zero has no logarithm, and the table fixes its result
// at 0.
struct PowCase {
    unsigned n;
    int isPow;
    unsigned next;
    unsigned log2;
};

TEST(KTMath, PowersOfTwo) {
    const PowCase cases[] = {
        {0u, 0, 1u, 0u},           {1u, 1, 2u, 0u},
        {2u, 1, 4u, 1u},           {3u, 0, 4u, 1u},
        {4u, 1, 8u, 2u},           {5u, 0, 8u, 2u},
        {8u, 1, 16u, 3u},          {16u, 1, 32u, 4u},
        {1000u, 0, 1024u, 9u},     {0x7FFFFFFFu, 0, 0x80000000u, 30u},
        {0x80000000u, 1, 0u, 31u}, // wraps
        {0xFFFFFFFFu, 0, 0u, 31u},
    };
    for (const PowCase& c : cases) {
        EXPECT_EQ(IsPowOf2(c.n), c.isPow) << "IsPowOf2(" << c.n << ")";
        EXPECT_EQ(NextPowOf2(c.n), c.next) << "NextPowOf2(" << c.n << ")";
        EXPECT_EQ(LogBase2(c.n), c.log2) << "LogBase2(" << c.n << ")";
    }
}

TEST(KTMath, DegreeConversionUsesTheFloatConstants) {
    // Exact comparison, so a constant that differs in its last bit fails. The trigonometric checks
    // below allow 1e-6 because the converted angle is already rounded.
    EXPECT_EQ(DegToRad(1.0f), 0.017453292f);
    EXPECT_EQ(RadToDeg(1.0f), 57.295776f);
    EXPECT_EQ(DegToRad(90.0f), 90.0f * 0.017453292f);
    EXPECT_NEAR(SinDeg(90.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(CosDeg(180.0f), -1.0f, 1e-6f);
    EXPECT_NEAR(TanDeg(45.0f), 1.0f, 1e-6f);
}

TEST(KTMath, InverseDegreeFunctionsScaleTheArgument) {
    // The argument, not the result, is converted: ASinDeg(x) = asin(x * pi / 180), in radians.
    EXPECT_FLOAT_EQ(ASinDeg(30.0f), std::asin(30.0f * 0.017453292f));
    EXPECT_FLOAT_EQ(ACosDeg(30.0f), std::acos(30.0f * 0.017453292f));
    EXPECT_FLOAT_EQ(ATanDeg(30.0f), std::atan(30.0f * 0.017453292f));
    EXPECT_FLOAT_EQ(ASin(1.0f), 1.5707964f);
    EXPECT_FLOAT_EQ(ATan(1.0f), 0.7853982f);
}

TEST(KTMath, RandomNumbersStayInRangeAndRepeatAfterReseed) {
    SeedRand(1);
    float first[32];
    // Without this flag a generator stuck on one value would pass both the range checks and the
    // repeat check.
    bool sawDifferent = false;
    for (float& f : first) {
        f = RandFloat01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 1.0f);
        if (f != first[0]) sawDifferent = true;
    }
    EXPECT_TRUE(sawDifferent);

    SeedRand(1);
    for (float f : first) EXPECT_EQ(RandFloat01(), f);

    for (int i = 0; i < 10000; ++i) {
        // ASSERT leaves the test at the first bad draw instead of reporting up to 10000 failures.
        const int r = RandInt();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
        const float v = RandFloat(-5.0f, 3.0f);
        ASSERT_GE(v, -5.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST(KTMath, RandFloatMapsTheDrawnIntegerLinearly) {
    // Reseeding with the same value makes each call consume the same integer r, which exposes the
    // mapping: r = 0 gives 2 and r = 32767 gives 6.
    SeedRand(77);
    const int r = RandInt();
    SeedRand(77);
    EXPECT_FLOAT_EQ(RandFloat(2.0f, 6.0f), static_cast<float>(r / 32767.0 * 4.0 + 2.0));
    SeedRand(77);
    EXPECT_FLOAT_EQ(RandFloat01(), static_cast<float>(r / 32767.0));
}

} // namespace
