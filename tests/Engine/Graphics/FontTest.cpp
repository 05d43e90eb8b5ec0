// Fonts without a window: importing the game's font into its atlas, the glyph records, bad font
// files, text meshes from a font made in code, and the UTF-8 reading of texts.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "Core/KTZSystems.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"
#include "Engine/Graphics/TextTestUtil.h"

namespace KTZTest {
namespace {

using KTZ::FontInfo;
using KTZ::GetSystem;
using KTZ::ResourceManager;
using KTZ::TResource;

std::string ShippedFontBytes() {
    std::ifstream in(kShippedFont, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The atlas pixels inside a glyph's packed rectangle, summed (0 when the rectangle shows nothing).
long InkOf(const FontInfo& font, const std::vector<uint8_t>& atlas, uint32_t code) {
    const KTZ::FontGlyph& g = font.Glyph(code);
    const int x0 = int(std::lround(g.uLeft * 1024)), x1 = int(std::lround(g.uRight * 1024));
    const int y0 = int(std::lround((1 - g.vTop) * 1024)), y1 = int(std::lround((1 - g.vBottom) * 1024));
    long ink = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ink += atlas[size_t(y) * 1024 + size_t(x)];
    return ink;
}

// A data root of its own with the game's font in data/Fonts, imported through the resource manager.
class FontImport : public ::testing::Test {
protected:
    void SetUp() override {
        KTZ::DestroyAllSystems();
        root.Write("data/Fonts/Virizaro_game-Regular.ttf", ShippedFontBytes());
        dir_.emplace(root.Path());
        GetSystem<ResourceManager>()->RegisterImporters();
    }
    void TearDown() override {
        KTZ::DestroyAllSystems();
        dir_.reset();
    }
    FontInfo* Import(const std::string& path) {
        auto* resource = dynamic_cast<TResource<FontInfo>*>(GetSystem<ResourceManager>()->Load(path, false, false));
        return resource ? resource->Get() : nullptr;
    }

    TempDir root;
    ReportTrap reports;

private:
    std::optional<ScopedWorkDir> dir_;
};

TEST_F(FontImport, GameFontBakesAll383CharactersAndFilesItsAtlasBesideIt) {
    FontInfo* font = Import("data/Fonts/Virizaro_game-Regular.ttf");
    ASSERT_NE(font, nullptr) << reports.All();
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All(); // in particular no "problem when packing font"
    EXPECT_EQ(font->size, 96.0f);
    EXPECT_EQ(font->firstChar, 0);
    EXPECT_EQ(font->charCount, 383);
    EXPECT_EQ(font->glyphCount, 383);
    EXPECT_EQ(font->kerning.size(), 383u * 383u);

    int w = 0, h = 0, channels = 0;
    unsigned char* file = stbi_load("data/Fonts/Virizaro_game-Regular.png", &w, &h, &channels, 1);
    ASSERT_NE(file, nullptr) << "the atlas is written next to the font";
    std::vector<uint8_t> atlas(file, file + size_t(w) * size_t(h));
    stbi_image_free(file);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(channels, 1);
    EXPECT_FALSE(std::filesystem::exists("data/Fonts/Virizaro_game-Regular.png.tmp"));

    // The atlas texture is filed at once, the same image as the file, bottom row first.
    KTZ::Texture* texture = GetSystem<ResourceManager>()->GetResource<KTZ::Texture>("Virizaro_game-Regular.png")->Get();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->width, 1024);
    ASSERT_EQ(texture->pixels.size(), 1024u * 1024u * 4u);
    for (int y : {0, 300, 777, 1023})
        for (int x : {0, 123, 512, 1000}) {
            const uint8_t* texel = &texture->pixels[(size_t(1023 - y) * 1024 + size_t(x)) * 4];
            EXPECT_EQ(texel[0], atlas[size_t(y) * 1024 + size_t(x)]) << x << ", " << y;
            EXPECT_EQ(texel[3], 255);
        }

    // Spanish letters and the rest of the baked range have their own ink; the space has none.
    for (char16_t c : std::u16string(u"HAaáéíóúüñÁÉÍÓÚÜÑ¿¡çŁœŠž")) EXPECT_GT(InkOf(*font, atlas, c), 0) << int(c);
    EXPECT_EQ(InkOf(*font, atlas, ' '), 0);
    EXPECT_FALSE(font->Has(u'ſ')) << "383 characters: 0 to 382";
}

TEST_F(FontImport, AtlasThatCannotBeWrittenLeavesTheOldFileWholeAndTheFontWorks) {
    root.Write("data/Fonts/Virizaro_game-Regular.png", "the previous atlas");
    std::filesystem::create_directories("data/Fonts/Virizaro_game-Regular.png.tmp"); // the write cannot start
    FontInfo* font = Import("data/Fonts/Virizaro_game-Regular.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphCount, 383);
    EXPECT_EQ(root.Read("data/Fonts/Virizaro_game-Regular.png"), "the previous atlas");
    KTZ::Texture* atlas = GetSystem<ResourceManager>()->GetResource<KTZ::Texture>("Virizaro_game-Regular.png")->Get();
    ASSERT_NE(atlas, nullptr) << "the atlas comes from the bake, not from the file";
    EXPECT_EQ(atlas->width, 1024);
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(FontImport, OnlyTheGameFontPathBakesTheExtendedRange) {
    root.Write("data/Fonts/Other.ttf", ShippedFontBytes());
    root.Write("my.fonts/Virizaro_game-Regular.ttf", ShippedFontBytes());
    const struct {
        const char* path;
        int count;
        const char* atlas;
    } cases[] = {
        {"data/Fonts\\Virizaro_game-Regular.ttf", 383, "data/Fonts/Virizaro_game-Regular.png"},
        {"data/Fonts/Other.ttf", 255, "data/Fonts/Other.png"},
        // A dot in a folder name is not the extension: the atlas still goes beside the font.
        {"my.fonts/Virizaro_game-Regular.ttf", 255, "my.fonts/Virizaro_game-Regular.png"},
    };
    for (const auto& c : cases) {
        KTZ::DestroyAllSystems();
        GetSystem<ResourceManager>()->RegisterImporters();
        FontInfo* font = Import(c.path);
        ASSERT_NE(font, nullptr) << c.path;
        EXPECT_EQ(font->glyphCount, c.count) << c.path;
        EXPECT_TRUE(std::filesystem::exists(c.atlas)) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists("my.png"));
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

TEST_F(FontImport, GlyphRecordsMatchTheirAtlasRectangles) {
    FontInfo* font = Import("data/Fonts/Virizaro_game-Regular.ttf");
    ASSERT_NE(font, nullptr);
    for (int c = 0; c < font->glyphCount; ++c) EXPECT_EQ(font->glyphs[size_t(c)].code, c);
    for (char16_t c : std::u16string(u"HgÑ¿")) {
        const KTZ::FontGlyph& g = font->Glyph(c);
        EXPECT_LT(g.left, g.right) << int(c);
        EXPECT_LT(g.bottom, g.top) << int(c);
        EXPECT_GT(g.advance, 0.0f) << int(c);
        // The packed bitmap covers the glyph box to within the rounding of its pixel edges.
        EXPECT_NEAR((g.uRight - g.uLeft) * 1024, g.right - g.left, 2.0f) << int(c);
        EXPECT_NEAR((g.vTop - g.vBottom) * 1024, g.top - g.bottom, 2.0f) << int(c);
    }
    EXPECT_EQ(font->Glyph('H').bottom, 0.0f) << "capitals stand on the baseline";
    EXPECT_LT(font->Glyph('g').bottom, -5.0f) << "descenders go below it";
    EXPECT_GT(font->lineHeight, font->Glyph(u'Ñ').top - font->Glyph('g').bottom - 1.0f);
    EXPECT_LT(font->Kerning('T', 'o'), -3.0f) << "the font kerns T and o";
    EXPECT_EQ(font->Kerning('T', 400), 0.0f) << "no entry outside the table";
}

TEST_F(FontImport, BadFontFileIsReportedOnceAndLeavesAnEmptyFont) {
    std::string shipped = ShippedFontBytes();
    std::string pastEnd = shipped;
    pastEnd[12 + 12] = char(0x7F); // the first table's length now runs far past the end of the file
    std::string flat = shipped;    // ascent and descent both 0: no height to scale to
    for (size_t entry = 12; entry + 16 <= flat.size(); entry += 16)
        if (flat.compare(entry, 4, "hhea") == 0) {
            const size_t at = size_t(uint8_t(flat[entry + 8])) << 24 | size_t(uint8_t(flat[entry + 9])) << 16 |
                              size_t(uint8_t(flat[entry + 10])) << 8 | size_t(uint8_t(flat[entry + 11]));
            for (size_t i = 4; i < 8; ++i) flat[at + i] = 0;
            break;
        }
    const struct {
        const char* name;
        std::optional<std::string> bytes;
        const char* why;
    } cases[] = {
        {"Missing.ttf", std::nullopt, "cannot be read"},
        {"Empty.ttf", std::string(), "too short"},
        {"Words.ttf", std::string("these are words, not outlines; none at all"), "not a TrueType"},
        {"Cut.ttf", shipped.substr(0, 100), "past the end"},
        {"PastEnd.ttf", pastEnd, "past the end"},
        {"Flat.ttf", flat, "no height"},
    };
    for (const auto& c : cases) {
        if (c.bytes) root.Write(std::string("data/Fonts/") + c.name, *c.bytes);
        reports.reports.clear();
        const std::string path = std::string("data/Fonts/") + c.name;
        auto* resource = dynamic_cast<TResource<FontInfo>*>(GetSystem<ResourceManager>()->Load(path, false, false));
        ASSERT_NE(resource, nullptr) << c.name;
        EXPECT_EQ(resource->Get(), nullptr) << c.name;
        ASSERT_EQ(reports.reports.size(), 1u) << c.name << "\n" << reports.All();
        EXPECT_NE(reports.reports[0].message.find(path), std::string::npos) << reports.All();
        EXPECT_NE(reports.reports[0].message.find(c.why), std::string::npos) << reports.All();
        const std::string atlas = path.substr(0, path.size() - 4) + ".png";
        EXPECT_FALSE(std::filesystem::exists(atlas)) << c.name;
    }
}

// Damaged copies of the game's font (bytes overwritten, the same ones on every run): each one
// either bakes or is reported naming the file; none may end the program.
TEST(LoadFont, DamagedFontsBakeOrAreReportedNeverCrash) {
    ReportTrap reports;
    TempDir dir;
    const std::string shipped = ShippedFontBytes();
    const std::string path = (dir.Path() / "Damaged.ttf").string();
    std::mt19937 random(20261221);
    for (int round = 0; round < 150; ++round) {
        std::string damaged = shipped;
        const size_t reach = round % 2 ? damaged.size() : 4096; // the tables' headers, or anywhere
        for (int i = 0, n = 1 + int(random() % 16); i < n; ++i) damaged[random() % reach] = char(random());
        dir.Write("Damaged.ttf", damaged);
        reports.reports.clear();
        FontInfo info;
        const bool baked = KTZ::LoadFont(path.c_str(), 128, 96, &info, nullptr);
        if (baked) {
            EXPECT_EQ(info.glyphCount, 128) << round;
            continue;
        }
        ASSERT_GE(reports.reports.size(), 1u) << round;
        EXPECT_NE(reports.All().find(path), std::string::npos) << round << "\n" << reports.All();
    }
}

TEST(LoadFont, MissingPathOrTargetIsAnAssertion) {
    ReportTrap reports;
    FontInfo info;
    EXPECT_FALSE(KTZ::LoadFont(nullptr, 10, 96, &info, nullptr));
    EXPECT_FALSE(KTZ::LoadFont(kShippedFont.c_str(), 10, 96, nullptr, nullptr));
    ASSERT_EQ(reports.reports.size(), 2u);
    EXPECT_EQ(reports.reports[0].message, "No Font file name provided");
    EXPECT_EQ(reports.reports[1].message, "No Font Info provided when loading the font file");
    EXPECT_EQ(reports.reports[1].caption, "ASSERT FAILED!");
}

const FontInfo& CodeFont() {
    static std::unique_ptr<FontInfo> font(MakeCodeFont());
    return *font;
}

KTZ::KTVec2 Corner(const KTZ::Model& model, size_t vertex) { return model.vertices[vertex].position; }

TEST(ComputeTextMesh, QuadsFollowThePenAcrossKerningAndLines) {
    const FontInfo& font = CodeFont();
    KTZ::Model model;
    const std::u16string text = u"AB\nC";
    KTZ::KTVec2 lowest, highest;
    KTZ::ComputeTextMesh(&text, &font, &model, &lowest, &highest);
    ASSERT_EQ(model.vertices.size(), 18u);
    // A at the origin: top-left, bottom-left, bottom-right, top-left, bottom-right, top-right.
    const KTZ::KTVec2 a[] = {{1, 10}, {1, 0}, {9, 0}, {1, 10}, {9, 0}, {9, 10}};
    const KTZ::KTVec2 uv[] = {{0, 0.75f}, {0, 0.5f},         {1.0f / 16, 0.5f},
                              {0, 0.75f}, {1.0f / 16, 0.5f}, {1.0f / 16, 0.75f}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Corner(model, i), a[i]) << i;
        EXPECT_EQ(model.vertices[i].texCoord, uv[i]) << i;
        EXPECT_EQ(model.vertices[i].color, KTZ::KTVec4(1, 1, 1, 1));
    }
    // B after A's advance 10 and the kerning -2; C starts the next line at (0, -20).
    EXPECT_EQ(Corner(model, 6), KTZ::KTVec2(8 + 1, 11));
    EXPECT_EQ(Corner(model, 12), KTZ::KTVec2(1, -20 + 12));
    EXPECT_EQ(Corner(model, 13), KTZ::KTVec2(1, -20 - 2));
    EXPECT_EQ(lowest, KTZ::KTVec2(1, -22));
    EXPECT_EQ(highest, KTZ::KTVec2(8 + 10, 11));
}

TEST(ComputeTextMesh, CharactersWithoutAGlyphAreSkippedAndExistingVerticesStay) {
    const FontInfo& font = CodeFont();
    const std::u16string cases[] = {
        u"A\u00e9B",       // beyond the 128 baked characters
        u"A\U0001F600B",   // beyond 16 bits: a surrogate pair
        u"A\uFFFDB",       // what invalid UTF-8 becomes
        u"A\uFFFF\u0180B", // the top of the 16-bit range
    };
    for (const std::u16string& text : cases) {
        KTZ::Model model;
        model.vertices.resize(6);
        KTZ::ComputeTextMesh(&text, &font, &model);
        ASSERT_EQ(model.vertices.size(), 6u + 12u);
        // B follows A by A's advance alone: no kerning across the skipped character.
        EXPECT_EQ(Corner(model, 12), KTZ::KTVec2(10 + 1, 11));
    }
}

TEST(ComputeTextMesh, MissingArgumentsAreAssertions) {
    ReportTrap reports;
    const std::u16string text = u"A";
    KTZ::Model model;
    KTZ::ComputeTextMesh(&text, nullptr, &model);
    KTZ::ComputeTextMesh(nullptr, &CodeFont(), &model);
    KTZ::ComputeTextMesh(&text, &CodeFont(), nullptr);
    EXPECT_TRUE(model.vertices.empty());
    ASSERT_EQ(reports.reports.size(), 3u);
    EXPECT_EQ(reports.reports[0].message, "ComputeTextMesh: Invalid KTGfxFont structure");
    EXPECT_EQ(reports.reports[1].message, "ComputeTextMesh: You must provide a valid text");
    EXPECT_EQ(reports.reports[2].message, "ComputeTextMesh: You must provide a valid Model class");
}

TEST(Utf8ToWide, DecodesAndReplacesWithoutReadingPastTheEnd) {
    const struct {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"Año ¿qué?", u"Año ¿qué?"},
        {"\xE2\x82\xAC", u"€"},
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
        {"\xFF"
         "A",
         u"\uFFFDA"}, // a byte that starts no sequence
        {"\x80"
         "A",
         u"\uFFFDA"}, // a stray continuation byte
        {"\xC3"
         "A",
         u"\uFFFDA"},                              // a sequence interrupted
        {"\xC0\xAF", u"\uFFFD\uFFFD"},             // an over-long lead, then a stray byte
        {"\xE0\x80\xAF", u"\uFFFD"},               // an over-long sequence
        {"\xED\xA0\x80", u"\uFFFD"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},           // beyond U+10FFFF
        {std::string("A\xC3\xB1", 2), u"A\uFFFD"}, // cut short by the end of the text
        {std::string("\xE2\x82\xAC", 2), u"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(KTZ::Utf8ToWide(c.bytes), c.wide) << c.bytes;
}

} // namespace
} // namespace KTZTest
