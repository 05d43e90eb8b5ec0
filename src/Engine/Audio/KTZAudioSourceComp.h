// KTZAudioSourceComp.h
// Lets a game object emit sound: one sound resource, the channel it last started, a pause flag
// and a volume group (0 background music, 1 effects, anything else: no group volume).
#pragma once

#include "Core/KTZComponent.h"
#include "Platform/KTZAudioDevice.h"
#include "Resources/KTZResource.h"

namespace KTZ {

struct Sound;

class AudioSourceComp : public IComp {
public:
    KTZ_RTTI(AudioSourceComp, IComp)

    // Leaves the audio system and pauses its channel, whether or not it was shut down first.
    ~AudioSourceComp() override;

    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    void AddToSystem() override;
    void RemoveFromSystem() override;
    // Starts the sound when the game runs (not in the editor's edit mode).
    void Initialize() override;
    // Pauses the channel and leaves the audio system.
    void Shutdown() override;
    // Inspector: the sound, its picker, play, pause, loop, the two group volumes, group and
    // allow-multiple.
    bool Edit() override;

    // Starts `sound` on a new channel with the source's pause flag and group volume. Does nothing
    // while the last channel plays, unless allowMultiple is set; a null sound forgets the channel.
    void Play(Sound* sound);
    // The sound of the resource, read from its file if it has arrived since the resource was made;
    // null when there is none.
    Sound* CurrentSound() const;
    // True while the source's last channel plays (paused or not).
    bool IsPlaying() const;

    AudioChannel channel;
    TResource<Sound>* sound = nullptr;
    bool looping = false;
    bool paused = false;
    bool allowMultiple = false;
    int group = 0;
};

} // namespace KTZ
