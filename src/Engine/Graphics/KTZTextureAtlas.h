// KTZTextureAtlas.h
// A packed texture with named regions, read from an .atlas file; each page image is a texture
// resource of the resource manager. The reading of atlas files arrives with the skeletal
// animation components; until then an atlas has no regions and a renderable that names one
// draws nothing.
#pragma once

#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"
#include "Resources/KTZResource.h"

namespace KTZ {

class Texture;

class TextureAtlas : public IBase {
public:
    KTZ_RTTI(TextureAtlas, IBase)

    // One region: its page, its corners in texture space (bottom row first) and its size in
    // pixels before packing.
    struct Region {
        std::string name;
        TResource<Texture>* page = nullptr;
        KTVec2 lower;
        KTVec2 upper;
        KTVec2 size;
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

    std::vector<Region> regions; // in atlas order

private:
    const Region* Find(const std::string& regionName) const {
        for (const Region& r : regions)
            if (r.name == regionName) return &r;
        return nullptr;
    }
};

} // namespace KTZ
