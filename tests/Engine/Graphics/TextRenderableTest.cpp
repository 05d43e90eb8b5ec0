// The text component without a window: what OnCreate takes, its JSON, when SetText rebuilds, long
// texts and fonts that did not import.
#include <gtest/gtest.h>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "common/ReportTrap.h"
#include "Engine/Graphics/TextTestUtil.h"

namespace KTZTest {
namespace {

using KTZ::GetSystem;
using KTZ::TextRenderable;

// Runs the text component on real systems but with no window, checking mesh data instead of
// pixels. Each test starts from new systems, with one space and the code-made font as the text
// manager's current font.
class TextRenderableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Systems are global, so anything filed by an earlier test has to go before the scene and
        // font are set up.
        KTZ::DestroyAllSystems();
        space = GetSystem<KTZ::Scene>()->AddSpace("Main");
        font = FileFont("Code.ttf", MakeCodeFont(), "Code.png");
        UseFont("Code.ttf", "Code.png");
    }
    void TearDown() override {
        // The scene shuts down while the systems still exist, because a text's Shutdown takes it
        // off the list kept by Graphics.
        GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
    }
    // The string is assigned before OnCreate, which builds the first mesh from it. A test that
    // wants another font must call UseFont before this, since OnCreate also picks the font.
    TextRenderable* AddText(const std::string& text) {
        KTZ::GameObject* object = GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
        space->AddChild(object);
        object->AddComp<KTZ::TransformComp>();
        auto* comp = object->AddComp<TextRenderable>();
        comp->text = text;
        object->OnCreate();
        return comp;
    }
    // Dereferences the model, so it may be called only between OnCreate and Shutdown.
    static size_t Vertices(const TextRenderable* t) { return t->model->Get()->vertices.size(); }

    ReportTrap reports;
    KTZ::Space* space = nullptr;
    KTZ::TResource<KTZ::FontInfo>* font = nullptr;
};

TEST_F(TextRenderableTest, OnCreateTakesTheLanguageFontTheTextShaderAndAModelOfItsOwn) {
    TextRenderable* text = AddText("ABC");
    KTZ::ResourceManager* resources = GetSystem<KTZ::ResourceManager>();
    // AddText sets no tag, so the 5 comes from creating the component. A language change relies on
    // the tag to find text objects.
    EXPECT_EQ(text->owner->tag, 5);
    EXPECT_EQ(text->font, font);
    EXPECT_EQ(text->fontTexture, resources->GetResource<KTZ::Texture>("Code.png"));
    EXPECT_EQ(text->texture, text->fontTexture);
    EXPECT_EQ(text->shader, resources->GetResource<KTZ::ShaderProgram>("Text.shader"));
    ASSERT_NE(text->model, nullptr);
    ASSERT_NE(text->model->Get(), nullptr);
    EXPECT_EQ(text->model->Get()->primitive, KTZ::Model::Triangles);
    // The model must not be filed in the resource manager: two texts sharing one would overwrite
    // each other's vertices.
    if (const auto* models = resources->Bucket("Model")) {
        for (const auto& [key, resource] : *models) EXPECT_NE(resource.get(), text->model) << "filed as " << key;
    }
    // Three glyphs of two triangles each: 3 * 6 = 18.
    EXPECT_EQ(Vertices(text), 18u);
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(TextRenderableTest, JsonHoldsSixRequiredKeys) {
    auto* text = GetSystem<KTZ::Factory>()->Create<TextRenderable>();
    const KTZ::json good = KTZ::json::parse(R"({"model": "null", "texture": "x.png", "shader": "Text.shader",
        "font": "null", "modulationColor": [1, 0, 0, 0.5], "text": "Año"})");
    text->FromJson(good);
    EXPECT_EQ(text->text, "Año");
    EXPECT_EQ(text->modulationColor, KTZ::KTVec4(1, 0, 0, 0.5f));
    KTZ::json out;
    text->ToJson(out);
    for (const char* key : {"model", "texture", "shader", "font", "modulationColor", "text"})
        EXPECT_TRUE(out.contains(key)) << key;
    // Together with the loop above, the count shows that nothing beyond the six keys is written.
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(out["text"], "Año");
    for (const char* key : {"text", "font"}) {
        KTZ::json bad = good;
        bad.erase(key);
        try {
            text->FromJson(bad);
            ADD_FAILURE() << "no error without " << key;
        } catch (const KTZ::JsonReadError& error) {
            // The message has to name the missing key, so that a bad scene file can be corrected
            // from the error alone.
            EXPECT_NE(std::string(error.what()).find(key), std::string::npos) << error.what();
        }
    }
    // This component was never added to an object, so the test owns it.
    delete text;
}

TEST_F(TextRenderableTest, SetTextRebuildsOnlyWhenTheTextChanges) {
    TextRenderable* text = AddText("AB");
    text->SetText("ABCD");
    ASSERT_EQ(Vertices(text), 24u);
    EXPECT_EQ(text->lowest, KTZ::KTVec2(1, -3));
    // The pen puts A at 0, B at 10 - 2 = 8 after kerning, C at 8 + 11 = 19 and D at 19 + 12 = 31.
    // D's right edge is 12 past its pen, giving 43, and its top is 13. The lowest corner takes x
    // from A's left edge and y from D's bottom.
    EXPECT_EQ(text->highest, KTZ::KTVec2(8 + 11 + 12 + 12, 13));
    // A mark in the mesh survives setting the same text again: nothing was rebuilt.
    text->model->Get()->vertices[0].position = KTZ::KTVec2(-99, -99);
    text->SetText("ABCD");
    EXPECT_EQ(text->model->Get()->vertices[0].position, KTZ::KTVec2(-99, -99));
    // A shorter text must replace the mesh, not add to it: 24 vertices become 6, and the marked
    // one is again A's top-left corner (1, 10).
    text->SetText("A");
    ASSERT_EQ(Vertices(text), 6u);
    EXPECT_EQ(text->model->Get()->vertices[0].position, KTZ::KTVec2(1, 10));
}

TEST_F(TextRenderableTest, TextLongerThanTheEditorsBufferIsKeptWhole) {
    const std::string longText(5000, 'C');
    // Created empty, so that the long string goes through SetText and not through OnCreate.
    TextRenderable* text = AddText("");
    text->SetText(longText);
    EXPECT_EQ(text->text, longText);
    EXPECT_EQ(Vertices(text), 5000u * 6u);
}

TEST_F(TextRenderableTest, FontThatDidNotImportDrawsNothingAndSaysNothingMore) {
    UseFont("Broken.ttf", "Broken.png"); // names no imported font: an empty resource
    TextRenderable* text = AddText("ABC");
    text->SetText("ABCD");
    // The font resource exists but holds no font. The text still gets a model, only with no
    // vertices in it.
    EXPECT_EQ(text->font->Get(), nullptr);
    EXPECT_EQ(Vertices(text), 0u);
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(TextRenderableTest, ShutdownDeletesTheModelAndLeavesTheGraphicsSystem) {
    TextRenderable* text = AddText("A");
    // Held by reference, so that the second count sees the removal.
    auto& list = GetSystem<KTZ::Graphics>()->renderables[space];
    ASSERT_EQ(std::count(list.begin(), list.end(), text), 1);
    text->Shutdown();
    EXPECT_EQ(text->model, nullptr);
    EXPECT_EQ(std::count(list.begin(), list.end(), text), 0);
    text->SetText("AB"); // after shutdown: stored, nothing to build
    EXPECT_EQ(text->text, "AB");
}

} // namespace
} // namespace KTZTest
