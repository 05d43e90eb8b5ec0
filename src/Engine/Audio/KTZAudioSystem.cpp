#include "Audio/KTZAudioSystem.h"

namespace KTZ {

// The device and the sources arrive with the sound layer; until then the game is silent.
bool AudioSystem::Start(int channels) {
    channelCount = channels;
    started = true;
    return true;
}
void AudioSystem::ResumeAll() {}
void AudioSystem::PauseAll() {}
void AudioSystem::PauseAllByFocusLoss() {}
void AudioSystem::ReleaseAll() {}

} // namespace KTZ
