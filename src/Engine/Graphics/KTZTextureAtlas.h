// KTZTextureAtlas.h
// A packed texture with named regions, read from an .atlas file (the skeleton run-time's text
// atlas) through the engine's texture loader, so each page image is a texture resource of the
// resource manager. A renderable that names a region the atlas lacks draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"
#include "Resources/KTZResource.h"

namespace rig {
class Atlas;
}

namespace KTZ {

class Texture;

class TextureAtlas : public IBase {
public:
    KTZ_RTTI(TextureAtlas, IBase)

    TextureAtlas();
    ~TextureAtlas() override;

    // Reads an atlas file and finds its page images; false with `error` naming the file and the
    // fault (unreadable, malformed, a page image that was not imported), leaving no regions.
    bool Load(const std::string& path, std::string& error);

    // One region: its page, its corners in texture space (bottom row first) and its size in
    // pixels before packing.
    struct Region {
        std::string name;
        TResource<Texture>* page = nullptr;
        KTVec2 lower;
        KTVec2 upper;
        KTVec2 size;
        bool rotated = false; // stored turned 90 degrees counter-clockwise on the page
    };

    // The page of a region (exact, case-sensitive name), or null when there is no such region.
    TResource<Texture>* GetRegionTexture(const std::string& regionName) const {
        const Region* r = Find(regionName);
        return r ? r->page : nullptr;
    }
    // The region's lower and upper corners; both untouched when there is no such region.
    bool GetRegionUV(const std::string& regionName, KTVec2& lower, KTVec2& upper) const {
        const Region* r = Find(regionName);
        if (!r) return false;
        lower = r->lower;
        upper = r->upper;
        return true;
    }
    // (0, 0) when there is no such region.
    KTVec2 GetRegionSize(const std::string& regionName) const {
        const Region* r = Find(regionName);
        return r ? r->size : KTVec2();
    }
    std::vector<std::string> GetRegionNames() const {
        std::vector<std::string> names;
        for (const Region& r : regions) names.push_back(r.name);
        return names;
    }

    // The region of that exact name, or null.
    const Region* FindRegion(const std::string& regionName) const { return Find(regionName); }

    std::vector<Region> regions; // in atlas order

private:
    std::unique_ptr<rig::Atlas> source_;
    const Region* Find(const std::string& regionName) const {
        for (const Region& r : regions)
            if (r.name == regionName) return &r;
        return nullptr;
    }
};

} // namespace KTZ
