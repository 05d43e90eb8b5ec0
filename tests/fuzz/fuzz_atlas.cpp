// An atlas file (text) read by the run-time, its regions looked up as attachments would.
#include "FuzzSupport.h"

#include <string_view>

#include "Animation/Runtime/Rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::EnterSourceRoot();
    const std::string path = KTZFuzz::WriteInput("skeleton.atlas", data, size);
    std::string error;
    auto atlas =
        rig::Atlas::FromText(std::string_view(reinterpret_cast<const char*>(data), size), "", nullptr, path, &error);
    if (!atlas) {
        KTZFuzz::ExpectNamesInput(error, "atlas error");
        return 0;
    }
    for (const auto& region : atlas->GetRegions()) atlas->FindRegion(region->name, region->index);
    return 0;
}
