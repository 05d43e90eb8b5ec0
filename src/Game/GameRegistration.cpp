#include "Game/GameRegistration.h"

#include "Core/KTZDontDestroyOnLoad.h"
#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZSystems.h"
#include "Core/KTZScene.h"
#include "Game/GameSettings.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/CameraFollow.h"
#include "Game/Scripts/Fade.h"
#include "Game/Scripts/GardenMachine.h"
#include "Game/Scripts/IButton.h"
#include "Game/Scripts/PlayerAttack.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/InfoScreen.h"
#include "Game/Scripts/MenuActions.h"
#include "Game/Scripts/SceneHandler.h"
#include "Game/Scripts/Spawner.h"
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
    factory.Register<IButton>();
    factory.Register<Spawner>();
    factory.Register<CameraFollow>();
    factory.Register<Fade>();
    factory.Register<GardenMachine>();

    // Kept objects ask the spawn point which side the player walks in from.
    KTZ::GetSystem<KTZ::DontDestroyOnLoad>()->hooks.spawnDirection = [](KTZ::GameObject* spawnPoint) -> char {
        auto* spawner = spawnPoint ? spawnPoint->GetComp<Spawner>() : nullptr;
        return spawner ? spawner->Direction() : 0;
    };

    // The game's entries of the scene's button table. The table is filled once at start-up, after
    // the window, audio and texts exist: the options stored by the last run are put into effect
    // there too.
    KTZ::SetGameButtonActions([](std::vector<KTZ::ButtonAction>& actions) {
        actions[1] = &SceneHandlerButtonAction;
        actions[3] = &QuitAction;
        actions[11] = &ContinueAction;
        actions[12] = &NewGameAction;
        actions[13] = &StartAction;
        FillMenuActions(actions);
        ApplyStoredSettings();
    });
}

} // namespace Game
