// PlayerAttack.h
// The player's melee blow: the ghost collider child "attakCol" is switched on for a moment when
// Space or pad X goes down, and the attack animation of the facing is played.
#pragma once

#include "Core/KTZLogicComp.h"

namespace KTZ {
class Collider;
class RigidbodyComp;
class SkeletonAnimComp;
struct SuperStateComp;
class TransformComp;
} // namespace KTZ

namespace Game {

class PlayerMovement;

class PlayerAttack : public KTZ::LogicComp {
public:
    KTZ_RTTI(PlayerAttack, LogicComp)

    // Finds (or makes) the attack collider and the rigid body, caches the rest.
    void Initialize() override;
    void Update() override;

    KTZ::Collider* attackCollider = nullptr;
    KTZ::SuperStateComp* stateMachine = nullptr;
    KTZ::SkeletonAnimComp* anim = nullptr;
    PlayerMovement* movement = nullptr;
    KTZ::TransformComp* transform = nullptr;
    KTZ::RigidbodyComp* body = nullptr;
    float attackTime = 0.5f;  // seconds the collider stays on, every blow after the first
    float attackTimer = 1.0f; // countdown while it is on

private:
    void SetUpCollider();
    bool reported_ = false;
};

} // namespace Game
