// KTZSoundImporter.h
// .mp3 files become sounds through the audio system. A file that cannot be opened or decoded is
// reported once, naming it, and leaves its resource empty: every source using it plays nothing.
#pragma once

#include "Resources/KTZImporters.h"

namespace KTZ {

class SoundImporter : public IResourceImporter {
public:
    KTZ_RTTI(SoundImporter, IResourceImporter)
    IResource* Import(const std::string& path, bool lazy) override;
    std::string GetResourceTypeName() const override { return "Sound"; }
};

} // namespace KTZ
