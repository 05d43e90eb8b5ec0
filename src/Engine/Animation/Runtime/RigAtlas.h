// Text atlas: pages (one image each) and the named regions packed on them.
#pragma once

#include "Animation/Runtime/RigCommon.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rig {

enum class TextureFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class TextureFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class TextureWrap { ClampToEdge, Repeat };

struct AtlasPage {
    std::string name;          // image file name as written in the atlas
    std::string texturePath;   // name resolved against the atlas file's directory
    int width = 0, height = 0; // pixels; the texture loader may overwrite them with the image's size
    TextureFormat format = TextureFormat::RGBA8888;
    TextureFilter minFilter = TextureFilter::Nearest;
    TextureFilter magFilter = TextureFilter::Nearest;
    TextureWrap uWrap = TextureWrap::ClampToEdge;
    TextureWrap vWrap = TextureWrap::ClampToEdge;
    bool pma = false; // premultiplied alpha
    // Whatever the texture loader stores for this page (the engine: its texture resource).
    void* rendererObject = nullptr;
    // Optional; the loader calls it on a renderer object it replaces. Not called by the atlas.
    std::function<void(void*)> rendererObjectRelease;
};

struct AtlasRegion {
    std::string name;
    AtlasPage* page = nullptr;
    int index = -1;               // frame number among regions sharing a name, -1 = none
    int x = 0, y = 0;             // top-left pixel on the page (y down)
    int width = 0, height = 0;    // packed size, unrotated orientation
    int offsetX = 0, offsetY = 0; // blank pixels stripped from the left and bottom edges
    int originalWidth = 0, originalHeight = 0;
    int degrees = 0;                    // 0 or 90: stored rotated counter-clockwise on the page
    float u = 0, v = 0, u2 = 0, v2 = 0; // page texture coordinates of the packed rectangle
    std::vector<int> splits, pads;      // nine-patch data, empty when absent
    std::vector<std::pair<std::string, std::vector<int>>> values; // unknown keys, kept as ints
    bool Rotated() const { return degrees == 90; }
};

// The engine implements this; the atlas calls Load once per page after parsing and Unload for
// every page that got a renderer object when the atlas is destroyed.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual void Load(AtlasPage& page, const std::string& path) = 0;
    virtual void Unload(void* rendererObject) = 0;
};

class Atlas {
public:
    // Reads an atlas file. Throws RigError naming the file when it cannot be read or parsed.
    // Exceptions thrown by the loader pass through unchanged (pages loaded so far are unloaded).
    Atlas(const std::string& path, TextureLoader* loader);
    // Parses atlas text; `dir` is prepended to page names, `name` appears in error messages.
    Atlas(std::string_view text, const std::string& dir, TextureLoader* loader, const std::string& name);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Non-throwing forms: none on failure with the message in *error (also sent to ReportError).
    static std::unique_ptr<Atlas> Load(const std::string& path, TextureLoader* loader, std::string* error = nullptr);
    static std::unique_ptr<Atlas> FromText(std::string_view text, const std::string& dir, TextureLoader* loader,
                                           const std::string& name, std::string* error = nullptr);

    // First region with this exact name (any index), or null.
    const AtlasRegion* FindRegion(std::string_view name) const;
    const AtlasRegion* FindRegion(std::string_view name, int index) const;

    const std::vector<std::unique_ptr<AtlasPage>>& GetPages() const { return pages_; }
    const std::vector<std::unique_ptr<AtlasRegion>>& GetRegions() const { return regions_; }
    const std::string& GetName() const { return name_; }

private:
    void Parse(std::string_view text, const std::string& dir);
    void LoadPages();

    std::string name_;
    TextureLoader* loader_ = nullptr;
    std::vector<std::unique_ptr<AtlasPage>> pages_;
    std::vector<std::unique_ptr<AtlasRegion>> regions_;
};

} // namespace rig
