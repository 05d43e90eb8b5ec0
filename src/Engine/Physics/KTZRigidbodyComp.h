// KTZRigidbodyComp.h
// A velocity, an accumulated force, a mass, a drag factor and optional gravity for its owner. There
// is no rotation: a step only moves the owner's position. Scripts steer by writing `velocity` or
// adding to `force`; collision response reads and changes the same velocity and position.
#pragma once

#include <cstdint>
#include <vector>

#include "Core/KTZComponent.h"
#include "Math/KTVec3.h"

namespace KTZ {

class TransformComp;

class RigidbodyComp : public IComp {
public:
    KTZ_RTTI(RigidbodyComp, IComp)

    // The fixed step: the frame rate the game holds, not the measured frame time.
    static constexpr float kTimeStep = 1.0f / 60.0f;

    // "Gravity", "InvMass", "Drag" (numbers) and "has gravity" (boolean), all required.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;

    // Leaves the physics list, so that no step meets a deleted body.
    ~RigidbodyComp() override;

    // Appends to the physics list (no check: a body may be listed more than once).
    void AddToSystem() override;
    // Removes every entry of this body.
    void RemoveFromSystem() override;
    // Caches the owner's transform, takes its local position as the previous one, zeroes the
    // motion and registers again. After the owner's OnCreate and Initialize a body is listed twice
    // and stepped twice a frame; the game's movement tuning relies on that.
    void Initialize() override;
    // One semi-implicit Euler step with multiplicative drag (see the .cpp).
    void Update() override;
    // "Mass", "Gravity" and "Drag".
    bool Edit() override;

    // The inspector's "Mass" field: 1 / inverse mass (infinite for a static body), and back, where
    // a mass of 0 or less becomes 0.01 and an infinite one keeps the inverse mass at 0.
    float EditorMass() const { return 1.0f / invMass; }
    void SetEditorMass(float mass);

    KTVec3 prevPosition;
    KTVec3 velocity;
    KTVec3 force;
    float gravity = 0.0f;
    float invMass = 1.0f;
    float drag = 1.0f;
    bool hasGravity = false;
    TransformComp* transform = nullptr;

private:
    friend class PhysicsSystem;
    std::vector<uint32_t> physicsSlots_; // every entry of this body in the physics list
};

} // namespace KTZ
