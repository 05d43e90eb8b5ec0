// KTZAudioSystem.h
// Sound output: the device with its 100 channels, the table of sounds made from the .mp3 files,
// the audio sources of the running scene and the two volume groups. Nothing is updated per frame:
// the device is called only when something starts, pauses, resumes or changes volume.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "Core/KTZBase.h"
#include "Platform/KTZAudioDevice.h"

namespace KTZ {

class AudioSourceComp;
struct Sound;

// The process-wide volume of each group: 0 background music, 1 effects. Both 0.5 at start, kept
// within 0 to 1, never saved.
extern float groupVolumes[2];

class AudioSystem : public IBase {
public:
    KTZ_RTTI(AudioSystem, IBase)

    ~AudioSystem() override;

    // Opens the output with `channels` channels (a machine without a sound device gets a silent
    // one). False only when the sound layer itself cannot be set up; start-up then fails.
    bool Start(int channels);
    bool IsStarted() const { return system != nullptr; }

    // The sound of `path`, made on first request (the table owns it); null without an output or
    // when the file cannot be decoded (`error` then says why, without the path).
    Sound* CreateSound(const std::string& path, std::string* error = nullptr);
    // Joins the list once, at its end / leaves it.
    void AddSource(AudioSourceComp* source);
    void RemoveSource(AudioSourceComp* source);
    // Every source paused (focus loss, before a scene change) / unpaused and played again (focus
    // gain, leaving the pause menu): a source whose sound has ended starts it anew.
    void PauseAll();
    void PauseAllByFocusLoss() { PauseAll(); }
    void ResumeAll();
    // Releases and destroys every sound (after the main loop); resources holding one become empty.
    void ReleaseAll();
    // Sets a group's volume (clamped to 0 to 1) and applies it to every playing source of the
    // group. Other groups are ignored.
    void SetGroupVolume(int group, float volume);

    // Called by a Sound being destroyed elsewhere (a resource reloaded or deleted).
    void Forget(Sound* sound);

    std::unique_ptr<AudioDevice> system;
    AudioChannel lastChannel;
    int soundCount = 0;
    std::list<AudioSourceComp*> sources;
    std::map<std::string, Sound*> sounds;

private:
    void Destroy(Sound* sound);
};

} // namespace KTZ
