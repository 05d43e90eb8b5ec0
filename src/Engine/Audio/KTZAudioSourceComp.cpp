/*
 * Ties one sound resource to one device channel and keeps that channel in step with the
 * component's flags. Loading resolves the resource by name, Initialize starts it outside edit
 * mode, and the inspector can start it again; both take the sound from CurrentSound and hand it to
 * Play, which stores the new channel. Later pause, loop and status calls act on that stored
 * channel alone. Group volumes and the last started channel are shared state outside the
 * component.
 */
#include "Audio/KTZAudioSourceComp.h"

#include <algorithm>

#include <imgui.h>

#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Resources/KTZPickResource.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

namespace {

// The editor's enabled flag is its edit mode. Looked up by name: nothing below the main loop
// includes the editor.
bool InEditMode() {
    // With no type named "Editor", or no such system in the table, the answer is false and sounds
    // start as in a running game.
    const Rtti* record = FindType("Editor");
    if (!record) return false;
    auto it = SystemTable().find(record);
    return it != SystemTable().end() && it->second->enabled;
}

// The optional keys keep the value when absent; a value of another type is the JSON library's
// type error, located.
template <class T>
void ReadTyped(const json& value, const char* key, T& out, bool (json::*isType)() const noexcept, const char* type) {
    auto it = value.find(key);
    if (it == value.end()) return;
    // For numbers this accepts any numeric form, so a "groupID" of 1.7 passes and is stored in the
    // int as 1.
    if (!((*it).*isType)())
        JsonReadFail("\"" + std::string(key) + "\": type must be " + type + ", but is " + it->type_name());
    out = it->template get<T>();
}

} // namespace

AudioSourceComp::~AudioSourceComp() {
    if (AudioSystem* audio = FindSystem<AudioSystem>()) {
        // AddSource was given this raw pointer, so it has to be withdrawn before the object dies.
        // After Shutdown this is a repeat removal.
        audio->RemoveSource(this);
        if (audio->system && audio->system->IsPlaying(channel)) audio->system->SetPaused(channel, true);
    }
}

void AudioSourceComp::FromJson(const json& value) {
    auto it = value.is_object() ? value.find("soundName") : value.end();
    // JsonReadFail must not return, since the next check dereferences the iterator.
    if (it == value.end()) JsonReadFail("\"soundName\" is missing");
    if (!it->is_string()) JsonReadFail(std::string("\"soundName\": type must be string, but is ") + it->type_name());
    const std::string soundName = it->get<std::string>();
    // The string "null" is what ToJson writes for no sound, so it maps back to a null resource.
    sound = soundName == "null" ? nullptr : GetSystem<ResourceManager>()->GetResource<Sound>(soundName);
    ReadTyped(value, "groupID", group, &json::is_number, "number");
    ReadTyped(value, "IsLooping", looping, &json::is_boolean, "boolean");
    ReadTyped(value, "AllowMultiple", allowMultiple, &json::is_boolean, "boolean");
}

void AudioSourceComp::ToJson(json& value) {
    // The name is kept even while its file is missing or broken, so saving never loses it.
    value["soundName"] = sound && !sound->name.empty() ? sound->name : "null";
    value["groupID"] = group;
    value["IsLooping"] = looping;
    value["AllowMultiple"] = allowMultiple;
}

void AudioSourceComp::AddToSystem() { GetSystem<AudioSystem>()->AddSource(this); }

void AudioSourceComp::RemoveFromSystem() {
    if (AudioSystem* audio = FindSystem<AudioSystem>()) audio->RemoveSource(this);
}

void AudioSourceComp::Initialize() {
    if (sound && !InEditMode()) Play(CurrentSound());
}

void AudioSourceComp::Shutdown() {
    // The flag stays set afterwards, so a later Play starts its channel paused until something
    // clears it.
    paused = true;
    AudioSystem* audio = FindSystem<AudioSystem>();
    if (audio && audio->system && audio->system->IsPlaying(channel)) audio->system->SetPaused(channel, true);
    RemoveFromSystem();
}

Sound* AudioSourceComp::CurrentSound() const {
    if (!sound) return nullptr;
    // The held sound is preferred; only when there is none does a named resource get looked up
    // again.
    if (Sound* held = sound->Get()) return held;
    if (sound->name.empty()) return nullptr;
    return GetSystem<ResourceManager>()->GetResource<Sound>(sound->name)->Get();
}

bool AudioSourceComp::IsPlaying() const {
    AudioSystem* audio = FindSystem<AudioSystem>();
    return audio && audio->system && audio->system->IsPlaying(channel);
}

void AudioSourceComp::Play(Sound* toPlay) {
    AudioSystem* audio = GetSystem<AudioSystem>();
    AudioDevice* device = audio->system.get();
    const bool wasPaused = paused;
    // A paused channel still counts as playing, so Play neither restarts nor resumes it.
    if (device && device->IsPlaying(channel) && !allowMultiple) return;
    if (device && toPlay) {
        channel = device->PlaySound(toPlay->handle, wasPaused);
        audio->lastChannel = channel;
    } else {
        channel = {};
    }
    if (!device || !device->IsPlaying(channel)) {
        paused = wasPaused;
        return;
    }
    // The test guards the array index: group 5 skips this and keeps the device's volume, while a
    // stored 1.4 in group 1 is applied as 1.0.
    if (group == 0 || group == 1) device->SetVolume(channel, std::clamp(groupVolumes[group], 0.0f, 1.0f));
    paused = wasPaused;
    device->SetPaused(channel, paused);
}

bool AudioSourceComp::Edit() {
    AudioSystem* audio = GetSystem<AudioSystem>();
    AudioDevice* device = audio->system.get();
    if (sound)
        ImGui::Text("Sound: %s", sound->name.c_str());
    else
        ImGui::Text("No sound");
    // A pick ends this pass early, leaving the controls below undrawn until the next call.
    if (ImGui::CollapsingHeader("Set sound") && PickResource(sound)) return true;
    if (ImGui::Button("Play")) Play(CurrentSound());
    if (ImGui::Checkbox("Pause", &paused) && device && device->IsPlaying(channel)) device->SetPaused(channel, paused);
    if (ImGui::Checkbox("Loop", &looping) && device && device->IsPlaying(channel))
        device->SetLoopCount(channel, looping ? -1 : 0);
    static const char* const kGroupSliders[2] = {"Background volume", "FX volume"};
    for (int g = 0; g < 2; ++g) {
        float volume = groupVolumes[g];
        if (ImGui::SliderFloat(kGroupSliders[g], &volume, 0.0f, 1.0f, "%.3f")) audio->SetGroupVolume(g, volume);
    }
    ImGui::InputInt("Groput id", &group, 1, 100);
    ImGui::Checkbox("Allow Multiple", &allowMultiple);
    return true;
}

} // namespace KTZ
