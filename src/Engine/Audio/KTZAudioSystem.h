// KTZAudioSystem.h
// Sound output: the device with its channel pool, the audio sources and the two volume groups.
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class AudioSystem : public IBase {
public:
    KTZ_RTTI(AudioSystem, IBase)

    // Opens the output with `channels` channels. A machine without a sound device still starts
    // (silent); false only when the sound layer itself cannot be set up.
    bool Start(int channels);
    bool IsStarted() const { return started; }
    void ResumeAll();
    void PauseAll();
    void PauseAllByFocusLoss();
    void ReleaseAll();

    bool started = false;
    int channelCount = 0;
};

} // namespace KTZ
