/*
 * Loads a skeleton and its atlas as one unit and releases them in dependency order. LoadSkeleton
 * checks both files, empties the object, then builds atlas, skeleton data and mix table in turn,
 * each from the one before; a failure on the way leaves all three empty.
 */
#include "Animation/KTZSpineData.h"

#include "Animation/KTZCustomTextureLoader.h"
#include "Animation/Runtime/Rig.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

SpineData::SpineData() = default;

SpineData::~SpineData() { Clear(); }

void SpineData::Clear() {
    // The state data and the skeleton data point into what is read after them.
    stateData.reset();
    skeletonData.reset();
    atlas.reset();
}

bool SpineData::HasAnimations() const { return skeletonData && !skeletonData->GetAnimations().empty(); }

bool SpineData::LoadSkeleton(const std::string& skeletonPath, const std::string& atlasPath, std::string& error) {
    for (const std::string* path : {&skeletonPath, &atlasPath})
        if (!FileExists(*path)) {
            error = "\"" + *path + "\" cannot be read";
            return false;
        }
    // Reached only when both files exist, so a missing file keeps the old skeleton, while a later
    // read failure loses it.
    Clear();
    try {
        atlas = rig::Atlas::Load(atlasPath, &CustomTextureLoader::Instance(), &error);
    } catch (const ImportFailure& failure) {
        error = "atlas \"" + atlasPath + "\": its page image \"" + failure.path + "\" was not imported";
        return false;
    }
    if (!atlas) return false;

    rig::SkeletonJson reader(atlas.get());
    reader.SetScale(scale);
    skeletonData = reader.ReadSkeletonDataFile(skeletonPath);
    if (!skeletonData) {
        error = reader.GetError();
        if (error.empty()) error = "skeleton \"" + skeletonPath + "\" cannot be read";
        // Without a skeleton the atlas goes too, so it is not left behind alone.
        atlas.reset();
        return false;
    }
    stateData = std::make_unique<rig::AnimationStateData>(skeletonData.get());
    skeletonFile = FilePath(skeletonPath);
    atlasFile = FilePath(atlasPath);
    return true;
}

} // namespace KTZ
