#include "Game/GameRegistration.h"

#include "Core/KTZFactory.h"
#include "Core/KTZScene.h"
#include "Game/Scripts/PlayerAttack.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/InfoScreen.h"
#include "Game/Scripts/SceneHandler.h"
#include "Game/States/PlayerHorizontalState.h"
#include "Game/States/PlayerIdleState.h"
#include "Game/States/PlayerVerticalDownState.h"
#include "Game/States/PlayerVerticalUpState.h"

namespace Game {

void RegisterGameTypes(KTZ::Factory& factory) {
    // Scripts and states are added here, one line each, as they are written.
    factory.Register<SceneHandler>();
    factory.Register<PlayerMovement>();
    factory.Register<PlayerAttack>();
    factory.Register<PlayerHealth>();
    factory.Register<PlayerIdleState>();
    factory.Register<PlayerVerticalUpState>();
    factory.Register<PlayerVerticalDownState>();
    factory.Register<PlayerHorizontalState>();
    factory.Register<InfoScreen>();
    factory.Register<BulletComp>();

    // The game's entries of the scene's button table.
    KTZ::SetGameButtonActions([](std::vector<KTZ::ButtonAction>& actions) {
        actions[1] = &SceneHandlerButtonAction;
        actions[3] = &QuitAction;
        actions[11] = &ContinueAction;
        actions[12] = &NewGameAction;
        actions[13] = &StartAction;
    });
}

} // namespace Game
