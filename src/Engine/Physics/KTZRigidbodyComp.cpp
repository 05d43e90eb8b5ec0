/*
 * Advances a body by one fixed step per Update call: accumulated force becomes acceleration,
 * acceleration changes velocity, and velocity moves the owner's transform in x and y. Initialize
 * has to run first, because it caches the transform that Update moves. Force is cleared only at
 * the end of a completed step, so callers add to it between steps.
 */
#include "Physics/KTZRigidbodyComp.h"

#include <cmath>

#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Physics/KTZPhysicsSystem.h"

namespace KTZ {

void RigidbodyComp::FromJson(const json& value) {
    gravity = ReadFloat(value, "Gravity");
    invMass = ReadFloat(value, "InvMass");
    drag = ReadFloat(value, "Drag");
    hasGravity = ReadBool(value, "has gravity");
}

void RigidbodyComp::ToJson(json& value) {
    value["Gravity"] = static_cast<double>(gravity);
    value["InvMass"] = static_cast<double>(invMass);
    value["Drag"] = static_cast<double>(drag);
    value["has gravity"] = hasGravity;
}

void RigidbodyComp::AddToSystem() { GetSystem<PhysicsSystem>()->Add(this); }

void RigidbodyComp::RemoveFromSystem() {
    // Unlike AddToSystem, this tolerates a missing physics system, since the destructor also comes
    // through here.
    if (PhysicsSystem* system = FindSystem<PhysicsSystem>()) system->Remove(this);
}

RigidbodyComp::~RigidbodyComp() { RigidbodyComp::RemoveFromSystem(); }

void RigidbodyComp::Initialize() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    prevPosition = transform ? transform->local.position : KTVec3();
    velocity = KTVec3();
    force = KTVec3();
    AddToSystem();
}

void RigidbodyComp::Update() {
    // Dividing by invMass cancels the multiplication below, so gravity acts as an acceleration
    // whatever the mass: gravity 10 with invMass 0.5 adds -20, which becomes -10.
    if (hasGravity && invMass != 0.0f) force += KTVec3(0.0f, -gravity / invMass, 0.0f);
    if (invMass == 0.0f) return; // immovable; its force is kept
    // A body that never went through Initialize has nothing to move.
    if (!transform) return;
    prevPosition = transform->world.position;
    force = force * invMass; // from here on the acceleration
    velocity += force * kTimeStep;
    // Drag is a factor per step, not per second: 1 keeps the speed, and 0.9 turns 10 into 9 on
    // each step.
    velocity = velocity * drag;
    const KTVec3 move = velocity * kTimeStep;
    if (TransformComp* parent = transform->ParentTransform()) {
        // Move in world space and bring the local transform back under the parent; the depth is
        // the body's own and does not change.
        transform->world.position.x += move.x;
        transform->world.position.y += move.y;
        const float depth = transform->local.position.z;
        transform->local = parent->world.InverseConcat(transform->world);
        transform->local.position.z = depth;
    } else {
        transform->local.position.x += move.x;
        transform->local.position.y += move.y;
    }
    force = KTVec3();
}

void RigidbodyComp::SetEditorMass(float mass) {
    if (std::isinf(mass)) {
        invMass = 0.0f;
        return;
    }
    if (mass <= 0.0f) mass = 0.01f;
    invMass = 1.0f / mass;
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

namespace KTZ {

bool RigidbodyComp::Edit() {
    float mass = EditorMass();
    ImGui::InputFloat("Mass", &mass, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
    if (ImGui::InputFloat("Gravity", &gravity, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific))
        hasGravity = true;
    ImGui::InputFloat("Drag", &drag, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_CharsScientific);
    // Runs on every call, even without an edit. A static body survives the round trip: invMass 0
    // shows as infinity, which SetEditorMass turns back into 0.
    SetEditorMass(mass);
    return true;
}

} // namespace KTZ
