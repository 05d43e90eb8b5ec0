// KTZSound.h
// A sound made from one .mp3 file. The audio system's sound table owns it; resources point at it.
#pragma once

#include <string>

#include "Core/KTZBase.h"
#include "Platform/KTZAudioDevice.h"

namespace KTZ {

struct Sound : public IBase {
    KTZ_RTTI(Sound, IBase)

    // Leaves the audio system's table and frees the decoded sound.
    ~Sound() override;

    AudioSoundData* handle = nullptr; // null: the file could not be decoded
    std::string path;                 // the file it was made from
};

} // namespace KTZ
