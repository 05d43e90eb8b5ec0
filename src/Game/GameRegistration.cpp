#include "Game/GameRegistration.h"

#include "Core/KTZFactory.h"

namespace Game {

void RegisterGameTypes(KTZ::Factory& /*factory*/) {
    // Scripts and states are added here, one line each, as they are written.
}

}  // namespace Game
