// The demo scene file loads through the scene reader and shows its crates over the tiled ground,
// lit around the lamp; and its whole frame stays the recorded one.
#include "common/RenderFixture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/KTZScene.h"
#include "Graphics/KTZGL.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {
namespace {

class RenderDemoScene : public RenderTest {
protected:
    void LoadDemo() {
        Gfx()->lightingEnabled = 1;
        Gfx()->ambientColor = KTZ::KTVec4(0.3f, 0.3f, 0.3f, 1);
        // The walkers' skeletons (the caption needs a baked font and a language: left out).
        KTZ::GetSystem<KTZ::ResourceManager>()->LoadFolder("data/Spine", false);
        std::string error;
        ASSERT_TRUE(KTZ::GetSystem<KTZ::Scene>()->LoadFile("data/Scenes/Demo.json", true, error)) << error;
        UpdateTransforms();
    }
};

TEST_F(RenderDemoScene, CratesStandOnTheGroundAndTheLampLightsThem) {
    LoadDemo();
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

// The frame pass may change how it draws, never what: the demo scene's frame (ground, crates,
// lamp, walkers) equals, pixel for pixel, the one recorded in the fixture before the opaque
// renderables' alpha test came in, when that test is off. With it on, only pixels under the
// walkers' faint edges change, and only a little: texels below the cutoff no longer blend in (nor
// write depth). KTZ_RECORD_FRAMES=1 writes the fixture anew, with the alpha test off (only when a
// change of the picture is intended).
TEST_F(RenderDemoScene, FrameEqualsTheRecordedOne) {
    const std::string path = std::string(KTZ_SOURCE_DIR) + "/tests/fixtures/graphics/DemoFrame.png";
    LoadDemo();
    auto frame = [&] {
        RenderFrame();
        std::vector<unsigned char> rgba(size_t(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    Gfx()->alphaCutoff = 0.0f;
    const std::vector<unsigned char> withoutAlphaTest = frame();
    Gfx()->alphaCutoff = KTZ::Graphics::kAlphaCutoff;
    const std::vector<unsigned char> withAlphaTest = frame();

    // The file is stored top row first, as an image viewer shows it; GL reads bottom row first.
    if (const char* record = std::getenv("KTZ_RECORD_FRAMES"); record && std::string(record) == "1") {
        stbi_flip_vertically_on_write(1);
        ASSERT_TRUE(stbi_write_png(path.c_str(), kWidth, kHeight, 4, withoutAlphaTest.data(), kWidth * 4));
        stbi_flip_vertically_on_write(0);
        GTEST_SKIP() << "recorded " << path;
    }
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* file = stbi_load(path.c_str(), &w, &h, &channels, 4);
    stbi_set_flip_vertically_on_load(0);
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    const std::vector<unsigned char> recorded(file, file + size_t(w * h * 4));
    stbi_image_free(file);

    // Pixels differing by more than `tolerance` in some channel, the first few reported.
    auto compare = [&](const std::vector<unsigned char>& now, int tolerance) {
        int differing = 0;
        for (size_t i = 0; i < now.size(); i += 4) {
            bool same = true;
            for (size_t c = 0; c < 4; ++c) same = same && std::abs(int(now[i + c]) - int(recorded[i + c])) <= tolerance;
            if (!same && differing++ < 10)
                ADD_FAILURE() << "pixel (" << (i / 4) % kWidth << ", " << (i / 4) / kWidth << "): now (" << int(now[i])
                              << ", " << int(now[i + 1]) << ", " << int(now[i + 2]) << ", " << int(now[i + 3])
                              << "), recorded (" << int(recorded[i]) << ", " << int(recorded[i + 1]) << ", "
                              << int(recorded[i + 2]) << ", " << int(recorded[i + 3]) << ")";
        }
        return differing;
    };
    EXPECT_EQ(compare(withoutAlphaTest, 0), 0) << "without the alpha test";
    EXPECT_EQ(compare(withAlphaTest, 5), 0) << "with the alpha test";
    EXPECT_FALSE(withAlphaTest == withoutAlphaTest) << "the walkers' faint edges are cut";
}

} // namespace
} // namespace KTZTest
