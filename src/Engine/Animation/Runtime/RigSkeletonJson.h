// Reads skeleton data from the editor's JSON export (version 4.1 only).
#pragma once

#include "Animation/Runtime/RigAnimation.h"
#include "Animation/Runtime/RigAttachments.h"
#include "Animation/Runtime/RigSkeletonData.h"

#include <memory>
#include <string>
#include <string_view>

namespace rig {

class SkeletonJson {
public:
    // Region and mesh images are bound through `loader`; null reads geometry without textures.
    explicit SkeletonJson(AttachmentLoader* loader);
    // Convenience: binds images from `atlas` (a missing region refuses the file).
    explicit SkeletonJson(const Atlas* atlas);
    ~SkeletonJson();

    // Multiplies every length and position read (bones, attachments, translate and deform keys).
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }

    // None on failure; GetError() then tells the file and what is wrong (also sent to ReportError).
    std::unique_ptr<SkeletonData> ReadSkeletonDataFile(const std::string& path);
    // `name` stands for the file in messages.
    std::unique_ptr<SkeletonData> ReadSkeletonData(std::string_view json, const std::string& name);
    const std::string& GetError() const { return error_; }

    // The editor version this reader accepts (major.minor).
    static constexpr const char* kSupportedVersion = "4.1";

private:
    std::unique_ptr<AttachmentLoader> ownLoader_;
    AttachmentLoader* loader_;
    float scale_ = 1;
    std::string error_;
};

} // namespace rig
