// PlayerMovement.h
// The player's hub: tuning, inventory and the progress that is saved between sessions, the dash,
// the block with its stamina, the water shot, the walk-in after entering a scene, the step sound
// and the choice of the skeleton animation. The four player states read the controls and move the
// player; they call Dash and Block every frame.
#pragma once

#include <map>
#include <string>

#include "Core/KTZLogicComp.h"
#include "Math/KTVec2.h"
#include "Math/KTVec3.h"

namespace KTZ {
class AudioSourceComp;
struct CollisionStayEvent;
class SkeletonAnimComp;
class SkeletonRenderable;
class SpineEvent;
struct State;
struct SuperStateComp;
class TransformComp;
} // namespace KTZ

namespace Game {

class PlayerHealth;

class PlayerMovement : public KTZ::LogicComp {
public:
    KTZ_RTTI(PlayerMovement, LogicComp)

    // The tuning (read whole only when "dashcooldown" is present), then the save files.
    void FromJson(const KTZ::json& value) override;
    // The tuning, then the save files.
    void ToJson(KTZ::json& value) override;
    void Initialize() override;
    // Writes the save files and leaves the owner's events.
    void Shutdown() override;
    void Update() override;
    // The tuning's inputs; true.
    bool Edit() override;

    void Dash();
    void Block();
    void Shoot();
    void WalkIn();

    // Moves the player by (dx, dy) in world space.
    void Translate(float dx, float dy);
    // The facing direction of the current state ((0, -1) without one).
    KTZ::KTVec2 Direction() const;
    // The current state's name ("" without a machine or state).
    std::string CurrentStateName() const;
    bool Dead() const;

    void LoadSaves();
    // Only a player whose progress was read writes it back: a component made fresh (added in the
    // editor, say) would otherwise write empty progress over the player's saves.
    void WriteSaves() const;

    void OnCollisionStay(KTZ::CollisionStayEvent* event);
    void OnSpineEvent(KTZ::SpineEvent* event);

    // Tuning.
    float speed = 6.0f;
    float dashSpeed = 10.0f;
    float blockSpeed = 3.0f;
    float blockFull = 5.0f;
    float blockMin = 3.0f;
    float shootCooldown = 5.0f;
    float bulletSpeed = 5.0f;
    int bulletDamage = 10;
    float dashCooldown = 3.0f;

    // Progress.
    std::map<std::string, int> items;
    std::map<std::string, int> savedObjects;
    std::string questData;
    std::string savedScene;
    int savedSpawnId = 0;
    bool cinematicEnded = false;

    KTZ::SkeletonAnimComp* blockBubbleAnim = nullptr;
    KTZ::SkeletonRenderable* blockBubbleRenderable = nullptr;
    KTZ::TransformComp* blockBubbleTransform = nullptr;
    bool runeFlags[3] = {false, false, false};
    float runeTimer = 0.0f;
    bool replaced = false;
    bool spawning = false;

    KTZ::SuperStateComp* stateMachine = nullptr;
    PlayerHealth* health = nullptr;
    KTZ::SkeletonAnimComp* anim = nullptr;
    KTZ::TransformComp* transform = nullptr;
    KTZ::AudioSourceComp* audio = nullptr;
    KTZ::KTVec2 baseScale{1.0f, 1.0f};

    KTZ::KTVec3 walkInStart{0.0f, 0.0f, 0.0f};
    KTZ::KTVec3 walkInTarget{0.0f, 0.0f, 0.0f};
    float walkInDistance = 485.0f;

    float currentSpeed = 6.0f;
    bool locked = false;
    bool dashing = false;
    float dashTimer = 3.0f;   // seconds since the last dash frame
    float dashElapsed = 0.0f; // seconds into the current dash
    float stamina = 5.0f;
    bool blockAvailable = true;
    bool exhausted = false;
    bool blocking = false;
    float shootTimer = 5.0f; // seconds since the last shot
    bool forceIdle = false;

    static constexpr float kDashLength = 0.3f; // seconds

private:
    void ChooseAnimation();
    void Play(const std::string& name, bool loop);
    bool subscribed_ = false;
    bool progressLoaded_ = false;
};

} // namespace Game
