/*
 * Wraps the audio system's sound for a path in a resource, which stays empty when loading is lazy,
 * there is no output or decoding fails.
 */
#include "Audio/KTZSoundImporter.h"

#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZSystems.h"

namespace KTZ {

IResource* SoundImporter::Import(const std::string& path, bool lazy) {
    auto* resource = GetSystem<Factory>()->Create<TResource<Sound>>();
    if (lazy) return resource;
    AudioSystem* audio = GetSystem<AudioSystem>();
    if (!audio->IsStarted()) return resource; // no output: nothing is ever played
    std::string error;
    Sound* sound = audio->CreateSound(path, &error);
    if (!sound) {
        KTZ_REPORT_ERROR(true, "Sound \"%s\" %s; sources using it play nothing", path.c_str(), error.c_str());
        return resource;
    }
    // The table keeps ownership, so two imports of one path point at the same Sound.
    resource->SetRaw(sound, false);
    return resource;
}

} // namespace KTZ
