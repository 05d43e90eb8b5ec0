/*
 * Keeps a table of decoded sounds keyed by file path and a list of audio sources, and passes
 * pausing and volume changes on to the device. Start must succeed before CreateSound can return a
 * sound. A sound leaves by one route: Forget takes it out of the table and releases its device
 * data, and both Destroy and the Sound destructor go through it. Pausing and volume calls walk the
 * source list and touch the device only for channels still playing.
 */
#include "Audio/KTZAudioSystem.h"

#include <algorithm>
#include <cstdio>

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZSound.h"
#include "Core/KTZFactory.h"
#include "Core/KTZSystems.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

float groupVolumes[2] = {0.5f, 0.5f};

AudioSystem::~AudioSystem() {
    // The device frees what is left with itself; resources must not keep pointing at the sounds.
    while (!sounds.empty()) Destroy(sounds.begin()->second);
    for (AudioSourceComp* source : sources) source->channel = {};
    sources.clear();
    // Last, because Forget needs the device to release each sound's handle.
    system.reset();
}

bool AudioSystem::Start(int channels) {
    if (system) return true;
    std::string error;
    system = AudioDevice::Create(channels, &error);
    if (!system) {
        std::fprintf(stderr, "Sound output: %s\n", error.c_str());
        return false;
    }
    return true;
}

Sound* AudioSystem::CreateSound(const std::string& path, std::string* error) {
    if (!system) {
        if (error) *error = "cannot be played: there is no sound output";
        return nullptr;
    }
    if (auto it = sounds.find(path); it != sounds.end()) return it->second;
    Sound* sound = GetSystem<Factory>()->Create<Sound>();
    sound->handle = system->CreateSound(path, error);
    // Must stay equal to the table key, because Forget finds the entry through it; the loops that
    // empty the table rely on each call removing one.
    sound->path = path;
    if (!sound->handle) {
        // Not in the table yet, so the Forget call in its destructor finds nothing to release.
        delete sound;
        return nullptr;
    }
    sounds.emplace(path, sound);
    ++soundCount;
    return sound;
}

void AudioSystem::AddSource(AudioSourceComp* source) {
    // Removing first keeps the source listed once; adding it again moves it to the end.
    sources.remove(source);
    sources.push_back(source);
}

void AudioSystem::RemoveSource(AudioSourceComp* source) { sources.remove(source); }

void AudioSystem::PauseAll() {
    for (AudioSourceComp* source : sources) {
        source->paused = true;
        if (system && system->IsPlaying(source->channel)) system->SetPaused(source->channel, true);
    }
}

void AudioSystem::ResumeAll() {
    for (AudioSourceComp* source : sources) {
        source->paused = false;
        if (system && system->IsPlaying(source->channel)) system->SetPaused(source->channel, false);
        if (source->sound) source->Play(source->CurrentSound());
    }
}

void AudioSystem::ReleaseAll() {
    while (!sounds.empty() && system) Destroy(sounds.begin()->second);
}

void AudioSystem::SetGroupVolume(int group, float volume) {
    if (group != 0 && group != 1) return;
    // Stored before the device check, so the setting holds even without output; 1.4 becomes 1.0
    // and -0.2 becomes 0.0.
    groupVolumes[group] = std::clamp(volume, 0.0f, 1.0f);
    if (!system) return;
    for (AudioSourceComp* source : sources)
        if (source->group == group && system->IsPlaying(source->channel))
            system->SetVolume(source->channel, groupVolumes[group]);
}

void AudioSystem::Forget(Sound* sound) {
    auto it = sounds.find(sound->path);
    // A sound that was already forgotten has no entry, and another sound under the same path must
    // keep its own.
    if (it == sounds.end() || it->second != sound) return;
    sounds.erase(it);
    --soundCount;
    if (system) system->ReleaseSound(sound->handle);
    sound->handle = nullptr;
}

void AudioSystem::Destroy(Sound* sound) {
    // Taken out first, so the second Forget, from the destructor, returns early.
    Forget(sound);
    // A resource that holds the sound becomes empty rather than dangling.
    if (ResourceManager* resources = FindSystem<ResourceManager>())
        if (auto bucket = resources->resources.find("Sound"); bucket != resources->resources.end())
            for (auto& [key, resource] : bucket->second)
                if (resource->GetRaw() == sound) resource->SetRaw(nullptr, false);
    delete sound;
}

Sound::~Sound() {
    if (AudioSystem* audio = FindSystem<AudioSystem>()) audio->Forget(this);
}

} // namespace KTZ
