/*
 * Loads a TrueType file into glyph metrics, a kerning table and a one-channel atlas, and lays out
 * text with them. LoadFont checks the file's structure before stb_truetype parses it, bakes the
 * glyphs and converts all measures from font units to pixels. MakeAtlasTexture turns the baked
 * bitmap into a texture, flipped to match the texture coordinates that LoadFont stored. Utf8ToWide
 * decodes a string into the UTF-16 units from which ComputeTextMesh builds quads.
 */
#include "Graphics/KTZFont.h"

#include "Core/KTZAssert.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace KTZ {

namespace {

// TrueType numbers are big-endian: the bytes 00 01 00 00 give 0x00010000. The casts through
// uint8_t keep bytes above 0x7F from being sign-extended. Neither reader checks its range, so the
// caller must know that the bytes exist.
uint32_t ReadU32(const std::string& d, size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 | uint32_t(uint8_t(d[at + 2])) << 8 |
           uint32_t(uint8_t(d[at + 3]));
}
uint16_t ReadU16(const std::string& d, size_t at) { return uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])); }

// A table's place in the file, counted from the file's first byte even in a font collection.
struct Table {
    size_t offset = 0, length = 0;
    bool found = false;
};

// Composite glyphs name other glyphs; stb_truetype follows them by recursion, so a circle (or a
// very deep chain) would never end. False when glyph `g` nests deeper than `depthLeft`.
bool NestsWithin(const std::vector<std::vector<uint16_t>>& parts, std::vector<uint8_t>& done, size_t g, int depthLeft) {
    // Tested before the depth, so a glyph already proven is accepted even with no depth left, and
    // shared parts are walked once. Glyphs in a circle are never marked done, so following them
    // uses up the depth and gives false.
    if (done[g]) return true;
    if (depthLeft == 0) return false;
    for (uint16_t part : parts[g])
        if (!NestsWithin(parts, done, part, depthLeft - 1)) return false;
    done[g] = 1;
    return true;
}

// The glyph index (loca), the outlines it points at (glyf) and the character maps (cmap): every
// 32-bit offset stb_truetype will follow must stay inside its table.
bool CheckOutlines(const std::string& data, const Table& head, const Table& maxp, const Table& loca, const Table& glyf,
                   const Table& cmap, std::string& why) {
    const int format = int16_t(ReadU16(data, head.offset + 50));
    const size_t glyphs = ReadU16(data, maxp.offset + 4);
    if (format != 0 && format != 1) {
        why = "has an unknown glyph index format";
        return false;
    }
    // Format 0 stores 16-bit offsets divided by two, format 1 plain 32-bit ones. There is one
    // entry more than there are glyphs, to give the last outline its end: 100 glyphs in format 0
    // need 202 bytes.
    const size_t entry = format == 0 ? 2 : 4;
    if (loca.length < (glyphs + 1) * entry) {
        why = "has a \"loca\" table too short for its glyphs";
        return false;
    }
    std::vector<std::vector<uint16_t>> parts(glyphs);
    size_t previous = 0;
    // Each entry ends the outline of the glyph before it, so step g examines glyph g - 1 and the
    // loop runs up to and including `glyphs`. Entries may not decrease, which keeps every length
    // below from wrapping around.
    for (size_t g = 0; g <= glyphs; ++g) {
        const size_t at = loca.offset + g * entry;
        const size_t start = format == 0 ? size_t(ReadU16(data, at)) * 2 : ReadU32(data, at);
        if (start < previous || start > glyf.length) {
            why = "has a glyph outside its \"glyf\" table";
            return false;
        }
        // Two equal entries mean a glyph without an outline, such as a space, and there is nothing
        // to read for it.
        if (g > 0 && start > previous) {
            const size_t begin = glyf.offset + previous, end = glyf.offset + start;
            // Every outline starts with 10 bytes: the contour count, negative for a composite, and
            // four box coordinates.
            if (end - begin < 10) {
                why = "has a truncated glyph";
                return false;
            }
            if (int16_t(ReadU16(data, begin)) < 0) { // composite: a list of other glyphs
                size_t record = begin + 10;
                // Starts with the "more parts follow" bit set so that the first record is read;
                // after that each record's own flags decide.
                uint16_t flags = 0x20;
                while (flags & 0x20) {
                    if (record + 4 > end) {
                        why = "has a truncated composite glyph";
                        return false;
                    }
                    flags = ReadU16(data, record);
                    const uint16_t part = ReadU16(data, record + 2);
                    if (!(flags & 2)) { // parts placed by matching points: stb_truetype stops on them
                        why = "has a composite glyph placed by matching points";
                        return false;
                    }
                    if (part >= glyphs) {
                        why = "has a composite glyph made of a glyph it does not have";
                        return false;
                    }
                    parts[g - 1].push_back(part);
                    // Steps over the flags and glyph number (4 bytes), the offsets (4 as words, 2
                    // as bytes) and the optional scale (one, two or four 16-bit numbers). Flags
                    // 0x2B, for example, give 4 + 4 + 2 = 10 bytes.
                    record += 4 + ((flags & 1) ? 4 : 2) +
                              ((flags & 8)      ? 2
                               : (flags & 0x40) ? 4
                               : (flags & 0x80) ? 8
                                                : 0);
                }
            }
        }
        previous = start;
    }
    // Runs after all part lists are complete, since a composite may name glyphs with higher
    // numbers than its own.
    std::vector<uint8_t> done(glyphs, 0);
    for (size_t g = 0; g < glyphs; ++g)
        if (!NestsWithin(parts, done, g, 16)) {
            why = "has composite glyphs nested in a circle or too deeply";
            return false;
        }

    const size_t maps = ReadU16(data, cmap.offset + 2);
    // A 4-byte header, then 8 bytes for each map.
    if (4 + 8 * maps > cmap.length) {
        why = "has a truncated \"cmap\" table";
        return false;
    }
    size_t chosen = 0; // the map stb_truetype will read: the last Unicode one
    bool found = false;
    for (size_t i = 0; i < maps; ++i) {
        const size_t record = cmap.offset + 4 + 8 * i;
        const uint16_t platform = ReadU16(data, record), encoding = ReadU16(data, record + 2);
        const size_t offset = ReadU32(data, record + 4);
        // 16 bytes reach to the end of the group count at offset 12, which is read below for
        // formats 12 and 13.
        if (offset + 16 > cmap.length) {
            why = "has a character map outside its \"cmap\" table";
            return false;
        }
        const uint16_t mapFormat = ReadU16(data, cmap.offset + offset);
        // These formats hold 12-byte groups after a 16-byte header. The product is taken in 64
        // bits, since a 32-bit count times 12 could wrap to a small number and pass.
        if ((mapFormat == 12 || mapFormat == 13) &&
            16 + 12 * uint64_t(ReadU32(data, cmap.offset + offset + 12)) > cmap.length - offset) {
            why = "has a character map longer than its \"cmap\" table";
            return false;
        }
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = offset;
            found = true;
        }
    }
    if (!found) {
        why = "has no Unicode character map";
        return false;
    }
    const uint16_t chosenFormat = ReadU16(data, cmap.offset + chosen);
    // These are the formats in which stb_truetype can look up a character.
    if (chosenFormat != 0 && chosenFormat != 4 && chosenFormat != 6 && chosenFormat != 12 && chosenFormat != 13) {
        why = "has a Unicode character map of a format that is not read (" + std::to_string(chosenFormat) + ")";
        return false;
    }
    return true;
}

// stb_truetype trusts the offsets in the file. Before it sees the file, the table directory, the
// fixed-size tables it reads at set offsets and the outlines must lie inside the file; `why` says
// what does not. Returns the offset of the first font of the file, or -1.
int CheckFontFile(const std::string& data, std::string& why) {
    if (data.size() < 12) {
        why = "is too short to be a font";
        return -1;
    }
    size_t start = 0;
    // In a collection the font count is at byte 8 and the first font's offset at byte 12. Only
    // that first font is used.
    if (data.compare(0, 4, "ttcf") == 0) {
        if (data.size() < 16 || ReadU32(data, 8) == 0) {
            why = "is a font collection without fonts";
            return -1;
        }
        start = ReadU32(data, 12);
        // The first comparison protects the second: with `start` past the end, the unsigned
        // subtraction would wrap to a huge size.
        if (start > data.size() || data.size() - start < 12) {
            why = "is a font collection whose first font lies outside the file";
            return -1;
        }
    }
    const uint32_t tag = ReadU32(data, start);
    if (tag != 0x00010000u && data.compare(start, 4, "true") != 0) {
        why = "is not a TrueType font";
        return -1;
    }
    const size_t tables = ReadU16(data, start + 4);
    // A 12-byte header and 16 bytes per table: a font at offset 0 with 10 tables needs at least
    // 172 bytes.
    if (start + 12 + 16 * tables > data.size()) {
        why = "has a table directory that runs past the end of the file";
        return -1;
    }
    // The order matters, because the call to CheckOutlines picks tables by index: 0 head, 2 maxp,
    // 3 cmap, 5 loca, 6 glyf. The minimum sizes cover the fixed fields that CheckOutlines reads
    // without checks of its own.
    struct Need {
        const char* tag;
        size_t minimum;
        Table table;
    } needs[] = {{"head", 54, {}}, {"hhea", 36, {}}, {"maxp", 6, {}}, {"cmap", 4, {}},
                 {"hmtx", 0, {}},  {"loca", 0, {}},  {"glyf", 0, {}}};
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = start + 12 + 16 * i;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap and pass the test.
        const uint64_t offset = ReadU32(data, entry + 8), length = ReadU32(data, entry + 12);
        if (offset + length > data.size()) {
            why = "has a table \"" + data.substr(entry, 4) + "\" that runs past the end of the file";
            return -1;
        }
        for (Need& need : needs)
            if (data.compare(entry, 4, need.tag) == 0) {
                if (length < need.minimum) {
                    why = std::string("has a truncated \"") + need.tag + "\" table";
                    return -1;
                }
                need.table = {size_t(offset), size_t(length), true};
            }
    }
    for (const Need& need : needs)
        if (!need.table.found) {
            why = std::string("lacks the \"") + need.tag + "\" table";
            return -1;
        }
    if (!CheckOutlines(data, needs[0].table, needs[2].table, needs[5].table, needs[6].table, needs[3].table, why))
        return -1;
    return int(start);
}

// Callback for stb_image_write, which hands over the PNG in pieces; `context` is the string that
// collects them.
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

} // namespace

// False has two meanings, told apart by `rects`: empty when no atlas could be made, full when some
// characters found no room. LoadFont looks at the size of `rects`, not at the result, and so still
// accepts a partly filled atlas.
bool BakeFontAtlas(const unsigned char* fontFile, int count, float size, std::vector<uint8_t>& pixels,
                   std::vector<PackedRect>& rects) {
    std::vector<stbtt_packedchar> chars;
    try {
        pixels.assign(size_t(kFontAtlasSize) * kFontAtlasSize, 0);
        chars.assign(size_t(count), stbtt_packedchar{});
        rects.assign(size_t(count), PackedRect{});
    } catch (const std::bad_alloc&) {
        KTZ_ASSERT(false, "ERROR WHILE LOADING FONT");
        rects.clear();
        return false;
    }
    stbtt_pack_context context;
    // The stride equals the width, and one pixel of padding between glyphs keeps neighbours from
    // bleeding into each other.
    if (!stbtt_PackBegin(&context, pixels.data(), kFontAtlasSize, kFontAtlasSize, kFontAtlasSize, 1, nullptr)) {
        KTZ_ASSERT(false, "ERROR WHILE LOADING FONT");
        rects.clear(); // nothing was baked
        return false;
    }
    stbtt_PackSetOversampling(&context, 1, 1);
    stbtt_pack_range range{};
    range.font_size = size;
    range.first_unicode_codepoint_in_range = 0;
    range.num_chars = count;
    range.chardata_for_range = chars.data();
    // Index 0 is the first font of a collection, the same one whose offset CheckFontFile returns.
    const bool packed = stbtt_PackFontRanges(&context, fontFile, 0, &range, 1);
    stbtt_PackEnd(&context);
    // A character that found no room keeps an all-zero rectangle, so its quad has no area in the
    // atlas.
    for (size_t i = 0; i < chars.size(); ++i) rects[i] = {chars[i].x0, chars[i].y0, chars[i].x1, chars[i].y1};
    KTZ_ASSERT(packed, "problem when packing font");
    return packed;
}

bool LoadFont(const char* path, int count, float size, FontInfo* info, const char* atlasPath,
              std::vector<uint8_t>* atlasPixels) {
    if (!path) {
        KTZ_ASSERT(false, "No Font file name provided");
        return false;
    }
    if (!info) {
        KTZ_ASSERT(false, "No Font Info provided when loading the font file");
        return false;
    }
    // Cleared before the first step that depends on the file, and filled only after the last one
    // that can fail, so a failed load leaves an empty font and not a mixture of two.
    info->Clear();
    if (count < 0) count = 0;

    std::string data;
    if (!ReadTextFile(path, data)) {
        KTZ_REPORT_ERROR(true, "Font file \"%s\" cannot be read; texts in this font draw nothing", path);
        return false;
    }
    std::string why;
    const int offset = CheckFontFile(data, why);
    // Offsets of 16 bits inside the tables are not checked: zeros after the end keep such reads
    // inside the buffer.
    data.append(size_t(1) << 20, '\0');
    stbtt_fontinfo font;
    // Taken after the append, which may move the buffer. stb_truetype keeps this pointer, so
    // `data` must stay unchanged for as long as `font` is in use.
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (offset < 0 || !stbtt_InitFont(&font, bytes, offset)) {
        // Empty here means that the checks passed and stb_truetype itself refused the font.
        if (why.empty()) why = "is not a font stb_truetype can read";
        KTZ_REPORT_ERROR(true, "Font file \"%s\" %s; texts in this font draw nothing", path, why.c_str());
        return false;
    }

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // The scale below is the pixel size divided by this height, so it must be positive.
    if (ascent - descent <= 0) {
        KTZ_REPORT_ERROR(true,
                         "Font file \"%s\" has no height (ascent %d, descent %d); texts in this font draw nothing",
                         path, ascent, descent);
        return false;
    }

    // The packer cannot place a bitmap larger than the atlas or inside out: such a font is broken.
    const float scale = stbtt_ScaleForPixelHeight(&font, size);
    for (int c = 0; c < count; ++c) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&font, stbtt_FindGlyphIndex(&font, c), scale, scale, &x0, &y0, &x1, &y1);
        if (x1 < x0 || y1 < y0 || x1 - x0 > kFontAtlasSize - 2 || y1 - y0 > kFontAtlasSize - 2) {
            KTZ_REPORT_ERROR(true,
                             "Font file \"%s\" has a glyph (character %d) that is %s; texts in this font draw nothing",
                             path, c, x1 < x0 || y1 < y0 ? "inside out" : "larger than the atlas");
            return false;
        }
    }

    std::vector<uint8_t> pixels;
    std::vector<PackedRect> rects;
    BakeFontAtlas(bytes, count, size, pixels, rects);
    if (rects.size() != size_t(count)) return false; // the atlas could not be made at all (reported)

    info->size = size;
    info->lineHeight = float(ascent - descent + lineGap) * scale;
    info->firstChar = 0;
    info->charCount = count;
    info->glyphCount = count;
    info->glyphs.resize(size_t(count));
    std::vector<int> glyphIndex(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        const int g = stbtt_FindGlyphIndex(&font, c);
        glyphIndex[size_t(c)] = g;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // A glyph without an outline has no box; zeros give it an empty quad, while its advance
        // still moves the pen.
        if (!stbtt_GetGlyphBox(&font, g, &x0, &y0, &x1, &y1)) x0 = y0 = x1 = y1 = 0;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, g, &advance, &bearing);
        FontGlyph& glyph = info->glyphs[size_t(c)];
        glyph.code = c;
        // Relative to the pen on the baseline with y up, so `bottom` is negative for letters that
        // reach below the line.
        glyph.left = float(x0) * scale;
        glyph.bottom = float(y0) * scale;
        glyph.right = float(x1) * scale;
        glyph.top = float(y1) * scale;
        if (c == 32) glyph.right = std::trunc(2.0f * float(advance) * scale) * scale;
        const PackedRect& r = rects[size_t(c)];
        glyph.uLeft = float(r.x0) / kFontAtlasSize;
        // The atlas counts rows from the top and texture coordinates count from the bottom, so v
        // is flipped: a glyph touching the atlas's top row (y0 = 0) gets vTop = 1.
        // MakeAtlasTexture turns the rows over to match.
        glyph.vBottom = 1.0f - float(r.y1) / kFontAtlasSize;
        glyph.uRight = float(r.x1) / kFontAtlasSize;
        glyph.vTop = 1.0f - float(r.y0) / kFontAtlasSize;
        glyph.advance = float(advance) * scale;
    }
    // Codes without a glyph of their own share glyph 0, which kerns with nothing.
    info->kerning.assign(size_t(count) * size_t(count), 0.0f);
    for (int a = 0; a < count; ++a) {
        if (glyphIndex[size_t(a)] == 0) continue;
        float* row = &info->kerning[size_t(a) * size_t(count)];
        for (int b = 0; b < count; ++b)
            if (glyphIndex[size_t(b)] != 0)
                row[b] = float(stbtt_GetGlyphKernAdvance(&font, glyphIndex[size_t(a)], glyphIndex[size_t(b)])) * scale;
    }

    if (atlasPath) {
        std::string png;
        stbi_write_png_to_func(AppendBytes, &png, kFontAtlasSize, kFontAtlasSize, 1, pixels.data(), kFontAtlasSize);
        // Where the atlas cannot be written the font still works from memory; the file is only a copy.
        if (!png.empty()) WriteTextFileAtomic(atlasPath, png);
    }
    // Comes last because the move empties `pixels`, which the PNG above still needs.
    if (atlasPixels) *atlasPixels = std::move(pixels);
    return true;
}

// Puts the glyph coverage into red, green and blue with full alpha. A bitmap smaller than the
// atlas leaves every pixel zero, alpha included. The texture is allocated here and passes to the
// caller.
Texture* MakeAtlasTexture(const std::vector<uint8_t>& bitmap) {
    const size_t side = kFontAtlasSize;
    std::vector<uint8_t> rgba(side * side * 4);
    if (bitmap.size() >= side * side)
        for (size_t row = 0; row < side; ++row) {
            const uint8_t* from = &bitmap[(side - 1 - row) * side]; // textures keep the bottom row first
            uint8_t* to = &rgba[row * side * 4];
            for (size_t x = 0; x < side; ++x) {
                to[4 * x + 0] = to[4 * x + 1] = to[4 * x + 2] = from[x];
                to[4 * x + 3] = 255;
            }
        }
    auto* texture = new Texture();
    texture->SetPixels(kFontAtlasSize, kFontAtlasSize, std::move(rgba));
    return texture;
}

// Appends to the model's vertices and does not upload them, so the caller clears old ones first
// and calls Upload afterwards, as TextRenderable::Rebuild does.
void ComputeTextMesh(const std::u16string* text, const FontInfo* font, Model* model, KTVec2* lowest, KTVec2* highest) {
    if (!font) {
        KTZ_ASSERT(false, "ComputeTextMesh: Invalid KTGfxFont structure");
        return;
    }
    if (!text) {
        KTZ_ASSERT(false, "ComputeTextMesh: You must provide a valid text");
        return;
    }
    if (!model) {
        KTZ_ASSERT(false, "ComputeTextMesh: You must provide a valid Model class");
        return;
    }
    // Start inverted so that the first corner replaces both. If no character is drawn, they stay
    // that way, with `lowest` above `highest`.
    if (lowest) *lowest = KTVec2(FLT_MAX, FLT_MAX);
    if (highest) *highest = KTVec2(-FLT_MAX, -FLT_MAX);
    const KTVec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    KTVec2 pen(0.0f, 0.0f);
    const std::u16string& s = *text;
    model->vertices.reserve(model->vertices.size() + 6 * s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // One UTF-16 unit at a time: a character above U+FFFF arrives as two surrogates, each
        // looked up by itself.
        const uint32_t c = s[i];
        if (c == 10) {
            // A line feed returns the pen to the left edge and lowers the baseline; it makes no
            // quad and does not touch the bounds.
            pen.x = 0.0f;
            pen.y -= font->lineHeight;
            continue;
        }
        if (!font->Has(c)) continue; // no glyph baked for it: drawn as nothing, the pen stays
        const FontGlyph& g = font->Glyph(c);
        const KTVec2 topLeft = pen + KTVec2(g.left, g.top), bottomLeft = pen + KTVec2(g.left, g.bottom);
        const KTVec2 bottomRight = pen + KTVec2(g.right, g.bottom), topRight = pen + KTVec2(g.right, g.top);
        const ModelVertex tl{topLeft, {g.uLeft, g.vTop}, white}, bl{bottomLeft, {g.uLeft, g.vBottom}, white};
        const ModelVertex br{bottomRight, {g.uRight, g.vBottom}, white}, tr{topRight, {g.uRight, g.vTop}, white};
        // Two triangles, both counter-clockwise with y up. TextRenderable splits long meshes on
        // the assumption of exactly 6 vertices per quad.
        model->vertices.insert(model->vertices.end(), {tl, bl, br, tl, br, tr});
        for (const KTVec2& corner : {topLeft, bottomLeft, bottomRight, topRight}) {
            if (lowest) {
                lowest->x = std::min(lowest->x, corner.x);
                lowest->y = std::min(lowest->y, corner.y);
            }
            if (highest) {
                highest->x = std::max(highest->x, corner.x);
                highest->y = std::max(highest->y, corner.y);
            }
        }
        pen.x += g.advance;
        // Kerning shifts the next character only: an advance of 48 with a kerning of -2 puts it 46
        // pixels further on.
        if (i + 1 < s.size()) pen.x += font->Kerning(c, s[i + 1]);
    }
}

std::u16string Utf8ToWide(const std::string& text) {
    std::u16string out;
    // Enough for any input, since no sequence gives more units than it has bytes.
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        uint32_t code = 0;
        size_t length = 0;
        uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(char16_t(lead));
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // C0 and C1 are left out because they could only begin over-long forms of ASCII
            // characters.
            length = 2, code = lead & 0x1Fu, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0Fu, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07u, minimum = 0x10000;
        } else {
            out.push_back(u'\uFFFD'); // a stray continuation byte or a lead that no sequence has
            ++i;
            continue;
        }
        size_t taken = 1;
        while (taken < length && i + taken < n && (p[i + taken] & 0xC0u) == 0x80u) {
            // Each continuation byte adds 6 bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, the
            // euro sign.
            code = code << 6 | (p[i + taken] & 0x3Fu);
            ++taken;
        }
        if (taken < length || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(u'\uFFFD'); // cut short, over-long or not a character: one replacement
            // Skips only the bytes that belonged to the sequence, so the byte that broke it is
            // decoded afresh: E2 41 gives U+FFFD and then "A".
            i += taken;
            continue;
        }
        i += length;
        if (code <= 0xFFFF) {
            out.push_back(char16_t(code));
        } else {
            // A surrogate pair carries the 20 bits above 0x10000, ten in each half: U+1F600 leaves
            // 0xF600, which gives D83D and DE00.
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        }
    }
    return out;
}

} // namespace KTZ
