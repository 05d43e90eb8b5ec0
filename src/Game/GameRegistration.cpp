#include "Game/GameRegistration.h"

#include "Core/KTZFactory.h"
#include "Core/KTZScene.h"
#include "Game/Scripts/InfoScreen.h"
#include "Game/Scripts/SceneHandler.h"

namespace Game {

void RegisterGameTypes(KTZ::Factory& factory) {
    // Scripts and states are added here, one line each, as they are written.
    factory.Register<SceneHandler>();
    factory.Register<InfoScreen>();

    // The game's entries of the scene's button table.
    KTZ::SetGameButtonActions([](std::vector<KTZ::ButtonAction>& actions) { actions[1] = &SceneHandlerButtonAction; });
}

} // namespace Game
