// Text on screen, read back from the frame: glyphs on the baseline, line feeds, kerning, no
// rebuild for the same text, very long texts, and a language change moving text objects to the
// new font. One world unit is one pixel; texts are white on the cleared black frame, so a pixel's
// red is the glyph's coverage there.
#include "common/RenderFixture.h"

#include "Core/KTZFactory.h"
#include "Core/KTZLogicSystem.h"
#include "Game/GameRegistration.h"
#include "Core/KTZScene.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZModel.h"
#include "Engine/Graphics/TextTestUtil.h"
#include "common/TempDir.h"

#include <vector>

namespace KTZTest {
namespace {

using KTZ::TextRenderable;

class RenderText : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        font = FileShippedFont("Game.ttf", "Game.png")->Get();
        ASSERT_NE(font, nullptr);
        UseFont("Game.ttf", "Game.png");
        space = AddSpace();
        AddCamera(space);
    }

    TextRenderable* AddText(float x, float y, const std::string& text, float scale = 1) {
        KTZ::GameObject* object = AddObject(space, x, y, scale, scale);
        auto* comp = object->AddComp<TextRenderable>();
        comp->text = text;
        Create(object);
        return comp;
    }
    bool Lit(float x, float y) const { return WorldPixel(x, y)[0] > 120; }
    bool Dark(float x, float y) const { return WorldPixel(x, y)[0] < 30; }
    std::vector<unsigned char> Frame() {
        RenderFrame();
        std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // Pixels whose red differs by more than a rounding step.
    static int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4) n += std::abs(int(a[i]) - int(b[i])) > 40;
        return n;
    }
    static int Lit(const std::vector<unsigned char>& frame) {
        int n = 0;
        for (size_t i = 0; i < frame.size(); i += 4) n += frame[i] > 120;
        return n;
    }

    KTZ::FontInfo* font = nullptr;
    KTZ::Space* space = nullptr;
};

TEST_F(RenderText, FirstGlyphStandsOnTheOriginsBaseline) {
    const float x0 = -100, y0 = -40;
    AddText(x0, y0, "H");
    RenderFrame();
    const KTZ::FontGlyph& h = font->Glyph('H');
    const float stem = x0 + h.left + 2.5f;
    EXPECT_TRUE(Lit(stem, y0 + 2.5f)) << "the stem starts on the baseline";
    EXPECT_TRUE(Dark(stem, y0 - 2.5f)) << "nothing below the baseline";
    EXPECT_TRUE(Lit(stem, y0 + h.top - 2.5f));
    EXPECT_TRUE(Dark(stem, y0 + h.top + 2.5f));
    EXPECT_TRUE(Dark(x0 + h.left - 2.5f, y0 + 20)) << "the box starts at the pen plus its left edge";
    EXPECT_TRUE(Lit(x0 + h.right - 2.5f, y0 + 20));
    EXPECT_TRUE(Dark(x0 + h.right + 2.5f, y0 + 20));
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(RenderText, LineFeedMovesDownByTheLineHeightAndBackToTheLeft) {
    const float x0 = -100, y0 = 30;
    AddText(x0, y0, "H\nH");
    RenderFrame();
    const KTZ::FontGlyph& h = font->Glyph('H');
    const float stem = x0 + h.left + 2.5f, second = y0 - font->lineHeight;
    ASSERT_GT(font->lineHeight, h.top + 10) << "the lines have a gap between them";
    EXPECT_TRUE(Lit(stem, second + 2.5f));
    EXPECT_TRUE(Dark(stem, second - 2.5f));
    EXPECT_TRUE(Lit(stem, second + h.top - 2.5f));
    EXPECT_TRUE(Dark(stem, second + h.top + 2.5f)) << "the gap below the first line";
    EXPECT_TRUE(Dark(x0 + h.left - 2.5f, second + 20));
    EXPECT_TRUE(Lit(stem, y0 + 2.5f)) << "the first line stays where it was";
}

TEST_F(RenderText, KernedPairIsDrawnCloser) {
    const float kern = font->Kerning('T', 'o');
    ASSERT_LT(kern, -3.0f) << "the game's font kerns T and o";
    const float x0 = -60, y0 = -30, advance = font->Glyph('T').advance;
    TextRenderable* pair = AddText(x0, y0, "To");
    TextRenderable* t = AddText(x0, y0, "T");
    TextRenderable* kerned = AddText(x0 + advance + kern, y0, "o");
    TextRenderable* unkerned = AddText(x0 + advance, y0, "o");
    auto show = [&](std::initializer_list<TextRenderable*> shown) {
        for (TextRenderable* r : {pair, t, kerned, unkerned}) r->enabled = false;
        for (TextRenderable* r : shown) r->enabled = true;
        return Frame();
    };
    const auto asPair = show({pair});
    const auto apartKerned = show({t, kerned});
    const auto apartUnkerned = show({t, unkerned});
    ASSERT_GT(Lit(asPair), 500);
    EXPECT_LE(Differing(asPair, apartKerned), 4) << "o follows T by T's advance plus the kerning";
    EXPECT_GT(Differing(asPair, apartUnkerned), 100);
}

TEST_F(RenderText, SameTextSetTwiceRebuildsNothing) {
    TextRenderable* text = AddText(-120, -20, "Hola");
    const auto first = Frame();
    ASSERT_GT(Lit(first), 500);
    font->glyphs['H'].advance += 40; // a rebuild from now on would move "ola"
    text->SetText("Hola");
    EXPECT_EQ(Differing(Frame(), first), 0);
    text->SetText("Hola!");
    EXPECT_GT(Differing(Frame(), first), 100);
}

TEST_F(RenderText, TextOfMoreQuadsThanOneDrawCanIndexIsDrawnWhole) {
    // 11000 spaces (six vertices each, past 65536) and an H at the end, which the camera looks at.
    TextRenderable* text = AddText(0, 0, std::string(11000, ' ') + "H");
    const KTZ::Model* mesh = text->model->Get();
    ASSERT_EQ(mesh->vertices.size(), 11001u * 6u);
    const KTZ::KTVec2 corner = mesh->vertices[11000 * 6 + 1].position; // the H's bottom-left
    KTZ::Camera* camera = KTZ::GetSystem<KTZ::Scene>()->GetFirstSpace()->FindObjectByTag(3)->GetComp<KTZ::Camera>();
    camera->transform->local.position = KTZ::KTVec3(corner.x, corner.y, 0);
    UpdateTransforms();
    RenderFrame();
    EXPECT_TRUE(Lit(2.5f, 2.5f)) << "the H's stem, drawn from beyond the 65536th vertex";
    EXPECT_TRUE(Dark(2.5f, -2.5f));
}

TEST_F(RenderText, LanguageChangeRedrawsTextObjectsInTheNewFontAndLeavesOthersAlone) {
    // The second font bakes fewer characters, so its atlas is packed differently.
    KTZ::TResource<KTZ::FontInfo>* second = FileShippedFont("Small.ttf", "Small.png", 255);
    TempDir languages;
    languages.Write("lang_a.json", R"({ "Texts": { "FONT_TTF": "Game.ttf", "FONT_PNG": "Game.png" } })");
    languages.Write("lang_b.json", R"({ "Texts": { "FONT_TTF": "Small.ttf", "FONT_PNG": "Small.png" } })");
    KTZ::TextManager* texts = KTZ::GetSystem<KTZ::TextManager>();
    texts->languagesFolder = languages.Path().string();
    ASSERT_TRUE(texts->LoadLanguage("/lang_a.json"));

    TextRenderable* moved = AddText(-150, 20, "Año");
    TextRenderable* kept = AddText(-150, -60, "Año");
    kept->owner->tag = 0; // no longer a text object for the language change
    const auto before = Frame();
    ASSERT_TRUE(texts->LoadLanguage("/lang_b.json"));
    EXPECT_EQ(moved->font, second);
    EXPECT_EQ(kept->font->Get(), font);
    const auto after = Frame();

    // The moved text looks as a text made in the new language does; the other one as before.
    TextRenderable* fresh = AddText(-150, 20, "Año");
    EXPECT_EQ(fresh->font, second);
    moved->enabled = false;
    EXPECT_LE(Differing(after, Frame()), 4);
    EXPECT_LE(Differing(after, before), 4) << "the same text in the same font, drawn from another atlas";
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

// The shipped demo scene with the shipped languages: its caption shows the current language's
// text, accents included, and the other language's after a switch.
TEST_F(RenderText, DemoSceneShowsItsCaptionInTheCurrentLanguage) {
    KTZ::SetGameRegistration(&Game::RegisterGameTypes); // the caption's script
    KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
    FileShippedFont("Virizaro_game-Regular.ttf", "Virizaro_game-Regular.png");
    KTZ::TextManager* texts = KTZ::GetSystem<KTZ::TextManager>();
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));
    std::string error;
    ASSERT_TRUE(KTZ::GetSystem<KTZ::Scene>()->LoadFile("data/Scenes/Demo.json", true, error)) << error;
    KTZ::GetSystem<KTZ::LogicSystem>()->Update();
    UpdateTransforms();
    KTZ::GameObject* caption = KTZ::GetSystem<KTZ::Scene>()->FindObjectByName("DEMO_CAPTION");
    ASSERT_NE(caption, nullptr);
    auto* text = caption->GetComp<TextRenderable>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, texts->GetText("DEMO_CAPTION"));
    EXPECT_NE(text->text.find("ñ"), std::string::npos);
    const auto spanish = Frame();
    // The camera shows 1600 x 900 units in 320 x 180 pixels: the caption's lines are in the top band.
    int captionPixels = 0;
    for (int y = 140; y < 175; ++y)
        for (int x = 0; x < 320; ++x) captionPixels += ReadPixel(x, y)[0] > 150;
    EXPECT_GT(captionPixels, 100);

    ASSERT_TRUE(texts->LoadLanguage("\\lang_en.json"));
    KTZ::GetSystem<KTZ::LogicSystem>()->Update();
    EXPECT_EQ(text->text, texts->GetText("DEMO_CAPTION"));
    EXPECT_EQ(text->text.rfind("Welcome", 0), 0u);
    EXPECT_GT(Differing(spanish, Frame()), 50);
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

} // namespace
} // namespace KTZTest
