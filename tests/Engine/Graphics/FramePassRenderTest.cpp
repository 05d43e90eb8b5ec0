// The frame pass read back from the window: where sprites land, which covers which, cameras,
// viewports, the default-texture rule, the light map and debug lines. Every expected value follows
// from the placement rules (bottom-anchored quad, one world unit per pixel with the helper cameras,
// the depth and blending rules), never from an earlier rendering.
#include "common/RenderFixture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Core/KTZScene.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {
namespace {

using KTZ::KTVec4;

const Pixel kClear{0, 0, 0, 0};
const Pixel kRed{255, 0, 0, 255};
const Pixel kGreen{0, 255, 0, 255};
const Pixel kBlue{0, 0, 255, 255};

class RenderFramePass : public RenderTest {
protected:
    // A texture resource under `key` with these w x h RGBA texels (bottom row first), filtered to
    // the nearest texel so that its texels stay sharp on screen.
    KTZ::TResource<KTZ::Texture>* NearestTexture(const std::string& key, int w, int h, std::vector<uint8_t> texels) {
        auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>(key);
        auto* texture = new KTZ::Texture();
        texture->SetPixels(w, h, std::move(texels));
        glBindTexture(GL_TEXTURE_2D, texture->glName);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        KTZ::GLState::Invalidate();
        resource->SetRaw(texture, true);
        return resource;
    }
};

TEST_F(RenderFramePass, WithoutCameraOnlyTheClearHappens) {
    KTZ::Space* space = AddSpace();
    AddSprite(space, 0, 0, 100, 100, KTVec4(1, 0, 0, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 50), kClear));
    EXPECT_TRUE(Near(ReadPixel(0, 0), kClear));
}

// A sprite of scale (40, 30) at (10, 20) stands on its position: x 10 +- 20, y 20 .. 50.
TEST_F(RenderFramePass, SpriteCoversTheRectangleItsTransformGives) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    AddSprite(space, 10, 20, 40, 30, KTVec4(1, 0, 0, 1));
    RenderFrame();
    struct Probe {
        float x, y;
        bool covered;
    } probes[] = {
        {10, 35, true},  {-9, 21, true},  {29, 49, true},   {-9, 49, true},  {29, 21, true},
        {10, 18, false}, {10, 52, false}, {-12, 35, false}, {32, 35, false}, {10, 5, false},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(WorldPixel(p.x, p.y), p.covered ? kRed : kClear)) << "at " << p.x << ", " << p.y;
}

TEST_F(RenderFramePass, CameraPositionMovesTheView) {
    KTZ::Space* space = AddSpace();
    AddCamera(space, 100, 0);
    AddSprite(space, 100, 0, 20, 20, KTVec4(0, 1, 0, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 10), kGreen));
    EXPECT_TRUE(Near(WorldPixel(-100, 10), kClear));
}

// Lower on screen is nearer: whichever registers first, the lower sprite covers the overlap.
TEST_F(RenderFramePass, LowerSpriteCoversHigherWhateverTheOrder) {
    for (bool lowerFirst : {true, false}) {
        SCOPED_TRACE(lowerFirst ? "lower registered first" : "lower registered last");
        KTZ::Space* space = AddSpace(lowerFirst ? "A" : "B");
        AddCamera(space);
        if (lowerFirst) AddSprite(space, 0, 0, 40, 40, KTVec4(1, 0, 0, 1));
        AddSprite(space, 0, 20, 40, 40, KTVec4(0, 0, 1, 1));
        if (!lowerFirst) AddSprite(space, 0, 0, 40, 40, KTVec4(1, 0, 0, 1));
        RenderFrame();
        EXPECT_TRUE(Near(WorldPixel(0, 30), kRed));  // the overlap
        EXPECT_TRUE(Near(WorldPixel(0, 50), kBlue)); // only the higher one
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    }
}

TEST_F(RenderFramePass, AutomaticDepthFollowsHeightOnScreen) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    KTZ::Renderable* a = AddSprite(space, 0, 0, 10, 10, KTVec4(1, 0, 0, 1));
    KTZ::Renderable* b = AddSprite(space, 0, 10, 10, 10, KTVec4(1, 0, 0, 1));
    RenderFrame();
    EXPECT_NEAR(a->transform->world.position.z, -50.1f, 1e-4f);
    EXPECT_NEAR(b->transform->world.position.z, -50.15f, 1e-4f);
}

// A translucent sprite registered before an opaque one that lies behind it still blends over it:
// translucent renderables are drawn after the opaque ones of the camera.
TEST_F(RenderFramePass, TranslucentBlendsOverOpaque) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    AddSprite(space, 0, 0, 40, 40, KTVec4(0, 1, 0, 0.5f), true);
    AddSprite(space, 0, 20, 40, 40, KTVec4(1, 0, 0, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 30), Pixel{128, 128, 0, 191}, 4)); // half green over red
    // Alpha blends like colour: 0.5 x 0.5 over 0 gives 0.25.
    EXPECT_TRUE(Near(WorldPixel(0, 10), Pixel{0, 128, 0, 64}, 4)); // half green over the clear
}

TEST_F(RenderFramePass, CamerasDrawIntoTheirViewports) {
    KTZ::Space* left = AddSpace("Left");
    KTZ::Space* right = AddSpace("Right");
    KTZ::Camera* a = AddCamera(left);
    a->viewport[2] = 0.5f;
    KTZ::Camera* b = AddCamera(right);
    b->viewport[0] = 0.5f;
    b->viewportClear = true;
    b->viewportColor = KTVec4(0, 0, 1, 1);
    AddSprite(left, 0, -50, 1000, 100, KTVec4(1, 0, 0, 1));
    AddSprite(right, 0, -50, 1000, 10, KTVec4(0, 1, 0, 1));
    RenderFrame();
    // Each camera shows 320 x 180 world units squeezed into its half of the window.
    EXPECT_TRUE(Near(ReadPixel(40, 90), kRed));
    EXPECT_TRUE(Near(ReadPixel(120, 170), kClear));
    EXPECT_TRUE(Near(ReadPixel(240, 45), kGreen));
    EXPECT_TRUE(Near(ReadPixel(240, 150), kBlue));
}

TEST_F(RenderFramePass, HigherDrawOrderDrawsLaterAndEqualOrdersKeepRegistration) {
    struct Case {
        int firstOrder, secondOrder;
        Pixel expected;
    } cases[] = {
        {0, 0, kGreen}, // equal: the second registered draws last
        {5, 0, kRed},   // the first has the higher order
        {0, 5, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstOrder << " then " << c.secondOrder);
        KTZ::Space* s1 = AddSpace("One");
        KTZ::Space* s2 = AddSpace("Two");
        KTZ::Camera* first = AddCamera(s1, 0, 0, c.firstOrder);
        first->viewportClear = true;
        first->viewportColor = KTVec4(1, 0, 0, 1);
        KTZ::Camera* second = AddCamera(s2, 0, 0, c.secondOrder);
        second->viewportClear = true;
        second->viewportColor = KTVec4(0, 1, 0, 1);
        RenderFrame();
        EXPECT_TRUE(Near(ReadPixel(160, 90), c.expected));
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    }
}

TEST_F(RenderFramePass, DisabledCameraDrawsNothing) {
    KTZ::Space* space = AddSpace();
    KTZ::Camera* camera = AddCamera(space);
    camera->viewportClear = true;
    camera->viewportColor = KTVec4(0, 0, 1, 1);
    AddSprite(space, 0, 0, 40, 40, KTVec4(1, 0, 0, 1));
    camera->enabled = false;
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 20), kClear));
    EXPECT_TRUE(Near(WorldPixel(100, 60), kClear));
}

// The transparent part of an opaque sprite writes no depth: a sprite behind it, drawn after it,
// shows through there (it used to leave a hole of the clear colour), alone or batched.
TEST_F(RenderFramePass, SpriteBehindShowsThroughTheTransparentPartOfAnOpaqueOne) {
    // 2 x 1: the left texel fully transparent, the right one opaque white.
    auto* resource = NearestTexture("HalfClear.png", 2, 1, {255, 255, 255, 0, 255, 255, 255, 255});
    for (bool batching : {false, true}) {
        SCOPED_TRACE(batching ? "batched" : "one draw each");
        Gfx()->batching = batching;
        KTZ::Space* space = AddSpace(batching ? "Batched" : "Alone");
        AddCamera(space);
        // Registered first and lower on screen, so drawn first and nearer.
        KTZ::Renderable* front = AddSprite(space, 0, 0, 40, 40, KTVec4(1, 0, 0, 1));
        front->texture = resource;
        AddSprite(space, 0, 10, 40, 40, KTVec4(0, 1, 0, 1));
        RenderFrame();
        EXPECT_TRUE(Near(WorldPixel(-10, 30), kGreen)); // behind the transparent half
        EXPECT_TRUE(Near(WorldPixel(10, 30), kRed));    // the opaque half covers it
        EXPECT_TRUE(Near(WorldPixel(-10, 5), kClear));  // nothing behind the transparent half
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    }
}

// A sprite showing the texture named "Default" (what a renderable without texture gets) is not
// drawn; the same image under another name is.
TEST_F(RenderFramePass, DefaultTextureIsNotDrawn) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    KTZ::GameObject* bare = AddObject(space, -50, 0, 40, 40);
    KTZ::Renderable* withoutTexture = bare->AddComp<KTZ::Renderable>();
    Create(bare);
    ASSERT_NE(withoutTexture->texture, nullptr);
    EXPECT_EQ(withoutTexture->texture->name, "Default.png");

    KTZ::Renderable* renamed = AddSprite(space, 50, 0, 40, 40, KTVec4(1, 1, 1, 1));
    auto* copy = KTZ::GetSystem<KTZ::ResourceManager>()->Load("data/Images/Default.png", false, false);
    ASSERT_NE(copy, nullptr);
    renamed->texture = SolidTexture("NotDefault.png", KTVec4(1, 1, 1, 1));

    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(-50, 20), kClear));
    EXPECT_TRUE(Near(WorldPixel(50, 20), Pixel{255, 255, 255, 255}));
}

TEST_F(RenderFramePass, HiddenAndDisabledRenderablesAreNotDrawn) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    KTZ::Renderable* hidden = AddSprite(space, -50, 0, 40, 40, KTVec4(1, 0, 0, 1));
    hidden->hide = true;
    KTZ::Renderable* disabled = AddSprite(space, 50, 0, 40, 40, KTVec4(1, 0, 0, 1));
    disabled->enabled = false;
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(-50, 20), kClear));
    EXPECT_TRUE(Near(WorldPixel(50, 20), kClear));
}

// Texture rows are stored bottom row first: the top of the image file is the top of the sprite.
TEST_F(RenderFramePass, TextureTopRowIsTheSpriteTop) {
    auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>("TopRed.png");
    auto* texture = new KTZ::Texture();
    // Bottom row first: rows 0-3 blue, rows 4-7 red.
    std::vector<uint8_t> rows;
    for (int row = 0; row < 8; ++row)
        for (uint8_t v : {uint8_t(row < 4 ? 0 : 255), uint8_t(0), uint8_t(row < 4 ? 255 : 0), uint8_t(255)})
            rows.push_back(v);
    texture->SetPixels(1, 8, rows);
    resource->SetRaw(texture, true);
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    KTZ::Renderable* sprite = AddSprite(space, 0, 0, 40, 80, KTVec4(1, 1, 1, 1));
    sprite->texture = resource;
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 60), kRed, 8));
    EXPECT_TRUE(Near(WorldPixel(0, 20), kBlue, 8));
}

TEST_F(RenderFramePass, RepeatTilesTheTexture) {
    // 2 x 1: left texel red, right texel green; nearest filtering keeps the halves sharp.
    auto* resource = NearestTexture("Stripes.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    // 8 world units wide and a 2-texel texture: four tiles of 2 units, each red then green.
    KTZ::Renderable* sprite = AddSprite(space, 0, 0, 80, 10, KTVec4(1, 1, 1, 1));
    sprite->texture = resource;
    sprite->repeatTexture = true;
    sprite->transform->local.scale = KTZ::KTVec2(80, 10);
    // scale 80 / width 2 = 40 repeats, so each tile is 2 units: one red pixel, one green pixel.
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(-40, 5), kRed, 8));
    EXPECT_TRUE(Near(WorldPixel(-39, 5), kGreen, 8));
    EXPECT_TRUE(Near(WorldPixel(-38, 5), kRed, 8));
}

TEST_F(RenderFramePass, LightMapDarkensToAmbientAndBrightensAroundALight) {
    Gfx()->lightingEnabled = 1;
    Gfx()->ambientColor = KTVec4(0.2f, 0.2f, 0.2f, 1);
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    AddSprite(space, 0, -90, 320, 180, KTVec4(1, 1, 1, 1));
    // Anchored below the background, so nearer than it.
    KTZ::Renderable* unlit = AddSprite(space, 140, -95, 20, 20, KTVec4(1, 1, 1, 1));
    unlit->lightingEnabled = false;
    AddLight(space, -80, 0, 100, KTVec4(1, 1, 1, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(60, 40), Pixel{51, 51, 51, 255}, 3));    // far from the light: ambient
    EXPECT_TRUE(Near(WorldPixel(-80, 0), Pixel{255, 255, 255, 255}, 6)); // the light's centre
    const Pixel halfway = WorldPixel(-80 + 25, 0);                       // half the radius out
    EXPECT_GT(halfway[0], 60);
    EXPECT_LT(halfway[0], 250);
    EXPECT_TRUE(Near(WorldPixel(140, -85), Pixel{255, 255, 255, 255})); // not lit: unchanged
}

TEST_F(RenderFramePass, SpaceWithoutLightingIsNotLit) {
    Gfx()->lightingEnabled = 1;
    Gfx()->ambientColor = KTVec4(0.2f, 0.2f, 0.2f, 1);
    KTZ::Space* space = AddSpace();
    space->lightingEnabled = false;
    AddCamera(space);
    AddSprite(space, 0, -50, 100, 100, KTVec4(1, 1, 1, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 0), Pixel{255, 255, 255, 255}));
}

TEST_F(RenderFramePass, LightMapFollowsTheWindowSizeOnlyWhileLightingIsOn) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    RenderFrame();
    KTZ::Window* window = KTZ::GetSystem<KTZ::Window>();
    window->width = 200;
    window->height = 100;
    RenderFrame();
    ASSERT_NE(Gfx()->GetLightMapTexture(), nullptr);
    EXPECT_EQ(Gfx()->GetLightMapTexture()->width, kWidth); // lighting off: kept
    Gfx()->lightingEnabled = 1;
    window->width = 160;
    window->height = 90;
    RenderFrame();
    EXPECT_EQ(Gfx()->GetLightMapTexture()->width, 160);
    EXPECT_EQ(Gfx()->GetLightMapTexture()->height, 90);
    window->SetSize(kWidth, kHeight);
}

TEST_F(RenderFramePass, DebugLinesAreDrawnByTheCameraThenForgotten) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    Gfx()->DrawLine(KTZ::KTVec2(-100, 10.5f), KTZ::KTVec2(100, 10.5f), KTVec4(1, 1, 0, 1));
    Gfx()->DrawRect(0.5f, -40, 60, 40, KTVec4(0, 1, 1, 1));
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 10.5f), Pixel{255, 255, 0, 255}));
    EXPECT_TRUE(Near(WorldPixel(0, 15), kClear));
    EXPECT_TRUE(Near(WorldPixel(-29.5f, -40), Pixel{0, 255, 255, 255}, 3)); // left edge
    EXPECT_TRUE(Near(WorldPixel(0, -40), kClear));                          // inside the outline
    EXPECT_EQ(Gfx()->lineCount, 0u);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 10.5f), kClear));
}

// 2048 segments fill the 4096 vertices; the next one is dropped.
TEST_F(RenderFramePass, DebugLinesBeyond4096VerticesAreDropped) {
    KTZ::Space* space = AddSpace();
    AddCamera(space);
    for (int i = 0; i < 2048; ++i)
        Gfx()->DrawLine(KTZ::KTVec2(-150, -80.5f), KTZ::KTVec2(-100, -80.5f), KTVec4(1, 0, 0, 1));
    Gfx()->DrawLine(KTZ::KTVec2(-100, 30.5f), KTZ::KTVec2(100, 30.5f), KTVec4(0, 1, 0, 1));
    EXPECT_EQ(Gfx()->lineCount, 4096u);
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(-120, -80.5f), kRed));
    EXPECT_TRUE(Near(WorldPixel(0, 30.5f), kClear));
}

} // namespace
} // namespace KTZTest
