// PlayerState.h
// What the four player states share: the owner's components they cache, transition requests by
// name, and the controls they read.
#pragma once

#include <string>

#include "StateMachine/KTZState.h"

namespace KTZ {
class GameObject;
class Input;
class RigidbodyComp;
class Renderable;
class TransformComp;
} // namespace KTZ

namespace Game {

class PlayerHealth;
class PlayerMovement;

struct PlayerState : public KTZ::State {
    // No type record of its own: to the factory and the files each player state is a State.

    // Caches the owner's renderable, transform, movement, health and rigid body.
    void Initialize() override;

    KTZ::GameObject* Object() const;
    // Sets the machine's next state to the one linked under `transition` (nothing when unlinked).
    void Request(const std::string& transition);
    // Fills `links` with the machine's states of these type names, by transition name.
    void Link(std::initializer_list<std::pair<const char*, const char*>> transitions);
    bool Dead() const;
    // Places the child `child` (the attack collider) at a local position.
    static void PlaceChild(KTZ::GameObject* child, float x, float y);

    KTZ::Renderable* renderable = nullptr;
    KTZ::TransformComp* transform = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerHealth* health = nullptr;
    KTZ::RigidbodyComp* body = nullptr;
};

// The transition names and the state types they lead to.
inline constexpr const char* kIdle = "Idle";
inline constexpr const char* kVerticalUp = "VerticalUp";
inline constexpr const char* kVerticalDown = "VerticalDown";
inline constexpr const char* kHorizontal = "Horizontal";

// Stick thresholds.
inline constexpr float kStickPush = 0.4f;
inline constexpr float kStickSideways = 0.8f; // leaving a vertical walk needs a clear push
inline constexpr float kDiagonal = 0.70710678f;

} // namespace Game
