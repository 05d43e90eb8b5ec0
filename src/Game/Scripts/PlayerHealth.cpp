/*
 * Tracks the player's health from contact to respawn. A collision event reaches OnHit, which
 * filters it, asks Damage for the amount and passes that to TakeDamage; at zero health the death
 * animation starts and Update counts its length down to Respawn. hitWatchStart is shared by
 * TakeDamage and OnHit to space the hits. The health file is read in FromJson and written in
 * ToJson, Shutdown and Respawn, so health outlives the component.
 */
#include "Game/Scripts/PlayerHealth.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <imgui.h>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/Runtime/RigAnimationState.h"
#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/PlayerMovement.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/SceneHandler.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"
#include "Physics/KTZRigidbodyComp.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace Game {

using namespace KTZ;

namespace {

// Tells where a damage script sits relative to the touching object and how to read its value.
struct DamageSource {
    bool onParent;
    PlayerHealth::DamageReader reader;
};
// Built on first use, so a script may register even during static initialisation, whatever the
// order of the source files. The map is sorted by type name, which also fixes the search order in
// Damage.
std::map<std::string, DamageSource>& DamageSources() {
    static std::map<std::string, DamageSource> sources;
    return sources;
}

// Keeps a source silent: paused, and its channel paused when it plays.
void HoldPaused(AudioSourceComp* source) {
    // Called from Initialize and again on every Update, so a source that something else has
    // started is paused at the next frame.
    if (!source) return;
    source->paused = true;
    AudioDevice* device = GetSystem<AudioSystem>()->system.get();
    if (device && device->IsPlaying(source->channel)) device->SetPaused(source->channel, true);
}

bool HasGhostCollider(const GameObject* object) {
    for (IComp* comp : object->components)
        if (auto* c = dynamic_cast<Collider*>(comp); c && c->ghost) return true;
    return false;
}

} // namespace

// The watch starts at construction, so contacts in the first invSeconds of the player's life are
// ignored as if a hit had just landed.
PlayerHealth::PlayerHealth() : hitWatchStart(FRC::Now()) {}

void PlayerHealth::RegisterDamageSource(const std::string& typeName, bool onParent, DamageReader reader) {
    // Registering a type name again replaces its earlier entry.
    DamageSources()[typeName] = {onParent, std::move(reader)};
}

void PlayerHealth::FromJson(const json& value) {
    health = ReadFloat(value, "Health");
    invSeconds = ReadFloat(value, "InvSeconds");
    ReadOptional(value, "HitForce", hitForce);
    // The saved health wins over the "Health" value of the scene, and the result is then clamped:
    // a saved 130 with a maximum of 100 gives 100.
    HealthData saved;
    LoadHealth(saved);
    healthLoaded_ = true;
    if (saved.health) health = *saved.health;
    health = std::clamp(health, 0.0f, maxHealth);
}

void PlayerHealth::ToJson(json& value) {
    value["Health"] = health;
    value["InvSeconds"] = invSeconds;
    value["HitForce"] = hitForce;
    if (healthLoaded_) WriteHealth(health, maxHealth);
}

void PlayerHealth::OnCreate() {
    // The flag keeps a repeated call from subscribing twice, which would handle one contact two
    // times.
    if (subscribed_ || !owner) return;
    owner->Subscribe(this, &PlayerHealth::OnHit);
    subscribed_ = true;
}

void PlayerHealth::Shutdown() {
    if (healthLoaded_) WriteHealth(health, maxHealth);
    if (subscribed_ && owner) owner->Unsubscribe(this, &PlayerHealth::OnHit);
    subscribed_ = false;
}

void PlayerHealth::Initialize() {
    Scene* scene = GetSystem<Scene>();
    // The HUD is optional: without this space or its bar the pointers stay null, and Update leaves
    // the bar alone.
    Space* hud = scene->FindSpace("HUDSpace");
    deathScreen = hud ? hud->FindObjectByName("Death") : nullptr;
    movement = owner->GetComp<PlayerMovement>();
    body = owner->GetComp<RigidbodyComp>();
    transform = owner->GetComp<TransformComp>();
    anim = owner->GetComp<SkeletonAnimComp>();

    GameObject* vfx = owner->FindChildByName("vfxHit");
    if (vfx) {
        hitAnim = vfx->GetComp<SkeletonAnimComp>();
        hitRenderable = vfx->GetComp<SkeletonRenderable>();
        hitAudio = vfx->GetComp<AudioSourceComp>();
        // The effect stays silent and hidden until OnHit shows it.
        HoldPaused(hitAudio);
        if (hitRenderable) hitRenderable->hide = true;
    }
    GameObject* bar = hud ? hud->FindObjectByName("HealthBar") : nullptr;
    healthBar = bar ? bar->GetComp<SkeletonAnimComp>() : nullptr;
    // The bar does not run by itself, since Update places its track time according to health.
    if (healthBar) healthBar->playing = false;
}

double PlayerHealth::SinceHit() const { return FRC::Now() - hitWatchStart; }

void PlayerHealth::TakeDamage(float amount) {
    health = std::clamp(health - amount, 0.0f, maxHealth);
    // The watch restarts for any amount, so healing through a negative amount also begins a new
    // span of invulnerability.
    hitWatchStart = FRC::Now();
    // Testing dead here starts the death only once, even if more damage arrives during the
    // animation.
    if (health > 0.0f || dead) return;
    dead = true;
    // A direction of (0, 1) plays Death_back and (0, -1) Death_front. Anything with a sideways
    // part plays Death_side, and so does (0, 0), which is what remains without a current state.
    KTVec2 d(0.0f, 0.0f);
    auto* machine = owner ? owner->GetComp<SuperStateComp>() : nullptr;
    if (machine && machine->Current()) d = machine->Current()->GetDirection();
    const char* death = "Death/Death_side";
    if (d.x == 0.0f && d.y > 0.0f) death = "Death/Death_back";
    if (d.x == 0.0f && d.y < 0.0f) death = "Death/Death_front";
    if (anim) anim->PlayAnimation(death, false);
    // Without an animation component the timer is already negative, so the next Update respawns at
    // once.
    deathTimer = anim ? anim->GetAnimationDuration() : -1.0f;
}

// Searches in a fixed order: a bullet on the object, then registered scripts on the object, then
// those on its parent. The first match ends the search, and amount is left unchanged when false is
// returned.
bool PlayerHealth::Damage(GameObject* other, float& amount) const {
    if (auto* shot = other->GetComp<BulletComp>()) {
        amount = shot->damage;
        return true;
    }
    for (const auto& [type, source] : DamageSources()) {
        if (source.onParent) continue;
        if (IComp* comp = other->GetComp(type)) {
            amount = source.reader(comp);
            return true;
        }
    }
    if (!other->parent) return false;
    for (const auto& [type, source] : DamageSources()) {
        if (!source.onParent) continue;
        if (IComp* comp = other->parent->GetComp(type)) {
            amount = source.reader(comp);
            return true;
        }
    }
    return false;
}

void PlayerHealth::OnHit(CollisionEnterEvent* event) {
    if (!event || !event->otherObject || dead) return;
    // Blocked or dodged contacts leave before TakeDamage, so they do not start the invulnerability
    // span.
    if (movement && (movement->blocking || movement->dashing)) return;
    GameObject* other = event->otherObject;
    if (other->tag != kTagEnemy || !HasGhostCollider(other)) return;
    // With invSeconds at 2, a hit at 10.0 seconds makes contacts before 12.0 count for nothing.
    if (SinceHit() < invSeconds) return;

    auto* otherTransform = other->GetComp<TransformComp>();
    if (other->parent && other->parent->name == "FireBoss" && transform && otherTransform) {
        // Inside the boss's ring of fire the player is safe.
        auto* boss = other->parent->GetComp<TransformComp>();
        // The ring's horizontal world scale serves as its radius, and the band of 10 units inside
        // it still hurts: at scale 200 the player is spared closer than 190 to the boss. Squares
        // are compared to avoid a root.
        const float r = otherTransform->world.scale.x;
        if (boss) {
            const float dx = transform->world.position.x - boss->world.position.x;
            const float dy = transform->world.position.y - boss->world.position.y;
            if (dx * dx + dy * dy < (r - 10.0f) * (r - 10.0f)) return;
        }
    }
    float amount = 0.0f;
    if (!Damage(other, amount)) return; // neither a shot nor an enemy's blow
    TakeDamage(amount);

    // Knock-back is applied only to a player who survived the hit.
    if (!dead && body && transform && otherTransform) {
        KTVec2 away(transform->world.position.x - otherTransform->world.position.x,
                    transform->world.position.y - otherTransform->world.position.y);
        // Two objects at the same point give length 0; the test avoids dividing by it, and no push
        // results. Otherwise a hitForce of 5 adds a force of 250000 along the line away from the
        // enemy.
        const float length = away.Length();
        if (length > 0.0f) away = away / length;
        body->force.x += away.x * hitForce * 50000.0f;
        body->force.y += away.y * hitForce * 50000.0f;
        // The camera shake comes with the camera script.
    }
    if (hitAnim) hitAnim->PlayAnimation("Impact", false, true);
    if (hitRenderable) hitRenderable->hide = false;
    if (hitAudio) {
        Sound* sound = hitAudio->CurrentSound();
        AudioDevice* device = GetSystem<AudioSystem>()->system.get();
        if (sound && sound->handle && device) {
            // The sound is played on the device directly, because Update keeps hitAudio itself
            // paused. Loop count 0 makes it sound once.
            device->SetSoundLoopCount(sound->handle, 0);
            device->PlaySound(sound->handle, false);
        }
    }
}

void PlayerHealth::Update() {
    // The bar's animation is used as a gauge: full health is its start and zero its end. With
    // health 75 and a duration of 2 seconds the track stands at 0.5 seconds.
    if (healthBar && healthBar->animationState && healthBar->animationState->GetCurrent(0)) {
        const float duration = healthBar->GetAnimationDuration();
        if (duration > 0.0f) healthBar->animationState->GetCurrent(0)->trackTime = (1.0f - health / 100.0f) * duration;
    }
    HoldPaused(hitAudio);
    if (!dead) return;
    deathTimer -= float(GetSystem<FRC>()->deltaTime);
    if (deathTimer <= 0.0f) Respawn();
}

void PlayerHealth::Respawn() {
    if (auto* handler = owner->GetComp<SceneHandler>()) {
        handler->ChangeScene();
    } else {
        // Without a respawn point of its own the player starts the scene it died in again, at the
        // spawn point it entered by.
        MainEngine* engine = GetSystem<MainEngine>();
        engine->changeScene = true;
        engine->nextSceneName = GetSystem<Scene>()->name;
    }
    // Restored and written before the new scene loads, since the re-created player reads its
    // health from that file. A later Shutdown then writes the full value too, not zero.
    health = maxHealth;
    WriteHealth(health, maxHealth);
    // The scene change re-creates the player; should it fail, the player lives on at full health
    // rather than asking for the change every frame.
    dead = false;
    deathTimer = 0.0f;
}

bool PlayerHealth::Edit() {
    ImGui::DragFloat("Health", &health, 1.0f, 0.0f, 100.0f, "%.3f");
    ImGui::DragFloat("Hit force", &hitForce, 1.0f, 0.0f, 10.0f, "%.3f");
    ImGui::DragFloat("Invincivility frames", &invSeconds, 0.1f, 0.0f, 5.0f, "%.3f");
    return false;
}

} // namespace Game
