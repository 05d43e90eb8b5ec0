// KTZFont.h
// Fonts rasterised once, at import, into a 1024 x 1024 one-channel glyph atlas, and the text mesh
// built from them. A FontInfo keeps the metrics of the baked characters and a full square kerning
// table (constant-time lookups); all lengths are pixels of the size the font was baked at (96).
// Text meshes run rightwards from the origin with the first line's baseline on it; further lines
// go down by the line height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"

namespace KTZ {

class Model;

// One baked character: its box around the pen position (y up) and its rectangle in the atlas.
struct FontGlyph {
    int32_t code = 0;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float uLeft = 0.0f;
    float vBottom = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float advance = 0.0f;
};
static_assert(sizeof(FontGlyph) == 40, "ten 32-bit fields");

class FontInfo : public IBase {
public:
    KTZ_RTTI(FontInfo, IBase)

    // Whether `code` has a glyph (codes outside first .. first + count - 1 are never looked up).
    bool Has(uint32_t code) const {
        return code >= uint32_t(firstChar) && code - uint32_t(firstChar) < uint32_t(glyphCount);
    }
    const FontGlyph& Glyph(uint32_t code) const { return glyphs[code - uint32_t(firstChar)]; }
    // Horizontal adjustment between `a` and a following `b`; 0 when either has no glyph.
    float Kerning(uint32_t a, uint32_t b) const {
        if (!Has(a) || !Has(b)) return 0.0f;
        return kerning[size_t(a - uint32_t(firstChar)) * size_t(glyphCount) + (b - uint32_t(firstChar))];
    }

    // Back to an empty font (no glyphs: every text draws nothing).
    void Clear() {
        size = lineHeight = 0.0f;
        firstChar = charCount = glyphCount = 0;
        glyphs.clear();
        kerning.clear();
    }

    float size = 0.0f;       // pixel height baked at
    float lineHeight = 0.0f; // (ascent - descent + line gap) x scale
    int firstChar = 0;
    int charCount = 0;
    int glyphCount = 0;
    std::vector<FontGlyph> glyphs;
    std::vector<float> kerning; // glyphCount rows of glyphCount entries, row = first character
};

constexpr int kFontAtlasSize = 1024;

// Reads the font file at `path`, bakes characters 0 .. count - 1 at `size` pixels and fills `info`.
// With `atlasPath` the atlas is written there as a one-channel PNG (through a temporary file, so
// a crash never leaves half an image); with `atlasPixels` the 1024 x 1024 bitmap (top row first)
// is handed back too. A file that cannot be read or is not a font is reported, naming it, and
// leaves `info` empty; false then.
bool LoadFont(const char* path, int count, float size, FontInfo* info, const char* atlasPath,
              std::vector<uint8_t>* atlasPixels = nullptr);

// Where the packer put one character's bitmap in the atlas, in pixels (rows run downwards).
struct PackedRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The pack step: characters 0 .. count - 1 of the font file `fontFile` (already checked by
// LoadFont) into `pixels` (1024 x 1024, stride 1024, top row first), 1 pixel of gap, no
// oversampling; `rects` gets one entry per character. False when a glyph did not fit (reported;
// the glyphs that fit are baked anyway) or the atlas could not be made (reported; `rects` empty).
bool BakeFontAtlas(const unsigned char* fontFile, int count, float size, std::vector<uint8_t>& pixels,
                   std::vector<PackedRect>& rects);

// The texture of a baked atlas bitmap (top row first, one channel), as the image importer reads
// the atlas file: grey levels in red, green and blue, alpha 255.
class Texture;
Texture* MakeAtlasTexture(const std::vector<uint8_t>& bitmap);

// Two triangles (six vertices, white) per drawable character of `text`, appended to the model's
// vertices; line feeds start a new line. Characters without a glyph are skipped. With the corner
// outputs, the lowest and highest corner of the quads.
void ComputeTextMesh(const std::u16string* text, const FontInfo* font, Model* model, KTVec2* lowest = nullptr,
                     KTVec2* highest = nullptr);

// UTF-8 to 16-bit text: code points above 0xFFFF become surrogate pairs, invalid or truncated
// sequences U+FFFD. Never reads past the end of `text`.
std::u16string Utf8ToWide(const std::string& text);

} // namespace KTZ
