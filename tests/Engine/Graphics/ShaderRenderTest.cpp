// The engine's shader programs on a real context, and what a stage that does not compile does:
// its log in the compile box, no link attempted, an empty program that draws nothing.
#include "common/RenderFixture.h"

#include "Core/KTZScene.h"
#include "Graphics/KTZShader.h"
#include "Resources/KTZResourceManager.h"

namespace KTZTest {
namespace {

class RenderShaders : public RenderTest {};

TEST_F(RenderShaders, DefaultProgramsCompileAndLink) {
    for (const char* key : {"TextureMap.shader", "Light.shader", "Line.shader"}) {
        SCOPED_TRACE(key);
        KTZ::ShaderProgram* program =
            KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::ShaderProgram>(key)->Get();
        ASSERT_NE(program, nullptr);
        EXPECT_TRUE(program->linked);
        ASSERT_NE(program->stages[0], nullptr);
        ASSERT_NE(program->stages[1], nullptr);
        EXPECT_EQ(program->stages[0]->stage, KTZ::Shader::Vertex);
        EXPECT_EQ(program->stages[1]->stage, KTZ::Shader::Fragment);
        GLint status = GL_FALSE;
        glGetProgramiv(program->glName, GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE);
    }
    // The sprite program takes every uniform the frame pass and the renderables set.
    KTZ::ShaderProgram* sprite =
        KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::ShaderProgram>("TextureMap.shader")->Get();
    for (const char* uniform : {"mtxViewProj", "mtxModel", "mtxTexTransform", "uModColor", "ts_diffuse", "ts_Lights",
                                "fbSize", "lightEnabled", "useRepeat", "uv_min", "uv_max", "repeatX", "repeatY"})
        EXPECT_GE(sprite->Location(uniform), 0) << uniform;
}

TEST_F(RenderShaders, StageThatDoesNotCompileShowsItsLogAndDrawsNothing) {
    reports.reports.clear();
    auto* resource = dynamic_cast<KTZ::TResource<KTZ::ShaderProgram>*>(
        KTZ::GetSystem<KTZ::ResourceManager>()->Load("tests/fixtures/graphics/BrokenStage.shader", false, false));
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->Get(), nullptr);
    ASSERT_EQ(reports.reports.size(), 1u) << reports.All();
    EXPECT_EQ(reports.reports[0].caption, "Shader Compilation Error: tests/fixtures/graphics/Broken.frag");
    EXPECT_NE(reports.reports[0].message.find("undefinedThing"), std::string::npos) << reports.reports[0].message;

    KTZ::Space* space = AddSpace();
    AddCamera(space);
    KTZ::Renderable* sprite = AddSprite(space, 0, 0, 40, 40, KTZ::KTVec4(1, 0, 0, 1));
    sprite->shader = resource;
    RenderFrame();
    EXPECT_TRUE(Near(WorldPixel(0, 20), Pixel{0, 0, 0, 0}));
}

} // namespace
} // namespace KTZTest
