// RenderFixture.h
// Render tests: one SDL window for the whole test run, a fresh engine (systems, GL context,
// resources) for every test, the engine's own default assets imported from data/, and helpers to
// build sprites, lights and cameras in code and to read pixels of the back buffer before the swap.
// A test is skipped only when no GL context can be created at all.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Core/KTZGameObject.h"
#include "Core/KTZSpace.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZLightComp.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "Math/KTVec4.h"
#include "Resources/KTZResource.h"
#include "common/ReportTrap.h"

namespace KTZ {
class Texture;
}

namespace KTZTest {

using Pixel = std::array<int, 4>; // RGBA, 0..255

class RenderTest : public ::testing::Test {
protected:
    // Window client size in pixels; the helpers' cameras show exactly this many world units, so
    // one world unit is one pixel and world (0, 0) is the window centre.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    void SetUp() override;
    void TearDown() override;

    KTZ::Graphics* Gfx() const;
    KTZ::Space* AddSpace(const std::string& name = "Main");
    // An object with a TransformComp at (x, y) with the given scale.
    KTZ::GameObject* AddObject(KTZ::Space* space, float x, float y, float sx = 1, float sy = 1);
    // A sprite: Renderable with a texture (a 4 x 4 texture of `texel`) and a modulation colour.
    KTZ::Renderable* AddSprite(KTZ::Space* space, float x, float y, float sx, float sy, const KTZ::KTVec4& color,
                               bool translucent = false);
    KTZ::LightComp* AddLight(KTZ::Space* space, float x, float y, float size, const KTZ::KTVec4& color);
    // A camera at (x, y) showing kWidth x kHeight world units.
    KTZ::Camera* AddCamera(KTZ::Space* space, float x = 0, float y = 0, int drawOrder = 0);
    // Runs OnCreate (components register) and the transform pass of every space.
    void Create(KTZ::GameObject* object);
    void UpdateTransforms();
    // A texture resource under `key` holding a w x h image of one colour (not from a file).
    KTZ::TResource<KTZ::Texture>* SolidTexture(const std::string& key, const KTZ::KTVec4& color, int w = 4, int h = 4);

    // Renders one frame (Graphics.Render) and reads the pixel at window coordinates (x, y) from
    // the lower left; ReadPixel alone reads what is drawn now.
    void RenderFrame();
    Pixel ReadPixel(int x, int y) const;
    // The pixel under world point (x, y) seen by a helper camera at the origin.
    Pixel WorldPixel(float x, float y) const;

    ReportTrap reports;
};

// Colour comparison with a tolerance for the rasteriser's rounding.
::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance = 3);

} // namespace KTZTest
