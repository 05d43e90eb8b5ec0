// The localised text table: loading languages, refused names and bad files, missing ids, the
// font switch of text objects, and the game's own language files.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZModel.h"
#include "Resources/KTZTextManager.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"
#include "Engine/Graphics/TextTestUtil.h"

namespace KTZTest {
namespace {

using KTZ::GetSystem;
using KTZ::TextManager;

constexpr const char* kSpanish =
    R"({ "Texts": { "FONT_TTF": "A.ttf", "FONT_PNG": "A.png", "HELLO": "¡Hola, niño!" } })";
constexpr const char* kEnglish = R"({ "Texts": { "FONT_TTF": "B.ttf", "FONT_PNG": "B.png", "HELLO": "Hello!" } })";

// Gives each test two small languages with different fonts under a temporary root, so that a
// switch between them can be told by text, font name and atlas name alike.
class TextManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KTZ::DestroyAllSystems();
        root.Write("GameData/Languages/lang_es.json", kSpanish);
        root.Write("GameData/Languages/lang_en.json", kEnglish);
        dir_.emplace(root.Path());
        texts = GetSystem<TextManager>();
    }
    void TearDown() override {
        // FindSystem only looks, whereas GetSystem would create a scene for the tests that never
        // used one. An existing scene is shut down before the systems are destroyed.
        if (KTZ::FindSystem<KTZ::Scene>()) GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
        dir_.reset();
    }
    // Used after refused loads to show that the Spanish table is untouched. The three entries are
    // HELLO and the two font names, which stay in the table as ordinary texts.
    void ExpectSpanishTable() {
        EXPECT_EQ(texts->GetText("HELLO"), "¡Hola, niño!");
        EXPECT_EQ(texts->fontName, "A.ttf");
        EXPECT_EQ(texts->atlasName, "A.png");
        EXPECT_EQ(texts->texts.size(), 3u);
    }

    TempDir root;
    ReportTrap reports;
    TextManager* texts = nullptr;

private:
    std::optional<ScopedWorkDir> dir_;
};

// A language name starts with a separator, and either kind is accepted. A second load replaces the
// texts and both font names, and currentLanguage keeps the name just as it was passed, slash
// included.
TEST_F(TextManagerTest, LanguageFileFillsTheTableAndNamesItsFont) {
    EXPECT_EQ(texts->languagesFolder, "GameData\\Languages");
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json")) << reports.All();
    ExpectSpanishTable();
    ASSERT_TRUE(texts->LoadLanguage("/lang_en.json"));
    EXPECT_EQ(texts->GetText("HELLO"), "Hello!");
    EXPECT_EQ(texts->fontName, "B.ttf");
    EXPECT_EQ(texts->atlasName, "B.png");
    EXPECT_EQ(texts->currentLanguage, "/lang_en.json");
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(TextManagerTest, MissingIdShowsAVisiblePlaceholder) {
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));
    EXPECT_EQ(texts->GetText("NOT_THERE"), "[missing: NOT_THERE]");
    EXPECT_EQ(texts->GetText("NOT_THERE"), TextManager::MissingText("NOT_THERE"));
    // Guards against a lookup that inserts the id, as operator[] on a map would do.
    EXPECT_EQ(texts->texts.count("NOT_THERE"), 0u) << "the table holds only the language's texts";
    EXPECT_EQ(reports.reports.size(), 0u);
}

TEST_F(TextManagerTest, NameThatWouldLeaveTheFolderIsRefused) {
    // These decoys hold a valid language, so a refusal can only come from the name. The third is
    // what the folder and "lang_en.json" give when joined without a separator.
    root.Write("GameData/engine.config", kEnglish);
    root.Write("GameData/Languages/sub/lang_en.json", kEnglish);
    root.Write("GameData/Languageslang_en.json", kEnglish);
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));
    for (const char* name : {"\\..\\engine.config", "/../engine.config", "\\sub\\lang_en.json", "\\sub/lang_en.json",
                             "lang_en.json", "\\..", "\\", ""}) {
        // Cleared for each name, so the count of one below belongs to this attempt alone.
        reports.reports.clear();
        EXPECT_FALSE(texts->LoadLanguage(name)) << name;
        ASSERT_EQ(reports.reports.size(), 1u) << name;
        EXPECT_NE(reports.reports[0].message.find("GameData\\Languages"), std::string::npos);
        EXPECT_NE(reports.reports[0].message.find(std::string("\"") + name + "\""), std::string::npos);
        ExpectSpanishTable();
    }
    // The 15 characters are the 13 of "\lang_en.json", a NUL and an "x". A C file call would stop
    // at the NUL and open the real English file, so the whole string has to be checked.
    EXPECT_FALSE(texts->LoadLanguage(std::string("\\lang_en.json\0x", 15)));
    ExpectSpanishTable();
}

TEST_F(TextManagerTest, BadLanguageFileIsReportedOnceNamingFileAndKey) {
    const struct {
        const char* file;
        const char* text;
        const char* key; // what the message must name
    } cases[] = {
        {"notjson.json", "{ \"Texts\": { \"HELLO\": ", "not valid JSON"},
        {"array.json", "[1, 2]", "an array"},
        {"notexts.json", R"({ "Text": {} })", "\"Texts\""},
        {"textslist.json", R"({ "Texts": ["a"] })", "\"Texts\""},
        {"number.json", R"({ "Texts": { "FONT_TTF": "A.ttf", "FONT_PNG": "A.png", "COUNT": 3 } })", "\"COUNT\""},
        {"nofont.json", R"({ "Texts": { "FONT_PNG": "A.png", "HELLO": "x" } })", "\"FONT_TTF\""},
        {"noatlas.json", R"({ "Texts": { "FONT_TTF": "A.ttf", "HELLO": "x" } })", "\"FONT_PNG\""},
    };
    // A good table is in place first, so every failed load below can be seen to leave no partial
    // change, neither in the texts nor in the fonts or the current language.
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));
    for (const auto& c : cases) {
        // One bad entry refuses the whole file: number.json names both fonts correctly and still
        // fails because COUNT is not a string.
        root.Write(std::string("GameData/Languages/") + c.file, c.text);
        reports.reports.clear();
        EXPECT_FALSE(texts->LoadLanguage(std::string("\\") + c.file)) << c.file;
        ASSERT_EQ(reports.reports.size(), 1u) << c.file << "\n" << reports.All();
        EXPECT_NE(reports.reports[0].message.find(c.file), std::string::npos) << reports.All();
        EXPECT_NE(reports.reports[0].message.find(c.key), std::string::npos) << reports.All();
        ExpectSpanishTable();
        EXPECT_EQ(texts->currentLanguage, "\\lang_es.json");
    }
}

// An absent file differs from a bad one: the load returns false but makes no report, so a caller
// that wants a message must act on the result.
TEST_F(TextManagerTest, FileThatDoesNotExistChangesNothing) {
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));
    EXPECT_FALSE(texts->LoadLanguage("\\lang_xx.json"));
    ExpectSpanishTable();
    EXPECT_EQ(reports.reports.size(), 0u);
}

// Text objects in two spaces: switched when they are top-level objects or children of one; an
// object whose tag was changed, a grandchild and a plain sprite keep what they have.
TEST_F(TextManagerTest, LanguageChangeMovesTextObjectsToItsFont) {
    auto* fontA = FileFont("A.ttf", MakeCodeFont(), "A.png");
    auto* fontB = FileFont("B.ttf", MakeCodeFont(), "B.png");
    fontB->Get()->glyphs['A'].advance = 30; // so that a rebuilt mesh shows
    ASSERT_TRUE(texts->LoadLanguage("\\lang_es.json"));

    KTZ::Scene* scene = GetSystem<KTZ::Scene>();
    KTZ::Space* main = scene->AddSpace("Main");
    KTZ::Space* hud = scene->AddSpace("Hud");
    // Attaches the object to its parent before adding components. Text objects get "AA", because
    // the position of the second letter reveals which font's advance built the mesh.
    auto make = [](KTZ::GameObject* parent, const std::string& name, bool text) {
        KTZ::GameObject* object = GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
        object->name = name;
        parent->AddChild(object);
        object->AddComp<KTZ::TransformComp>();
        if (text) object->AddComp<KTZ::TextRenderable>()->text = "AA";
        return object;
    };
    KTZ::GameObject* top = make(main, "top", true);
    // The panel is the top-level object in this space and has no text itself; its child is the
    // deepest level that the language switch reaches.
    KTZ::GameObject* child = make(make(hud, "panel", false), "child", true);
    KTZ::GameObject* grandchild = make(child, "grandchild", true);
    KTZ::GameObject* retagged = make(main, "retagged", true);
    KTZ::GameObject* sprite = make(main, "sprite", false);
    auto* spriteRenderable = sprite->AddComp<KTZ::Renderable>();
    for (KTZ::Space* s : {main, hud}) s->OnCreate();
    // Changed only after OnCreate, so the object has already been set up with the first font and
    // merely stops being recognised as text at the switch.
    retagged->tag = 0;
    const KTZ::TResource<KTZ::Texture>* spriteTexture = spriteRenderable->texture;

    ASSERT_TRUE(texts->LoadLanguage("\\lang_en.json"));
    auto* textures = GetSystem<KTZ::ResourceManager>();
    for (KTZ::GameObject* moved : {top, child}) {
        auto* t = moved->GetComp<KTZ::TextRenderable>();
        EXPECT_EQ(t->font, fontB) << moved->name;
        EXPECT_EQ(t->fontTexture, textures->GetResource<KTZ::Texture>("B.png")) << moved->name;
        EXPECT_EQ(t->texture, t->fontTexture) << moved->name;
        // The mesh is built with the new font at once: its second A starts after B's advance.
        EXPECT_EQ(t->model->Get()->vertices[6].position.x, 30 + 1) << moved->name;
    }
    // Vertex 6 is the first corner of the second letter, as each letter takes six vertices. With
    // the old font it lies at its advance of 10 plus 1, against 30 plus 1 for the objects that
    // moved.
    for (KTZ::GameObject* kept : {grandchild, retagged}) {
        auto* t = kept->GetComp<KTZ::TextRenderable>();
        EXPECT_EQ(t->font, fontA) << kept->name;
        EXPECT_EQ(t->texture, textures->GetResource<KTZ::Texture>("A.png")) << kept->name;
        EXPECT_EQ(t->model->Get()->vertices[6].position.x, 10 + 1) << kept->name;
    }
    EXPECT_EQ(spriteRenderable->texture, spriteTexture);

    // A language with the same font changes no component: its mesh is not even rebuilt.
    auto* t = top->GetComp<KTZ::TextRenderable>();
    // An impossible position serves as a marker: a rebuild would overwrite it, so finding it after
    // the load proves that the mesh was left alone.
    t->model->Get()->vertices[0].position = KTZ::KTVec2(-5, -5);
    root.Write("GameData/Languages/lang_en2.json",
               R"({ "Texts": { "FONT_TTF": "B.ttf", "FONT_PNG": "B.png", "HELLO": "Hi!" } })");
    ASSERT_TRUE(texts->LoadLanguage("\\lang_en2.json"));
    EXPECT_EQ(t->model->Get()->vertices[0].position, KTZ::KTVec2(-5, -5));
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

// The game's languages: both load, name the shipped font, hold the same ids, and every character
// of every text is one the font bakes with ink of its own (accents, ñ, ¿ and ¡ included).
TEST(GameLanguages, BothLoadAndDrawEveryCharacterWithTheGameFont) {
    KTZ::DestroyAllSystems();
    ReportTrap reports;
    // The shipped languages and font are read by relative path, so the working directory becomes
    // the source tree for the length of the test.
    std::optional<ScopedWorkDir> dir(std::in_place, KTZ_SOURCE_DIR);
    std::unique_ptr<KTZ::FontInfo> font(new KTZ::FontInfo());
    std::vector<uint8_t> atlas;
    ASSERT_TRUE(KTZ::LoadFont(kShippedFont.c_str(), 383, 96, font.get(), nullptr, &atlas));
    std::set<std::string> idsOfFirst;
    for (const char* language : {"\\lang_es.json", "\\lang_en.json"}) {
        TextManager* texts = GetSystem<TextManager>();
        ASSERT_TRUE(texts->LoadLanguage(language)) << language << reports.All();
        EXPECT_EQ(texts->fontName, "Virizaro_game-Regular.ttf");
        EXPECT_EQ(texts->atlasName, "Virizaro_game-Regular.png");
        std::set<std::string> ids;
        for (const auto& [id, text] : texts->texts) {
            ids.insert(id);
            for (char16_t c : KTZ::Utf8ToWide(text)) {
                // Line breaks and spaces draw nothing, so they are exempt from the ink check.
                if (c == '\n' || c == ' ') continue;
                ASSERT_TRUE(font->Has(c)) << id << ": U+" << std::hex << int(c);
                const KTZ::FontGlyph& g = font->Glyph(c);
                // A glyph with no width in the atlas would pass Has and still be invisible, hence
                // the separate check that its right edge lies beyond its left.
                EXPECT_GT(g.uRight, g.uLeft) << id << ": U+" << std::hex << int(c) << " has no ink";
            }
        }
        // The first language sets the reference and the second is compared with it, so an id
        // present in only one of them fails whichever side lacks it.
        if (idsOfFirst.empty())
            idsOfFirst = ids;
        else
            EXPECT_EQ(ids, idsOfFirst) << "both languages hold the same ids";
        EXPECT_TRUE(ids.count("DEMO_CAPTION"));
    }
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
    // Destroyed here because this test has no fixture to do it; otherwise the game's own texts
    // would stay loaded for whatever runs next.
    KTZ::DestroyAllSystems();
}

} // namespace
} // namespace KTZTest
