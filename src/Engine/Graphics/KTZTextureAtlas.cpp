/*
 * Turns an atlas file into the flat list of named regions that the header's lookups search. Load
 * drops the old contents, has the runtime parse the file through the engine's texture loader, then
 * copies each region. The parsed atlas is stored last, so it is held only after a successful load.
 */
#include "Graphics/KTZTextureAtlas.h"

#include "Animation/KTZCustomTextureLoader.h"
#include "Animation/Runtime/RigAtlas.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

TextureAtlas::TextureAtlas() = default;
TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::Load(const std::string& path, std::string& error) {
    regions.clear();
    source_.reset();
    std::unique_ptr<rig::Atlas> atlas;
    try {
        atlas = rig::Atlas::Load(path, &CustomTextureLoader::Instance(), &error);
    } catch (const ImportFailure& failure) {
        error = "Atlas \"" + path + "\": its page image \"" + failure.path + "\" was not imported";
        return false;
    }
    if (!atlas) return false;
    for (const auto& r : atlas->GetRegions()) {
        Region region;
        region.name = r->name;
        region.page = r->page ? static_cast<TResource<Texture>*>(r->page->rendererObject) : nullptr;
        // Texture rows are bottom first, atlas rows top first.
        region.lower = KTVec2(r->u, 1.0f - r->v2);
        // The flip also swaps the edges: v = 0.25 and v2 = 0.5 give lower.y = 0.5 and upper.y =
        // 0.75.
        region.upper = KTVec2(r->u2, 1.0f - r->v);
        region.size = KTVec2(float(r->originalWidth), float(r->originalHeight));
        region.rotated = r->Rotated();
        regions.push_back(region);
    }
    source_ = std::move(atlas);
    return true;
}

} // namespace KTZ
