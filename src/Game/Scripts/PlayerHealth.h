// PlayerHealth.h
// The player's health: damage from enemy blows and shots (not while blocking or dashing), seconds
// of invulnerability after each hit, knock-back, the hit effect and sound, the health bar, the
// death animation by facing and the respawn.
#pragma once

#include <functional>
#include <string>

#include "Core/KTZLogicComp.h"

namespace KTZ {
class AudioSourceComp;
struct CollisionEnterEvent;
class GameObject;
class IComp;
class RigidbodyComp;
class SkeletonAnimComp;
class SkeletonRenderable;
class TransformComp;
} // namespace KTZ

namespace Game {

class PlayerMovement;

class PlayerHealth : public KTZ::LogicComp {
public:
    KTZ_RTTI(PlayerHealth, LogicComp)

    PlayerHealth();

    // "Health" and "InvSeconds" (required), "HitForce" (optional); then the saved health.
    void FromJson(const KTZ::json& value) override;
    // The three keys, then the health file.
    void ToJson(KTZ::json& value) override;
    // Subscribes the hit handler.
    void OnCreate() override;
    void Initialize() override;
    // Writes the health file and leaves the owner's events.
    void Shutdown() override;
    void Update() override;
    // Health, hit force and the seconds of invulnerability; false.
    bool Edit() override;

    // Takes `amount` off (a negative amount heals), within 0 and the maximum; dies at 0.
    void TakeDamage(float amount);
    void OnHit(KTZ::CollisionEnterEvent* event);
    // Seconds since the last hit (wall clock).
    double SinceHit() const;

    // What an enemy blow deals: a shot's BulletComp damage, or the damage of a script registered
    // here, read on the touching object itself or (`onParent`) on its parent, as the enemy scripts
    // keep it for their attack collider. Without either the contact does nothing.
    using DamageReader = std::function<float(KTZ::IComp*)>;
    static void RegisterDamageSource(const std::string& typeName, bool onParent, DamageReader reader);

    float health = 100.0f;
    float invSeconds = 2.0f;
    float hitForce = 5.0f;
    float maxHealth = 100.0f;
    double hitWatchStart = 0.0; // seconds, performance counter
    float deathTimer = 0.0f;
    bool dead = false;

    PlayerMovement* movement = nullptr;
    KTZ::TransformComp* transform = nullptr;
    KTZ::RigidbodyComp* body = nullptr;
    KTZ::SkeletonAnimComp* anim = nullptr;
    KTZ::GameObject* deathScreen = nullptr;
    KTZ::SkeletonAnimComp* hitAnim = nullptr;
    KTZ::SkeletonRenderable* hitRenderable = nullptr;
    KTZ::AudioSourceComp* hitAudio = nullptr;
    KTZ::SkeletonAnimComp* healthBar = nullptr;

private:
    bool Damage(KTZ::GameObject* other, float& amount) const;
    void Respawn();
    bool subscribed_ = false;
    bool healthLoaded_ = false; // only a health that was read is written back
};

} // namespace Game
