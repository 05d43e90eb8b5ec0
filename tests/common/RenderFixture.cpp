/*
 * Sets up a real window and GL context for each render test, builds small scenes in code and reads
 * back the pixels drawn. The platform and its window outlive the tests, while the engine systems
 * are destroyed and made anew around each one. The helpers that add sprites, lights and cameras
 * share one path: make an object with a transform, attach and fill the component, then run
 * creation and a transform pass. A test then renders a frame and compares pixels within a
 * tolerance.
 */
#include "common/RenderFixture.h"

#include "Core/KTZFactory.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace KTZTest {

namespace {

// One SDL platform and one window for the whole run: windows are cheap to keep and slow to make.
struct Display {
    std::unique_ptr<KTZ::IPlatform> platform;
    bool windowMade = false;
    // Set before the first attempt, so a platform that could not be made is not tried again and
    // each later test skips at once.
    bool tried = false;
};
Display& TheDisplay() {
    static Display display;
    return display;
}

} // namespace

// Each skip or failed assertion returns from here at once, so the steps after it do not run.
// Importers are registered before the folders are loaded, and the graphics system is initialized
// only once the window exists.
void RenderTest::SetUp() {
    KTZ::DestroyAllSystems();
    Display& display = TheDisplay();
    if (!display.tried) {
        display.tried = true;
        display.platform = KTZ::CreateSdlPlatform();
    }
    if (!display.platform) GTEST_SKIP() << "no display: SDL video cannot start";
    KTZ::SetPlatform(display.platform.get());
    // The tests read the engine's own assets from the repository.
    std::filesystem::current_path(KTZ_SOURCE_DIR);

    KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
    KTZ::GetSystem<KTZ::ResourceManager>()->RegisterImporters();
    KTZ::Window* window = KTZ::GetSystem<KTZ::Window>();
    if (!display.windowMade) {
        // The flag stays false when this fails, so the next test tries to make the window again.
        if (!window->Create()) GTEST_SKIP() << "no window can be created";
        display.windowMade = true;
    }
    window->SetSize(kWidth, kHeight);
    KTZ::Graphics* graphics = Gfx();
    ASSERT_TRUE(graphics->Initialize());
    if (!graphics->glReady) GTEST_SKIP() << "no OpenGL 3.3 context can be created: " << reports.All();
    graphics->SetVSync(false);
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    resources->LoadFolder("data/Models", false);
    resources->LoadFolder("data/Shaders", false);
    resources->LoadFolder("data/Images", true);
    // A report during start-up or import fails the test here, so the test body begins with an
    // empty report list and may count its own.
    ASSERT_EQ(reports.reports.size(), 0u) << reports.All();
}

// GoogleTest calls this even when SetUp skipped or failed, hence the checks for a scene and a
// platform. The scene is shut down first, while the other systems still exist.
void RenderTest::TearDown() {
    if (KTZ::FindSystem<KTZ::Scene>()) KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    KTZ::DestroyAllSystems();
    if (TheDisplay().platform) {
        // Swap once so that the window does not keep a stale frame; then leave the platform
        // installed for the next test (it outlives the systems).
        TheDisplay().platform->SwapBuffers();
    }
}

KTZ::Graphics* RenderTest::Gfx() const { return KTZ::GetSystem<KTZ::Graphics>(); }

KTZ::Space* RenderTest::AddSpace(const std::string& name) { return KTZ::GetSystem<KTZ::Scene>()->AddSpace(name); }

// Leaves OnCreate to the caller, which must first attach its components and then pass the object
// to Create.
KTZ::GameObject* RenderTest::AddObject(KTZ::Space* space, float x, float y, float sx, float sy) {
    KTZ::GameObject* object = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
    object->name = "object";
    space->AddChild(object);
    KTZ::TransformComp* t = object->AddComp<KTZ::TransformComp>();
    t->local.position = KTZ::KTVec3(x, y, 0);
    t->local.scale = KTZ::KTVec2(sx, sy);
    // Gives the object a usable world transform before the first transform pass has run.
    t->world = t->local;
    return object;
}

// The image is made only while the key has no texture. A second call with the same key returns the
// first image, whatever colour and size it asks for.
KTZ::TResource<KTZ::Texture>* RenderTest::SolidTexture(const std::string& key, const KTZ::KTVec4& color, int w, int h) {
    auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>(key);
    if (!resource->Get()) {
        auto* texture = new KTZ::Texture();
        std::vector<uint8_t> pixels(size_t(w * h * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) {
            // Channels run from 0 to 1 and are rounded, not cut: 0.5 gives 127.5, stored as 128. A
            // value outside that range would wrap in the byte.
            pixels[i + 0] = uint8_t(std::lround(color.x * 255));
            pixels[i + 1] = uint8_t(std::lround(color.y * 255));
            pixels[i + 2] = uint8_t(std::lround(color.z * 255));
            pixels[i + 3] = uint8_t(std::lround(color.w * 255));
        }
        texture->SetPixels(w, h, std::move(pixels));
        resource->SetRaw(texture, true);
    }
    return resource;
}

KTZ::Renderable* RenderTest::AddSprite(KTZ::Space* space, float x, float y, float sx, float sy,
                                       const KTZ::KTVec4& color, bool translucent) {
    KTZ::GameObject* object = AddObject(space, x, y, sx, sy);
    KTZ::Renderable* r = object->AddComp<KTZ::Renderable>();
    // All sprites share this one white texture, so they differ in colour only through their
    // modulation colour.
    r->texture = SolidTexture("TestWhite.png", KTZ::KTVec4(1, 1, 1, 1));
    r->modulationColor = color;
    r->translucent = translucent;
    Create(object);
    return r;
}

KTZ::LightComp* RenderTest::AddLight(KTZ::Space* space, float x, float y, float size, const KTZ::KTVec4& color) {
    KTZ::GameObject* object = AddObject(space, x, y, size, size);
    KTZ::LightComp* light = object->AddComp<KTZ::LightComp>();
    light->model = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Model>("LightQuad.model");
    light->shader = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::ShaderProgram>("Light.shader");
    light->modulationColor = color;
    Create(object);
    return light;
}

KTZ::Camera* RenderTest::AddCamera(KTZ::Space* space, float x, float y, int drawOrder) {
    KTZ::GameObject* object = AddObject(space, x, y);
    object->tag = 3;
    KTZ::Camera* camera = object->AddComp<KTZ::Camera>();
    camera->viewRectangle = KTZ::KTVec2(float(kWidth), float(kHeight));
    camera->drawOrder = drawOrder;
    Create(object);
    return camera;
}

// Call this once the components are attached and filled in, because OnCreate works on the object
// as it stands.
void RenderTest::Create(KTZ::GameObject* object) {
    object->OnCreate();
    UpdateTransforms();
}

void RenderTest::UpdateTransforms() { KTZ::GetSystem<KTZ::Scene>()->UpdateRootTransforms(); }

void RenderTest::RenderFrame() {
    Gfx()->Render();
    // Waits until GL has carried out all the drawing commands.
    glFinish();
}

Pixel RenderTest::ReadPixel(int x, int y) const {
    unsigned char rgba[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The back buffer's content is undefined after a swap, so pixels must be read before one.
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

Pixel RenderTest::WorldPixel(float x, float y) const {
    // Moves the origin from the window centre to its lower left corner: world (0, 0) is pixel
    // (160, 90) and world (-0.5, 0) is pixel (159, 90). Rounding down keeps this even left of the
    // window, where -160.5 gives -1 and not 0.
    return ReadPixel(int(std::floor(x + kWidth / 2.0f)), int(std::floor(y + kHeight / 2.0f)));
}

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance) {
    // Each channel is judged alone, alpha included, and the limit itself still passes: with
    // tolerance 3, 131 is near 128 but 132 is not.
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << ") is not near (" << expected[0] << ", "
                                                 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace KTZTest
