// KTZTypeRegistration.h
// One registration list per engine subsystem, each in its own folder, called by
// Factory::RegisterAll. Explicit lists, because self-registering statics are silently dropped
// from static libraries.
#pragma once

namespace KTZ {

class Factory;

void RegisterCoreTypes(Factory& factory);         // TransformComp, LogicComp
void RegisterGraphicsTypes(Factory& factory);     // render components, GPU resources, fonts
void RegisterPhysicsTypes(Factory& factory);      // Collider, RigidbodyComp
void RegisterAudioTypes(Factory& factory);        // Sound, AudioSourceComp
void RegisterStateMachineTypes(Factory& factory); // SuperStateComp, DummyState
void RegisterAnimationTypes(Factory& factory);    // SkeletonAnimComp, SkeletonRenderable

} // namespace KTZ
