/*
 * Turns a key or pad press into a short melee blow. Initialize prepares a disabled ghost collider
 * and caches the components, and Update enables the collider on a press, picks the animation from
 * the state machine and counts attackTimer down until the collider goes off again. A null
 * attackCollider means the player cannot strike, and Update then does nothing.
 */
#include "Game/Scripts/PlayerAttack.h"

#include <string>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Game/States/PlayerHorizontalState.h"
#include "Game/States/PlayerIdleState.h"
#include "Game/States/PlayerVerticalDownState.h"
#include "Game/States/PlayerVerticalUpState.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZRigidbodyComp.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace Game {

using namespace KTZ;

void PlayerAttack::Initialize() {
    anim = owner->GetComp<SkeletonAnimComp>();
    stateMachine = owner->GetComp<SuperStateComp>();
    SetUpCollider();
    body = owner->GetComp<RigidbodyComp>();
    if (!body) {
        body = GetSystem<Factory>()->Create<RigidbodyComp>();
        if (body) {
            owner->AttachComp(body);
            body->AddToSystem();
            body->OnCreate();
            // Only a body made here has gravity turned off; one that the owner already carries
            // keeps its own setting.
            body->hasGravity = false;
        }
    }
    movement = owner->GetComp<PlayerMovement>();
    transform = owner->GetComp<TransformComp>();
}

void PlayerAttack::SetUpCollider() {
    // Reset first, so that a failed search leaves null, which Update tests.
    attackCollider = nullptr;
    GameObject* first = owner->children.empty() ? nullptr : owner->children.front();
    Collider* collider = nullptr;
    // Just the front child is considered, and the name must match in this exact spelling.
    if (first && first->name == "attakCol") {
        for (IComp* comp : first->components)
            if (auto* c = dynamic_cast<Collider*>(comp); c && c->ghost) {
                collider = c;
                break;
            }
    }
    if (!collider) {
        // The player states place the first child as the blow's reach, and enemies know the blow by
        // that name: anything else would strike from the wrong place, so there is no blow at all.
        if (!reported_)
            KTZ_REPORT_ERROR(true,
                             "The player \"%s\" has no attack collider: its first child must be \"attakCol\" "
                             "with a ghost Collider. The player cannot strike.",
                             owner->name.c_str());
        reported_ = true;
        return;
    }
    attackCollider = collider;
    attackCollider->shape = OrientedBox;
    attackCollider->rigidBody = nullptr;
    attackCollider->SetStatic(false);
    attackCollider->ghost = true;
    // Stays off until a strike, so that merely standing near an enemy is no blow.
    attackCollider->SetEnabled(false);
}

void PlayerAttack::Update() {
    // While the player is locked, no blow starts and the countdown stands still.
    if (!attackCollider || (movement && movement->locked)) return;
    Input* input = GetSystem<Input>();
    const bool strike =
        input->KeyTriggered(kKeySpace) || (input->pads[0].connected && input->PadButtonTriggered(0, kPadX));
    if (strike) {
        attackCollider->SetEnabled(true);
        State* state = stateMachine ? stateMachine->Current() : nullptr;
        // Idle carries no facing of its own here, so the state before it decides: walking up,
        // stopping and striking plays Attack_up. If neither state gives a direction, the collider
        // still strikes but no animation starts.
        if (dynamic_cast<PlayerIdleState*>(state)) state = stateMachine->Previous();
        const char* animation = nullptr;
        if (dynamic_cast<PlayerVerticalUpState*>(state))
            animation = "Attack/Attack_up";
        else if (dynamic_cast<PlayerVerticalDownState*>(state))
            animation = "Attack/Attack_down";
        else if (dynamic_cast<PlayerHorizontalState*>(state))
            animation = "Attack/Attack_side";
        if (animation && anim) anim->PlayAnimation(animation, false);
    }
    if (attackCollider->enabled) {
        // A second press while the collider is on does not restart the countdown. With attackTime
        // 0.5 and frames of 0.1 seconds, the collider goes off after about five frames.
        attackTimer -= float(GetSystem<FRC>()->deltaTime);
        if (attackTimer <= 0.0f) {
            // Refilled when a blow ends, not when one starts, so the next blow finds the full time
            // waiting.
            attackTimer = attackTime;
            attackCollider->SetEnabled(false);
        }
    }
}

} // namespace Game
