// GameRegistration.h
// The game's creatable script components and states, in one explicit list.
#pragma once

namespace KTZ {
class Factory;
}

namespace Game {

// Registers every game class with the factory; installed by the executable before start-up.
void RegisterGameTypes(KTZ::Factory& factory);

} // namespace Game
