/*
 * Registers the sound resource and its source component with the factory passed in.
 */
#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZSound.h"
#include "Core/KTZFactory.h"
#include "Core/KTZTypeRegistration.h"

namespace KTZ {

void RegisterAudioTypes(Factory& factory) {
    factory.Register<Sound>();
    factory.Register<AudioSourceComp>();
}

} // namespace KTZ
