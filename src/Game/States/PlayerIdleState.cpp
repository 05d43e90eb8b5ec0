/*
 * Holds the player still and requests a walk when a key or the stick calls for one. Dead, spawning
 * or locked players get no walk request, and forceIdle replaces one with idle. Facing is borrowed
 * from the state that came before.
 */
#include "Game/States/PlayerIdleState.h"

#include <cmath>

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Game/Scripts/PlayerMovement.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace Game {

using namespace KTZ;

void PlayerIdleState::OnCreate() {
    Link({{kIdle, "PlayerIdleState"},
          {kVerticalUp, "PlayerVerticalUpState"},
          {kVerticalDown, "PlayerVerticalDownState"},
          {kHorizontal, "PlayerHorizontalState"}});
}

void PlayerIdleState::Initialize() {
    PlayerState::Initialize();
    GameObject* object = Object();
    auto* audio = object ? object->GetComp<AudioSourceComp>() : nullptr;
    if (!audio) return;
    audio->paused = true;
    // The flag alone is not relied on: a channel already playing is paused on the device too.
    AudioDevice* device = GetSystem<AudioSystem>()->system.get();
    if (device && device->IsPlaying(audio->channel)) device->SetPaused(audio->channel, true);
}

void PlayerIdleState::OnUpdate() {
    if (!movement || Dead()) return;
    if (movement->forceIdle) {
        Request(kIdle);
        return;
    }
    movement->Block();
    if (movement->spawning || movement->locked) return;

    Input* input = GetSystem<Input>();
    if (input->pads[0].connected) {
        const KTVec2 stick = input->pads[0].leftStick;
        if (std::fabs(stick.x) > kStickPush)
            Request(kHorizontal);
        else if (stick.y < -kStickPush)
            Request(kVerticalDown);
        else if (stick.y > kStickPush)
            Request(kVerticalUp);
    }
    // Checked after the stick, so a key's request overwrites the stick's. Sideways keys come
    // first: W with D starts the horizontal state, which handles diagonals.
    if (input->KeyPressed('A') || input->KeyPressed('D'))
        Request(kHorizontal);
    else if (input->KeyPressed('S'))
        Request(kVerticalDown);
    else if (input->KeyPressed('W'))
        Request(kVerticalUp);
}

KTVec2 PlayerIdleState::GetDirection() {
    // Idle links to itself, so the previous state could be this one; asking it again would recurse
    // without end.
    State* previous = owner ? owner->Previous() : nullptr;
    if (previous && previous != this) return previous->GetDirection();
    return KTVec2(0.0f, -1.0f);
}

} // namespace Game
