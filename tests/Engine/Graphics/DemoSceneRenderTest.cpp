// The demo scene file loads through the scene reader and shows its crates over the tiled ground,
// lit around the lamp.
#include "common/RenderFixture.h"

#include "Core/KTZScene.h"

namespace KTZTest {
namespace {

class RenderDemoScene : public RenderTest {};

TEST_F(RenderDemoScene, CratesStandOnTheGroundAndTheLampLightsThem) {
    Gfx()->lightingEnabled = 1;
    Gfx()->ambientColor = KTZ::KTVec4(0.3f, 0.3f, 0.3f, 1);
    std::string error;
    ASSERT_TRUE(KTZ::GetSystem<KTZ::Scene>()->LoadFile("data/Scenes/Demo.json", true, error)) << error;
    UpdateTransforms();
    RenderFrame();
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
    // The camera shows 1600 x 900 world units in 320 x 180 pixels: 5 units a pixel.
    auto at = [&](float x, float y) { return ReadPixel(int(160 + x / 5), int(90 + y / 5)); };
    const Pixel crate = at(0, -12); // inside the crate at (0, -60), near the lamp
    EXPECT_GT(crate[0], crate[1]);
    EXPECT_GT(crate[1], crate[2]);
    const Pixel farGround = at(700, 400); // grass outside the lamp's reach: ambient only
    EXPECT_GT(farGround[1], farGround[0]);
    EXPECT_LT(farGround[1], 0.3 * 160);
    const Pixel litGround = at(-100, 150); // grass near the lamp
    EXPECT_GT(litGround[1], farGround[1] + 20);
}

} // namespace
} // namespace KTZTest
