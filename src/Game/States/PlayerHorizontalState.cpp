/*
 * Turns the stick and keys into a sideways or diagonal walk. Initialize has to run first, since it
 * links the transitions and records the scale that Face mirrors. OnEnter picks a facing and places
 * the collider; OnUpdate then reads the stick, lets the keys overrule it, and passes the result to
 * a single Translate call.
 */
#include "Game/States/PlayerHorizontalState.h"

#include <cmath>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/PlayerMovement.h"

namespace Game {

using namespace KTZ;

void PlayerHorizontalState::Initialize() {
    Link({{kIdle, "PlayerIdleState"},
          {kVerticalUp, "PlayerVerticalUpState"},
          {kVerticalDown, "PlayerVerticalDownState"}});
    PlayerState::Initialize();
    GameObject* object = Object();
    if (!object) return;
    anim = object->GetComp<SkeletonAnimComp>();
    // Only the attack collider is moved to the side; a player without one keeps its children still.
    attackCollider =
        object->children.empty() || object->children.front()->name != "attakCol" ? nullptr : object->children.front();
    if (transform) baseScale = transform->local.scale;
}

// Works from the recorded scale, not the current one, so repeated turns don't build on each other:
// a base x of -0.5 gives 0.5 facing right and -0.5 facing left. Facing 0 is skipped because it
// would flatten the scale to zero.
void PlayerHorizontalState::Face() {
    if (transform && facing != 0) transform->local.scale = KTVec2(float(facing) * std::fabs(baseScale.x), baseScale.y);
}

void PlayerHorizontalState::OnEnter() {
    Input* input = GetSystem<Input>();
    if (input->pads[0].connected) {
        if (input->pads[0].leftStick.x > kStickPush) facing = 1;
        if (input->pads[0].leftStick.x < -kStickPush) facing = -1;
    }
    if (input->KeyPressed('D'))
        facing = 1;
    else if (input->KeyPressed('A'))
        facing = -1;
    PlaceChild(attackCollider, kColliderX, kColliderY);
}

void PlayerHorizontalState::OnUpdate() {
    if (!movement || Dead()) return;
    if (movement->forceIdle) {
        Request(kIdle);
        return;
    }
    movement->Dash();
    movement->Block();
    if (movement->spawning || movement->locked) return;

    Input* input = GetSystem<Input>();
    const float speed = movement->currentSpeed;
    float vy = 0.0f;
    bool stickActive = false;
    if (input->pads[0].connected) {
        const KTVec2 stick = input->pads[0].leftStick;
        stickActive = true;
        if (stick.x > 0.0f) facing = 1;
        if (stick.x < 0.0f) facing = -1;
        Face();
        if (stick.y > kStickPush) {
            if (std::fabs(stick.x) < kStickPush)
                Request(kVerticalUp);
            else
                vy = kDiagonal * speed;
        } else if (stick.y < -kStickPush) {
            if (std::fabs(stick.x) < kStickPush)
                Request(kVerticalDown);
            else
                vy = -kDiagonal * speed;
        } else {
            // A stick near its centre must count as inactive, or a connected pad would block the
            // idle request below.
            stickActive = std::fabs(stick.x) >= kStickPush;
        }
    }
    const bool left = input->KeyPressed('A'), right = input->KeyPressed('D');
    // Read after the stick, so keys win over it; with both held, D wins over A.
    if (right)
        facing = 1;
    else if (left)
        facing = -1;
    Face();
    if (input->KeyPressed('W')) {
        if (left || right)
            vy = kDiagonal * speed;
        else
            Request(kVerticalUp);
    } else if (input->KeyPressed('S')) {
        if (left || right)
            vy = -kDiagonal * speed;
        else
            Request(kVerticalDown);
    } else if (!stickActive && !left && !right) {
        Request(kIdle);
    }
    // Both axes shrink on a diagonal so it is no faster than a straight walk: speed 10 gives about
    // 7.07 each way, a length of 10. The move is made even when a transition was requested above.
    const float vx = float(facing) * (vy != 0.0f ? kDiagonal * speed : speed);
    movement->Translate(vx, vy);
}

} // namespace Game
