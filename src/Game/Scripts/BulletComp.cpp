/*
 * Flies a shot in a straight line and removes it after its lifetime or on a contact that stops it.
 * Both endings go through Vanish.
 */
#include "Game/Scripts/BulletComp.h"

#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZSpace.h"
#include "Core/KTZTransformComp.h"
#include "Game/WorldMove.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"

namespace Game {

using namespace KTZ;

BulletComp::BulletComp() : lifeStart(FRC::Now()) {}

void BulletComp::OnCreate() {
    // The flag keeps a repeated OnCreate from subscribing twice.
    if (subscribed_ || !owner) return;
    owner->Subscribe(this, &BulletComp::OnContact);
    subscribed_ = true;
}

void BulletComp::Initialize() { transform = owner->GetComp<TransformComp>(); }

void BulletComp::Shutdown() {
    if (subscribed_ && owner) owner->Unsubscribe(this, &BulletComp::OnContact);
    subscribed_ = false;
}

void BulletComp::Vanish() {
    // The `destroyed` test keeps a timeout and a contact from both destroying the owner.
    if (owner && owner->space && !owner->destroyed) owner->space->Destroy(owner);
}

void BulletComp::Update() {
    // Travel counts frames but life counts seconds: at speed 6, a unit direction and 60 frames a
    // second, a shot covers 1800 units.
    WorldMove(transform, direction.x * speed, direction.y * speed);
    if (FRC::Now() - lifeStart >= kLifetime) Vanish();
}

void BulletComp::OnContact(CollisionEnterEvent* event) {
    if (!owner || (owner->tag != kTagPlayer && owner->tag != kTagEnemy)) return;
    GameObject* other = event ? event->otherObject : nullptr;
    // Objects sharing the bullet's tag do not stop it.
    if (!other || other->tag == owner->tag) return;
    if (auto* collider = other->GetComp<Collider>(); collider && collider->ghost) return;
    Vanish();
}

} // namespace Game
