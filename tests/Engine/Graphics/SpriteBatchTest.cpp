// The sprite batch's placement of a sprite: the closed form gives exactly the entries of the world
// matrix the single draw uploads (so batched and single sprites land on the same pixels).
#include <gtest/gtest.h>

#include "Graphics/KTZSpriteBatch.h"
#include "Math/KTMtx44.h"
#include "Math/KTTransform.h"

namespace KTZTest {
namespace {

TEST(SpriteBatch, PlacementEqualsTheWorldMatrixBitForBit) {
    struct Case {
        float x, y, z, sx, sy, angle;
    } cases[] = {
        {0, 0, 0, 1, 1, 0},
        {10.5f, -20.25f, -50.1f, 32, 32, 0},
        {-170.3f, 88.8f, -50.123f, 3.7f, 44.9f, 0.3f},
        {1e4f, -1e4f, -0.1f, 130, 90, -3.2f},
        {5, 5, -75, -16, 8, 1.5707964f}, // mirrored, a quarter turn
        {0.001f, 1e-3f, 0, 1e-3f, 1e5f, 3.1415927f},
        {7, -7, -20, 64, 64, 100.0f},  // many turns
        {-3, 4, -99.9f, 0, 12, -0.7f}, // flat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y << ", " << c.z << " scale " << c.sx << " x " << c.sy
                                          << " angle " << c.angle);
        KTZ::Transform world;
        world.position = KTZ::KTVec3(c.x, c.y, c.z);
        world.scale = KTZ::KTVec2(c.sx, c.sy);
        world.rotationZ = c.angle;
        const KTZ::KTMtx44 m = world.GetMatrix44();
        KTZ::SpriteBatch::Instance placed{};
        KTZ::SpriteBatch::Place(world, placed);
        EXPECT_EQ(placed.axes[0], m.m[0]); // (0, 0)
        EXPECT_EQ(placed.axes[1], m.m[4]); // (1, 0)
        EXPECT_EQ(placed.axes[2], m.m[1]); // (0, 1)
        EXPECT_EQ(placed.axes[3], m.m[5]); // (1, 1)
        EXPECT_EQ(placed.origin[0], m.m[3]);
        EXPECT_EQ(placed.origin[1], m.m[7]);
        EXPECT_EQ(placed.origin[2], m.m[11]);
        // What the shader takes as constants.
        const int zero[] = {2, 6, 8, 9, 12, 13, 14};
        for (int i : zero) EXPECT_EQ(m.m[i], 0.0f) << "entry " << i;
        EXPECT_EQ(m.m[10], 1.0f);
        EXPECT_EQ(m.m[15], 1.0f);
    }
}

} // namespace
} // namespace KTZTest
