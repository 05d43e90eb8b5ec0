/*
 * Turns the text description of a texture atlas into pages and the regions packed on them, gets a
 * texture for each page from a loader and works out where each region lies in texture coordinates.
 * Both constructors parse first and load pages second, because coordinates need a page size that
 * the text or the loader may supply. Bad input is thrown as RigError with the file and line; the
 * static factory functions turn that into a null result and a message. Regions refer to their page
 * by raw pointer, which works because pages are held through unique_ptr and do not move when the
 * list grows.
 */
#include "Animation/Runtime/RigAtlas.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace rig {

namespace {

// Returns a view into the same characters, so it is valid only as long as the text behind it.
// Dropping '\r' matters because lines are cut at '\n' alone; blank input gives an empty view.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// The result has at least one element: an empty string gives one empty view, and "1,,2" gives
// three with the middle one empty. Parse relies on this when it reads values[0] without checking
// the size.
std::vector<std::string_view> SplitValues(std::string_view s) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        out.push_back(Trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// Pixel positions and sizes beyond this are refused: far past any texture, and small enough that
// sums and differences of them stay exact and inside an int.
constexpr int kMaxAtlasPixels = 1 << 24;

// Refers to the file name instead of copying it, so it must not outlive that string. Fail being
// noreturn is what lets ParseFilter end without a return statement.
struct LineContext {
    const std::string& file;
    int line;
    [[noreturn]] void Fail(const std::string& what) const {
        throw RigError("atlas " + file + ", line " + std::to_string(line) + ": " + what);
    }
};

int ParseInt(std::string_view v, const LineContext& ctx, std::string_view key) {
    int value = 0;
    const char* first = v.data();
    const char* last = v.data() + v.size();
    // std::from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over
    // here.
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Comparing ptr with last refuses trailing characters: "12px" parses as 12 but stops at 'p'
    // and fails. Numbers too large for an int come back as an error code.
    if (ec != std::errc() || ptr != last || first == last)
        ctx.Fail("'" + std::string(key) + "' expects integers, got '" + std::string(v) + "'");
    return value;
}

// A count of 0 means that any number of values is accepted. An empty value still fails, since it
// arrives as one empty element that ParseInt refuses.
std::vector<int> ParseInts(const std::vector<std::string_view>& values, size_t count, const LineContext& ctx,
                           std::string_view key) {
    if (count != 0 && values.size() != count)
        ctx.Fail("'" + std::string(key) + "' expects " + std::to_string(count) + " values, got " +
                 std::to_string(values.size()));
    std::vector<int> out;
    for (auto v : values) out.push_back(ParseInt(v, ctx, key));
    return out;
}

// Names must match exactly, including case. An unknown filter stops the whole atlas from loading,
// unlike an unknown format.
TextureFilter ParseFilter(std::string_view v, const LineContext& ctx) {
    static const std::pair<std::string_view, TextureFilter> names[] = {
        {"Nearest", TextureFilter::Nearest},
        {"Linear", TextureFilter::Linear},
        {"MipMap", TextureFilter::MipMap},
        {"MipMapNearestNearest", TextureFilter::MipMapNearestNearest},
        {"MipMapLinearNearest", TextureFilter::MipMapLinearNearest},
        {"MipMapNearestLinear", TextureFilter::MipMapNearestLinear},
        {"MipMapLinearLinear", TextureFilter::MipMapLinearLinear},
    };
    for (auto& [name, f] : names)
        if (name == v) return f;
    ctx.Fail("unknown texture filter '" + std::string(v) + "'");
}

TextureFormat ParseFormat(std::string_view v) {
    static const std::pair<std::string_view, TextureFormat> names[] = {
        {"Alpha", TextureFormat::Alpha},
        {"Intensity", TextureFormat::Intensity},
        {"LuminanceAlpha", TextureFormat::LuminanceAlpha},
        {"RGB565", TextureFormat::RGB565},
        {"RGBA4444", TextureFormat::RGBA4444},
        {"RGB888", TextureFormat::RGB888},
        {"RGBA8888", TextureFormat::RGBA8888},
    };
    for (auto& [name, f] : names)
        if (name == v) return f;
    return TextureFormat::RGBA8888; // only a hint for the loader
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RigError("atlas " + path + ": cannot open the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps the trailing separator so that a page name can be appended directly: "ui/menu.atlas" gives
// "ui/". Without a separator the result is empty and page paths are just the page names.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

Atlas::Atlas(const std::string& path, TextureLoader* loader) : name_(path), loader_(loader) {
    Parse(ReadFile(path), DirectoryOf(path));
    LoadPages();
}

Atlas::Atlas(std::string_view text, const std::string& dir, TextureLoader* loader, const std::string& name)
    : name_(name), loader_(loader) {
    Parse(text, dir);
    LoadPages();
}

// The loader is still used here, so it must outlive the atlas. Pages for which it set no
// rendererObject are skipped.
Atlas::~Atlas() {
    if (!loader_) return;
    for (auto& page : pages_)
        if (page->rendererObject) loader_->Unload(page->rendererObject);
}

// Only RigError becomes a null result; any other exception, such as a failed allocation, passes
// through to the caller. `error` may be null and is left untouched on success.
std::unique_ptr<Atlas> Atlas::Load(const std::string& path, TextureLoader* loader, std::string* error) {
    try {
        return std::make_unique<Atlas>(path, loader);
    } catch (const RigError& e) {
        if (error) *error = e.what();
        ReportError(e.what());
        return nullptr;
    }
}

std::unique_ptr<Atlas> Atlas::FromText(std::string_view text, const std::string& dir, TextureLoader* loader,
                                       const std::string& name, std::string* error) {
    try {
        return std::make_unique<Atlas>(text, dir, loader, name);
    } catch (const RigError& e) {
        if (error) *error = e.what();
        ReportError(e.what());
        return nullptr;
    }
}

// Walks the lines with two cursors, the open page and the open region. A line without a colon is a
// name: it opens a page if none is open, otherwise a region on that page. A line with a colon sets
// a field of the open region, or else of the open page. A blank line closes both, so the next name
// starts a new page.
void Atlas::Parse(std::string_view text, const std::string& dir) {
    AtlasPage* page = nullptr;
    AtlasRegion* region = nullptr;
    bool sawOffsets = false;

    // A region that gave no original size was not trimmed, so it takes its packed size: "bounds:
    // 2,4,10,20" alone gives an original size of 10 by 20. This has to wait until the region's
    // last field, because the keys may come in any order.
    auto finishRegion = [&]() {
        if (region && region->originalWidth == 0 && region->originalHeight == 0) {
            region->originalWidth = region->width;
            region->originalHeight = region->height;
        }
        (void)sawOffsets;
        region = nullptr;
        sawOffsets = false;
    };

    // Skips a UTF-8 byte order mark, which would otherwise become part of the first page's name.
    // The casts are needed because char may be signed.
    if (text.size() >= 3 && (unsigned char)text[0] == 0xEF && (unsigned char)text[1] == 0xBB &&
        (unsigned char)text[2] == 0xBF)
        text.remove_prefix(3);

    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a further newline, pos goes one past the size, which is what ends the loop. Text
        // ending in a newline therefore gets one last, empty line.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        LineContext ctx{name_, lineNo};
        std::string_view line = Trim(raw);

        if (line.empty()) {
            finishRegion();
            page = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            finishRegion();
            if (!page) {
                auto p = std::make_unique<AtlasPage>();
                p->name = std::string(line);
                p->texturePath = dir + p->name;
                page = p.get();
                pages_.push_back(std::move(p));
            } else {
                auto r = std::make_unique<AtlasRegion>();
                r->name = std::string(line);
                r->page = page;
                region = r.get();
                regions_.push_back(std::move(r));
            }
            continue;
        }

        std::string_view key = Trim(line.substr(0, colon));
        // Only the first colon separates key from values; later ones stay in the value.
        auto values = SplitValues(line.substr(colon + 1));

        if (region) {
            if (key == "bounds") {
                auto v = ParseInts(values, 4, ctx, key);
                region->x = v[0];
                region->y = v[1];
                region->width = v[2];
                region->height = v[3];
            } else if (key == "offsets") {
                auto v = ParseInts(values, 4, ctx, key);
                region->offsetX = v[0];
                region->offsetY = v[1];
                region->originalWidth = v[2];
                region->originalHeight = v[3];
                sawOffsets = true;
            } else if (key == "xy") {
                auto v = ParseInts(values, 2, ctx, key);
                region->x = v[0];
                region->y = v[1];
            } else if (key == "size") {
                auto v = ParseInts(values, 2, ctx, key);
                region->width = v[0];
                region->height = v[1];
            } else if (key == "orig") {
                auto v = ParseInts(values, 2, ctx, key);
                region->originalWidth = v[0];
                region->originalHeight = v[1];
            } else if (key == "offset") {
                auto v = ParseInts(values, 2, ctx, key);
                region->offsetX = v[0];
                region->offsetY = v[1];
            } else if (key == "rotate") {
                // Accepts both spellings of the rotation: true and false, or degrees, where "true"
                // and "90" mean the same.
                if (values.size() != 1) ctx.Fail("'rotate' expects one value");
                if (values[0] == "true")
                    region->degrees = 90;
                else if (values[0] == "false")
                    region->degrees = 0;
                else
                    region->degrees = ParseInt(values[0], ctx, key);
                if (region->degrees != 0 && region->degrees != 90)
                    ctx.Fail("region '" + region->name + "': rotation " + std::to_string(region->degrees) +
                             " is not supported (only 0 and 90)");
            } else if (key == "index") {
                region->index = ParseInts(values, 1, ctx, key)[0];
            } else if (key == "split") {
                region->splits = ParseInts(values, 4, ctx, key);
            } else if (key == "pad") {
                region->pads = ParseInts(values, 4, ctx, key);
            } else {
                // Unknown region keys are kept, but must hold integers or the atlas fails; unknown
                // page keys are ignored.
                region->values.emplace_back(std::string(key), ParseInts(values, 0, ctx, key));
            }
            // Checked after every field line, so the error names the line that brought the bad
            // value. Positions and offsets may be negative, sizes may not.
            if (region->width < 0 || region->height < 0 || region->originalWidth < 0 || region->originalHeight < 0)
                ctx.Fail("region '" + region->name + "' has a negative size");
            for (int v : {region->x, region->y, region->width, region->height, region->offsetX, region->offsetY,
                          region->originalWidth, region->originalHeight})
                if (v < -kMaxAtlasPixels || v > kMaxAtlasPixels)
                    ctx.Fail("region '" + region->name + "': " + std::to_string(v) + " is beyond " +
                             std::to_string(kMaxAtlasPixels) + " pixels");
        } else if (page) {
            if (key == "size") {
                auto v = ParseInts(values, 2, ctx, key);
                if (v[0] < 0 || v[1] < 0) ctx.Fail("page '" + page->name + "' has a negative size");
                if (v[0] > kMaxAtlasPixels || v[1] > kMaxAtlasPixels)
                    ctx.Fail("page '" + page->name + "' is larger than " + std::to_string(kMaxAtlasPixels) + " pixels");
                page->width = v[0];
                page->height = v[1];
            } else if (key == "format") {
                page->format = ParseFormat(values[0]);
            } else if (key == "filter") {
                if (values.size() != 2) ctx.Fail("'filter' expects 2 values");
                page->minFilter = ParseFilter(values[0], ctx);
                page->magFilter = ParseFilter(values[1], ctx);
            } else if (key == "repeat") {
                std::string_view r = values[0];
                // Any other word, such as "none", clamps both directions.
                page->uWrap = (r == "x" || r == "xy") ? TextureWrap::Repeat : TextureWrap::ClampToEdge;
                page->vWrap = (r == "y" || r == "xy") ? TextureWrap::Repeat : TextureWrap::ClampToEdge;
            } else if (key == "pma") {
                page->pma = values[0] == "true";
            }
            // other page keys (scale, ...) carry nothing the run-time needs
        }
        // field lines before the first page are a header: nothing there is needed
    }
    // Text that does not end in a newline leaves its last region open, so it is completed here.
    finishRegion();
}

// Without a loader no texture is made, and coordinates rest on the page sizes given in the text
// alone.
void Atlas::LoadPages() {
    if (loader_) {
        try {
            for (auto& page : pages_) loader_->Load(*page, page->texturePath);
        } catch (...) {
            // This runs inside a constructor, and the destructor does not run for an object whose
            // constructor throws. Textures already made must therefore be released here before the
            // exception is passed on.
            for (auto& page : pages_)
                if (page->rendererObject) {
                    loader_->Unload(page->rendererObject);
                    page->rendererObject = nullptr;
                }
            throw;
        }
    }
    // Texture coordinates need the page size, which the loader may have just filled in.
    for (auto& r : regions_) {
        float W = (float)r->page->width, H = (float)r->page->height;
        // With no page size known, the coordinates keep their initial values instead of being
        // divided by zero.
        if (W <= 0 || H <= 0) continue;
        // A region turned by 90 degrees lies on its side, so its width and height swap on the
        // page. At 2,4 with size 10 by 20 on a 64 by 64 page it covers 20 by 10 pixels: u 2/64, v
        // 4/64, u2 22/64, v2 14/64.
        int footW = r->degrees == 90 ? r->height : r->width;
        int footH = r->degrees == 90 ? r->width : r->height;
        r->u = r->x / W;
        r->v = r->y / H;
        r->u2 = ((float)r->x + (float)footW) / W;
        r->v2 = ((float)r->y + (float)footH) / H;
    }
}

// Searches in file order, so the first of several regions with the same name wins. The atlas owns
// the result, which is null when nothing matches.
const AtlasRegion* Atlas::FindRegion(std::string_view name) const {
    for (auto& r : regions_)
        if (r->name == name) return r.get();
    return nullptr;
}

// Tells apart regions that share a name by their index; both must match.
const AtlasRegion* Atlas::FindRegion(std::string_view name, int index) const {
    for (auto& r : regions_)
        if (r->name == name && r->index == index) return r.get();
    return nullptr;
}

} // namespace rig
