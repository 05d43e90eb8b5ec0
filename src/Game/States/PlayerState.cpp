/*
 * Gives the player states their shared plumbing. Link resolves state type names to pointers once,
 * and Request later looks one up and hands it to the machine as its next state. Initialize fills
 * the component pointers, which stay null when the object lacks that component.
 */
#include "Game/States/PlayerState.h"

#include "Core/KTZGameObject.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Physics/KTZRigidbodyComp.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace Game {

using namespace KTZ;

GameObject* PlayerState::Object() const { return owner ? owner->owner : nullptr; }

void PlayerState::Initialize() {
    GameObject* object = Object();
    if (!object) return;
    renderable = object->GetCompDerived<Renderable>();
    transform = object->GetComp<TransformComp>();
    movement = object->GetComp<PlayerMovement>();
    health = object->GetComp<PlayerHealth>();
    body = object->GetComp<RigidbodyComp>();
}

void PlayerState::Request(const std::string& transition) {
    auto it = links.find(transition);
    // Only sets a pointer, so the caller runs on and the last successful request wins.
    if (owner && it != links.end() && it->second) owner->next = it->second;
}

void PlayerState::Link(std::initializer_list<std::pair<const char*, const char*>> transitions) {
    links.clear();
    if (!owner) return;
    for (const auto& [transition, stateType] : transitions)
        if (State* target = owner->GetState(stateType)) links[transition] = target;
}

bool PlayerState::Dead() const { return movement && movement->Dead(); }

void PlayerState::PlaceChild(GameObject* child, float x, float y) {
    if (!child) return;
    if (auto* t = child->GetComp<TransformComp>()) t->local.position = KTVec3(x, y, 0.0f);
}

} // namespace Game
