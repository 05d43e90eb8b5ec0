/*
 * Checks that a line's normal is its direction turned a quarter turn to the left at unit length,
 * or zero when the line is too short to have a direction.
 */
#include <gtest/gtest.h>

#include "Math/KTGeometry.h"
#include "MathTestUtil.h"

using namespace KTZ;
using KTZ::MathTest::Near;

namespace {

TEST(Line2D, NormalIsLeftOfDirection) {
    EXPECT_TRUE(Near(Line2D(KTVec2(0, 0), KTVec2(5, 0)).GetNormal(), KTVec2(0, 1)));
    EXPECT_TRUE(Near(Line2D(KTVec2(1, 1), KTVec2(1, -3)).GetNormal(), KTVec2(1, 0)));
    // (3, 4) turned left is (-4, 3); divided by its length 5 it gives (-0.8, 0.6).
    EXPECT_TRUE(Near(Line2D(KTVec2(0, 0), KTVec2(3, 4)).GetNormal(), KTVec2(-0.8f, 0.6f)));
}

TEST(Line2D, NormalOfZeroLengthLineIsZero) {
    EXPECT_EQ(Line2D(KTVec2(2, 3), KTVec2(2, 3)).GetNormal(), KTVec2(0, 0));
    // The two points do differ as floats, but a length of about 4e-6 still counts as none.
    EXPECT_EQ(Line2D(KTVec2(2, 3), KTVec2(2 + 4e-6f, 3)).GetNormal(), KTVec2(0, 0));
    EXPECT_EQ(Line2D().GetNormal(), KTVec2(0, 0));
}

} // namespace
