/*
 * Maps type names to creators that make new objects, and fills the map from each subsystem's list
 * and then from the list installed by the game. SetGameRegistration must run before RegisterAll,
 * or the game's classes are left out of it.
 */
#include "Core/KTZFactory.h"

#include "Core/KTZTypeRegistration.h"

namespace KTZ {

namespace {
GameRegistration& GameList() {
    static GameRegistration list;
    return list;
}
} // namespace

void SetGameRegistration(GameRegistration registration) { GameList() = std::move(registration); }

void Factory::Register(const char* name, ICreator* creator) {
    std::unique_ptr<ICreator>& slot = creators[name];
    // Resetting a unique_ptr to the pointer it already holds would delete the creator and leave
    // the slot dangling.
    if (slot.get() != creator) slot.reset(creator);
}

IBase* Factory::Create(const char* name) {
    auto it = creators.find(name);
    if (it == creators.end() || !it->second) return nullptr;
    return it->second->Create();
}

bool Factory::HasCreator(const std::string& name) const {
    auto it = creators.find(name);
    return it != creators.end() && it->second;
}

void Factory::RegisterAll() {
    // Each subsystem registers its own creatable classes; the game adds its scripts and states.
    RegisterCoreTypes(*this);
    RegisterGraphicsTypes(*this);
    RegisterPhysicsTypes(*this);
    RegisterAudioTypes(*this);
    RegisterStateMachineTypes(*this);
    RegisterAnimationTypes(*this);
    // Calling an empty std::function throws, hence the test.
    if (GameList()) GameList()(*this);
}

} // namespace KTZ
