// KTZSpineData.h
// A skeleton with its atlas, as one shared resource: the setup data every SkeletonAnimComp of that
// skeleton poses its own instance from, and the cross-fade table they share. Read from a
// .spinedata file, which names the skeleton JSON ("jsonPath") and the atlas ("atlasFile").
#pragma once

#include <memory>
#include <string>

#include "Core/KTZBase.h"
#include "Resources/KTZFilePath.h"

namespace rig {
class Atlas;
class SkeletonData;
class AnimationStateData;
} // namespace rig

namespace KTZ {

class SpineData : public IBase {
public:
    KTZ_RTTI(SpineData, IBase)

    SpineData();
    ~SpineData() override;

    // Replaces what is held by the skeleton at `skeletonPath` with the atlas at `atlasPath`.
    // False, with `error` naming the file and the fault and this left as it was, when either file
    // is missing; false and empty when the atlas or the skeleton cannot be read.
    bool LoadSkeleton(const std::string& skeletonPath, const std::string& atlasPath, std::string& error);
    // A skeleton was read.
    bool HasData() const { return skeletonData != nullptr; }
    // A skeleton with at least one animation: components build an instance only from these.
    bool HasAnimations() const;

    std::unique_ptr<rig::Atlas> atlas;
    std::unique_ptr<rig::SkeletonData> skeletonData;
    std::unique_ptr<rig::AnimationStateData> stateData; // default mix 0
    float scale = 1.0f;
    FilePath skeletonFile;
    FilePath atlasFile;

private:
    void Clear();
};

} // namespace KTZ
