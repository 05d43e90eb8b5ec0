// The importers of text atlases (.atlas) and skeletons (.spinedata). A file that cannot be read
// is reported once, naming it and the fault, and leaves its resource empty: what uses it draws
// and animates nothing, and the start-up scan goes on.
#include "Animation/KTZSpineData.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZJsonFile.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZTextureAtlas.h"
#include "Resources/KTZImporters.h"

namespace KTZ {

IResource* AtlasImporter::Import(const std::string& path, bool lazy) {
    auto* resource = new TResource<TextureAtlas>();
    if (lazy) return resource;
    auto* atlas = GetSystem<Factory>()->Create<TextureAtlas>();
    std::string error;
    if (!atlas->Load(path, error)) {
        KTZ_REPORT_ERROR(true, "%s; sprites showing its regions draw nothing", error.c_str());
        delete atlas;
        return resource;
    }
    resource->SetRaw(atlas, false);
    return resource;
}

namespace {

// The string under `key`, or empty (reported) when the document lacks it.
std::string SkeletonFileKey(const json& document, const char* key, const std::string& path) {
    auto it = document.find(key);
    if (it == document.end() || !it->is_string() || it->get<std::string>().empty()) {
        KTZ_REPORT_ERROR(true, "Skeleton \"%s\": \"%s\" must be a string naming a file%s; it animates nothing",
                         path.c_str(), key, it == document.end() ? " and is missing" : "");
        return {};
    }
    return it->get<std::string>();
}

} // namespace

IResource* SpineDataImporter::Import(const std::string& path, bool lazy) {
    auto* resource = new TResource<SpineData>();
    if (lazy) return resource;

    json document;
    std::string error;
    if (!ReadJsonFile(path, document, error)) {
        KTZ_REPORT_ERROR(true, "Skeleton %s; it animates nothing", error.c_str());
        return resource;
    }
    if (!document.is_object()) {
        KTZ_REPORT_ERROR(
            true, "Skeleton \"%s\" must hold a JSON object with \"jsonPath\" and \"atlasFile\"; it animates nothing",
            path.c_str());
        return resource;
    }
    const std::string skeletonPath = SkeletonFileKey(document, "jsonPath", path);
    if (skeletonPath.empty()) return resource;
    const std::string atlasPath = SkeletonFileKey(document, "atlasFile", path);
    if (atlasPath.empty()) return resource;

    auto* data = GetSystem<Factory>()->Create<SpineData>();
    if (!data->LoadSkeleton(skeletonPath, atlasPath, error)) {
        KTZ_REPORT_ERROR(true, "Skeleton \"%s\": %s; it animates nothing", path.c_str(), error.c_str());
        delete data;
        return resource;
    }
    resource->SetRaw(data, false);
    return resource;
}

} // namespace KTZ
