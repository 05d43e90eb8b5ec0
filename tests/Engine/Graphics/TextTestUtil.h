// TextTestUtil.h
// Fonts for the text tests: one made in code with round numbers, and the game's own font baked in
// memory; both filed in the resource manager with an atlas texture, as the font importer does.
#pragma once

#include <string>

#include "Core/KTZSystems.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"
#include "Resources/KTZTextManager.h"

namespace KTZTest {

inline const std::string kShippedFont = std::string(KTZ_SOURCE_DIR) + "/data/Fonts/Virizaro_game-Regular.ttf";

// 'A' to 'D' of a 128-character font: boxes from (1, -i) to (9 + i, 10 + i), advance 10 + i,
// line height 20, A followed by B kerned by -2.
inline KTZ::FontInfo* MakeCodeFont() {
    auto* font = new KTZ::FontInfo();
    font->size = 96;
    font->lineHeight = 20;
    font->glyphCount = font->charCount = 128;
    font->glyphs.resize(128);
    font->kerning.assign(128 * 128, 0.0f);
    for (int c = 0; c < 128; ++c) font->glyphs[size_t(c)].code = c;
    const float u = 1.0f / 16;
    for (int i = 0; i < 4; ++i)
        font->glyphs[size_t('A' + i)] = {'A' + i,      1.0f, float(-i),        9.0f + float(i), 10.0f + float(i),
                                         u * float(i), 0.5f, u * float(i + 1), 0.75f,           10.0f + float(i)};
    font->kerning[size_t('A') * 128 + 'B'] = -2.0f;
    return font;
}

// Files `font` under `key` and a texture under `atlasKey` (the atlas bitmap when given, else a
// blank one), and returns the font resource.
inline KTZ::TResource<KTZ::FontInfo>* FileFont(const std::string& key, KTZ::FontInfo* font, const std::string& atlasKey,
                                               const std::vector<uint8_t>& bitmap = {}) {
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    auto* resource = resources->GetResource<KTZ::FontInfo>(key);
    resource->SetRaw(font, true);
    resources->GetResource<KTZ::Texture>(atlasKey)->SetRaw(
        KTZ::MakeAtlasTexture(bitmap.empty() ? std::vector<uint8_t>(1024 * 1024, 0) : bitmap), true);
    return resource;
}

// The game's font baked at 96 pixels with `count` characters, filed under `key` / `atlasKey`.
inline KTZ::TResource<KTZ::FontInfo>* FileShippedFont(const std::string& key, const std::string& atlasKey,
                                                      int count = 383) {
    auto* font = new KTZ::FontInfo();
    std::vector<uint8_t> bitmap;
    KTZ::LoadFont(kShippedFont.c_str(), count, 96.0f, font, nullptr, &bitmap);
    return FileFont(key, font, atlasKey, bitmap);
}

// Makes `key` / `atlasKey` the text manager's current font, as a language would.
inline void UseFont(const std::string& key, const std::string& atlasKey) {
    KTZ::TextManager* texts = KTZ::GetSystem<KTZ::TextManager>();
    texts->fontName = key;
    texts->atlasName = atlasKey;
}

} // namespace KTZTest
