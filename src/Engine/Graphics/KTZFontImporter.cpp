// The importer of ".ttf" files: bakes the font at 96 pixels into its glyph atlas, writes the atlas
// next to the font and files it as a texture, so that text can draw as soon as the font is in.
#include "Core/KTZSystems.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZImporters.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

namespace {

constexpr const char* kGameFontPath = "data/Fonts/Virizaro_game-Regular.ttf";
constexpr int kGameFontChars = 383; // Latin-1 and Latin Extended-A: Spanish and English need no more
constexpr int kOtherFontChars = 255;
constexpr float kFontPixels = 96.0f;

// The font path with its extension replaced by ".png" (only the file name's own extension: a
// dot in a folder name is left alone).
std::string AtlasPathOf(const std::string& fontPath) {
    const size_t slash = fontPath.find_last_of("/\\");
    const size_t dot = fontPath.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return fontPath + ".png";
    return fontPath.substr(0, dot) + ".png";
}

// Files the baked atlas as the texture of the atlas's key.
void FileAtlasTexture(const std::string& atlasPath, const std::vector<uint8_t>& bitmap) {
    const FilePath parts(atlasPath);
    Texture* texture = MakeAtlasTexture(bitmap);
    // Straight into the bucket: asking GetResource would first decode the old file from disk.
    auto& bucket = GetSystem<ResourceManager>()->resources[TypeName<Texture>()];
    auto it = bucket.find(parts.Key());
    TResource<Texture>* resource = nullptr;
    if (it == bucket.end()) {
        auto made = std::make_unique<TResource<Texture>>();
        resource = made.get();
        bucket.emplace(parts.Key(), std::move(made));
    } else {
        resource = dynamic_cast<TResource<Texture>*>(it->second.get());
    }
    if (!resource) {
        delete texture;
        return;
    }
    resource->SetRaw(texture, true);
    resource->name = parts.Key();
    resource->path = parts;
}

} // namespace

IResource* FontImporter::Import(const std::string& path, bool lazy) {
    auto* resource = new TResource<FontInfo>();
    if (lazy) return resource;
    const int count = NativePath(path) == kGameFontPath ? kGameFontChars : kOtherFontChars;
    const std::string atlasPath = AtlasPathOf(path);
    auto* info = new FontInfo();
    std::vector<uint8_t> bitmap;
    if (!LoadFont(path.c_str(), count, kFontPixels, info, atlasPath.c_str(), &bitmap)) {
        delete info; // reported by LoadFont; the font stays empty and its texts draw nothing
        return resource;
    }
    resource->SetRaw(info, false);
    FileAtlasTexture(atlasPath, bitmap);
    return resource;
}

} // namespace KTZ
