/*
 * Runs both vertical walks from one routine, with the sign choosing the direction of travel, the
 * key that sustains the walk and the state that reverses it.
 */
#include "Game/States/PlayerVerticalState.h"

#include <cmath>

#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/PlayerMovement.h"

namespace Game {

using namespace KTZ;

void PlayerVerticalState::PlaceAttackCollider() {
    GameObject* object = Object();
    if (!object) return;
    for (GameObject* child : object->children)
        if (child->name == "attakCol") return PlaceChild(child, 0.0f, colliderY_);
}

void PlayerVerticalState::OnUpdate() {
    if (!movement || Dead()) return;
    if (movement->forceIdle) {
        Request(kIdle);
        return;
    }
    movement->Dash();
    movement->Block();
    // Comes before the spawning check, so a spawning player keeps walking in while input is
    // ignored.
    if (!movement->locked && transform) transform->local.position.y += sign_ * movement->currentSpeed;
    if (movement->spawning) return;

    const bool up = sign_ > 0.0f;
    const char* back = up ? kVerticalDown : kVerticalUp;
    Input* input = GetSystem<Input>();
    bool stickActive = false;
    if (input->pads[0].connected) {
        const KTVec2 stick = input->pads[0].leftStick;
        if (std::fabs(stick.x) > kStickSideways) {
            Request(kHorizontal);
            stickActive = true;
        } else if (up ? stick.y < -kStickPush : stick.y > kStickPush) {
            Request(back);
            stickActive = true;
        } else {
            // A stick at x 0.6, y 0.7 lands here and keeps walking up, since 0.6 is short of the
            // sideways threshold.
            stickActive = std::fabs(stick.y) >= kStickPush;
        }
    }
    const int ownKey = up ? 'W' : 'S';
    const int backKey = up ? 'S' : 'W';
    // Needs a fresh press: a sideways key already held on entry does not turn the player straight
    // back.
    if (input->KeyTriggered('A') || input->KeyTriggered('D'))
        Request(kHorizontal);
    else if (input->KeyTriggered(backKey))
        Request(back);
    else if (!stickActive && !input->KeyPressed(ownKey))
        Request(kIdle);
}

} // namespace Game
