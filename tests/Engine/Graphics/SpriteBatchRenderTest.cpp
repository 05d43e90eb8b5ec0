// Sprite batching must not change the picture: one mixed scene rendered with Graphics::batching
// off (every renderable its own draw) and on, compared pixel for pixel, together with the depth
// each renderable wrote and the pre-draw events its object received.
#include "common/RenderFixture.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Core/KTZScene.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZPreDrawEvent.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZSpriteBatch.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {
namespace {

using KTZ::KTVec4;

// Overrides the modulation colour of its sprite for the one draw it is sent for, as a script
// adjusting a uniform would; counts the events.
struct Tint {
    int calls = 0;
    void OnPreDraw(KTZ::PreDrawEvent* event) {
        ++calls;
        KTZ::ShaderProgram* program = event->renderable->shader->Get();
        program->SetUniform("uModColor", KTVec4(1.0f, 0.0f, 1.0f, 1.0f));
    }
};

class RenderSpriteBatch : public RenderTest {
protected:
    // A w x h texture of random colours, some texels see-through, so that placement, rotation
    // and tiling errors all change pixels.
    KTZ::TResource<KTZ::Texture>* PatternTexture(const std::string& key, int w, int h, unsigned seed) {
        auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>(key);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<uint8_t> pixels(size_t(w * h * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i + 0] = uint8_t(byte(random));
            pixels[i + 1] = uint8_t(byte(random));
            pixels[i + 2] = uint8_t(byte(random));
            pixels[i + 3] = uint8_t(byte(random) < 64 ? byte(random) / 2 : 255);
        }
        auto* texture = new KTZ::Texture();
        texture->SetPixels(w, h, std::move(pixels));
        resource->SetRaw(texture, true);
        return resource;
    }

    std::vector<uint8_t> ReadFrame() const {
        std::vector<uint8_t> rgba(size_t(kWidth * kHeight * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    std::vector<float> Depths() const {
        std::vector<float> z;
        for (KTZ::Renderable* r : all) z.push_back(r->transform->world.position.z);
        return z;
    }

    std::vector<KTZ::Renderable*> all;
};

TEST_F(RenderSpriteBatch, BatchedFrameEqualsOneDrawPerSprite) {
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    KTZ::TResource<KTZ::Texture>* textures[] = {
        PatternTexture("BatchA.png", 8, 8, 1),
        PatternTexture("BatchB.png", 16, 4, 2),
        SolidTexture("BatchWhite.png", KTVec4(1, 1, 1, 1)),
        PatternTexture("BatchC.png", 5, 7, 3),
    };

    KTZ::Graphics* gfx = Gfx();
    gfx->lightingEnabled = 1;
    gfx->ambientColor = KTVec4(0.35f, 0.3f, 0.45f, 1.0f);

    KTZ::Space* lit = AddSpace("Lit");
    KTZ::Space* unlit = AddSpace("Unlit");
    unlit->lightingEnabled = false;

    // Full window; a rotated, shifted one in the upper left corner over it; the unlit space in
    // the lower right corner on its own background.
    AddCamera(lit);
    KTZ::Camera* corner = AddCamera(lit, 30, -20, 2);
    corner->viewport[0] = 0.0f;
    corner->viewport[1] = 0.6f;
    corner->viewport[2] = 0.45f;
    corner->viewport[3] = 1.0f;
    corner->owner->GetComp<KTZ::TransformComp>()->local.rotationZ = 0.3f;
    KTZ::Camera* side = AddCamera(unlit, 0, 0, 1);
    side->viewport[0] = 0.5f;
    side->viewport[2] = 1.0f;
    side->viewport[3] = 0.5f;
    side->viewportClear = true;
    side->viewportColor = KTVec4(0.1f, 0.2f, 0.3f, 1.0f);

    AddLight(lit, -60, -10, 140, KTVec4(1.0f, 0.9f, 0.6f, 1.0f));
    AddLight(lit, 80, 20, 100, KTVec4(0.4f, 0.6f, 1.0f, 1.0f));
    AddLight(unlit, 0, 0, 200, KTVec4(1, 1, 1, 1));

    std::mt19937 random(2024);
    std::uniform_real_distribution<float> px(-170.0f, 170.0f), py(-100.0f, 90.0f);
    std::uniform_real_distribution<float> size(3.0f, 45.0f), angle(-3.2f, 3.2f), unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    Tint tint;
    KTZ::Renderable* tinted = nullptr;
    KTZ::Renderable* hidden = nullptr;
    KTZ::Renderable* disabled = nullptr;
    for (int i = 0; i < 420; ++i) {
        KTZ::Space* space = i % 4 == 3 ? unlit : lit;
        const bool translucent = pick(random) < 30;
        const float alpha = translucent ? 0.2f + 0.7f * unit(random) : 1.0f;
        KTZ::Renderable* r =
            AddSprite(space, px(random), py(random), size(random), size(random),
                      KTVec4(0.3f + 0.7f * unit(random), 0.3f + 0.7f * unit(random), 0.3f + 0.7f * unit(random), alpha),
                      translucent);
        KTZ::TransformComp* t = r->transform;
        t->local.rotationZ = pick(random) < 60 ? angle(random) : 0.0f;
        // Runs of one texture, broken now and then, as a scene built from prefabs would give.
        r->texture = textures[(i / 24 + (pick(random) < 8 ? 1 : 0)) % 4];
        r->repeatTexture = pick(random) < 20;
        r->lightingEnabled = pick(random) < 75;
        if (pick(random) < 5) {
            r->fixedZ = true;
            t->local.position.z = -20.0f - 60.0f * unit(random);
        }
        // The sprites drawn on their own are large and see-through, so that drawing them out of
        // turn with the sprites around them would show.
        if (i == 110 || i == 200) {
            t->local.scale = KTZ::KTVec2(130.0f, 90.0f);
            r->translucent = true;
            r->modulationColor.w = 0.6f;
        }
        if (i == 110) { // a sprite with a script adjusting its draw
            tinted = r;
            r->owner->handlers.Subscribe(&tint, &Tint::OnPreDraw);
        }
        if (i == 150) {
            hidden = r;
            r->hide = true;
        }
        if (i == 151) {
            disabled = r;
            r->enabled = false;
        }
        if (i == 200) // not the sprite quad: drawn on its own
            r->model = resources->GetResource<KTZ::Model>("LightQuad.model");
        if (i == 260) // the default texture: never drawn
            r->texture = resources->GetResource<KTZ::Texture>("Default.png");
        all.push_back(r);
    }
    UpdateTransforms();
    ASSERT_TRUE(tinted && hidden && disabled);

    gfx->batching = false;
    RenderFrame();
    const std::vector<uint8_t> single = ReadFrame();
    const std::vector<float> singleDepths = Depths();
    const int singleTints = tint.calls;
    EXPECT_EQ(gfx->batchDraws, 0u);

    ASSERT_NE(gfx->spriteBatch, nullptr);
    // Long runs in one call each, and runs cut short by the call size limit.
    for (size_t limit : {KTZ::SpriteBatch::kMaxSprites, size_t(5)}) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " sprites a call");
        gfx->spriteBatch->maxSprites = limit;
        for (KTZ::Renderable* r : all) // the automatic depth must be written again
            if (!r->fixedZ) r->transform->world.position.z = 0.0f;
        tint.calls = 0;
        gfx->batching = true;
        RenderFrame();
        const std::vector<uint8_t> batched = ReadFrame();

        // The sprite with the handler is in the space two cameras show.
        EXPECT_EQ(singleTints, tint.calls);
        EXPECT_EQ(tint.calls, 2);
        EXPECT_EQ(Depths(), singleDepths);
        // Most sprites went through the batch, in far fewer calls than sprites.
        EXPECT_GT(gfx->batchedSprites, 600u);
        if (limit == KTZ::SpriteBatch::kMaxSprites)
            EXPECT_LT(gfx->batchDraws * 4, gfx->batchedSprites);
        else
            EXPECT_GE(gfx->batchDraws * limit, gfx->batchedSprites);

        ASSERT_EQ(single.size(), batched.size());
        int differing = 0, covered = 0;
        for (size_t i = 0; i < single.size(); i += 4) {
            bool same = true;
            for (size_t c = 0; c < 4; ++c) same = same && single[i + c] == batched[i + c];
            if (!same && differing++ < 10)
                ADD_FAILURE() << "pixel (" << (i / 4) % kWidth << ", " << (i / 4) / kWidth << "): alone ("
                              << int(single[i]) << ", " << int(single[i + 1]) << ", " << int(single[i + 2]) << ", "
                              << int(single[i + 3]) << "), batched (" << int(batched[i]) << ", " << int(batched[i + 1])
                              << ", " << int(batched[i + 2]) << ", " << int(batched[i + 3]) << ")";
            covered += single[i + 3] != 0;
        }
        EXPECT_EQ(differing, 0);
        // The scene really covers the window (not two empty frames compared).
        EXPECT_GT(covered, kWidth * kHeight / 2);
    }
}

// The demo scene from its file (tiled ground, crates, a lamp lighting them).
TEST_F(RenderSpriteBatch, DemoSceneLooksTheSameBatchedOrNot) {
    Gfx()->lightingEnabled = 1;
    Gfx()->ambientColor = KTVec4(0.3f, 0.3f, 0.3f, 1);
    std::string error;
    ASSERT_TRUE(KTZ::GetSystem<KTZ::Scene>()->LoadFile("data/Scenes/Demo.json", true, error)) << error;
    UpdateTransforms();
    Gfx()->batching = false;
    RenderFrame();
    const std::vector<uint8_t> single = ReadFrame();
    Gfx()->batching = true;
    RenderFrame();
    EXPECT_GT(Gfx()->batchedSprites, 0u);
    EXPECT_TRUE(ReadFrame() == single);
}

} // namespace
} // namespace KTZTest
