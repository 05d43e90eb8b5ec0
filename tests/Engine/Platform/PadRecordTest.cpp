/*
 * Checks the conversion of signed 16-bit pad axes to trigger bytes and upward stick values, mostly
 * at the range ends.
 */
#include <gtest/gtest.h>

#include "Platform/KTZPadRecord.h"

using namespace KTZ;

TEST(PadRecord, TriggersScaleToAByte) {
    struct Case {
        int16_t axis;
        int byte;
    };
    // Truncating axis * 255 / 32767 would turn 16384 into 127 and 128 into 0.
    const Case cases[] = {{0, 0}, {32767, 255}, {-1, 0}, {-32768, 0}, {16384, 128}, {128, 1}};
    for (const Case& c : cases) EXPECT_EQ(TriggerByteFromAxis(c.axis), c.byte) << c.axis;
}

TEST(PadRecord, StickYPointsUpAndStaysInRange) {
    struct Case {
        int16_t axis;
        int16_t up;
    };
    // Negating -32768 gives 32768, which int16_t cannot hold, hence 32767.
    const Case cases[] = {{0, 0}, {32767, -32767}, {-32768, 32767}, {-100, 100}, {100, -100}};
    for (const Case& c : cases) EXPECT_EQ(UpwardStickAxis(c.axis), c.up) << c.axis;
}
