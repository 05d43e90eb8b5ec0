/*
 * Drives the player: saved progress, dash, block, water shot, walk-in at a spawn point, scene
 * exits, footsteps and the choice of animation. Update runs the timers and the shot, then either
 * continues the walk-in or picks an animation from the current and previous state of the state
 * machine. Dash and Block set the dashing and blocking flags, which ChooseAnimation reads here and
 * PlayerHealth reads to ignore hits. Progress is loaded in FromJson and written in ToJson and
 * Shutdown.
 */
#include "Game/Scripts/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/KTZSpineEvents.h"
#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZFactory.h"
#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZInput.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZTexture.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"
#include "Resources/KTZResourceManager.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZSuperStateComp.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/PlayerHealth.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/SceneHandler.h"
#include "Game/States/PlayerHorizontalState.h"
#include "Game/States/PlayerIdleState.h"
#include "Game/States/PlayerVerticalDownState.h"
#include "Game/States/PlayerVerticalUpState.h"
#include "Game/WorldMove.h"

namespace Game {

using namespace KTZ;

namespace {

float FrameTime() { return float(GetSystem<FRC>()->deltaTime); }

// These are the names PlayerAttack starts; ChooseAnimation relies on them to let a blow finish, so
// both places must agree.
bool IsAttack(const std::string& name) {
    return name == "Attack/Attack_side" || name == "Attack/Attack_up" || name == "Attack/Attack_down";
}

} // namespace

void PlayerMovement::FromJson(const json& value) {
    // The presence of "dashcooldown" stands for the whole group: without it none of the nine
    // values is read and the members keep what they have.
    if (value.is_object() && value.contains("dashcooldown")) {
        speed = ReadFloat(value, "speed");
        dashSpeed = ReadFloat(value, "dashspeed");
        blockSpeed = ReadFloat(value, "blockspeed");
        blockFull = ReadFloat(value, "blockfull");
        blockMin = ReadFloat(value, "blockmin");
        shootCooldown = ReadFloat(value, "shootcooldown");
        bulletSpeed = ReadFloat(value, "bulletspeed");
        bulletDamage = ReadInt(value, "bulletdamage");
        dashCooldown = ReadFloat(value, "dashcooldown");
    }
    // currentSpeed is derived and not stored. It has to be set here because WalkIn uses it even if
    // Block has not run yet.
    currentSpeed = speed;
    LoadSaves();
}

void PlayerMovement::ToJson(json& value) {
    value["speed"] = speed;
    value["dashspeed"] = dashSpeed;
    value["blockspeed"] = blockSpeed;
    value["blockfull"] = blockFull;
    value["blockmin"] = blockMin;
    value["shootcooldown"] = shootCooldown;
    value["bulletspeed"] = bulletSpeed;
    value["bulletdamage"] = bulletDamage;
    value["dashcooldown"] = dashCooldown;
    // Storing the component also writes the progress files, not just the tuning values above.
    WriteSaves();
}

void PlayerMovement::LoadSaves() {
    // Marks that the members now reflect the files. WriteSaves refuses to run without it, so a
    // component that never loaded cannot overwrite progress with its defaults.
    progressLoaded_ = true;
    PlayerData player;
    LoadPlayerData(player);
    // A field missing from a file leaves the member as it was.
    if (player.items) items = *player.items;
    if (player.spawning) spawning = *player.spawning;
    if (player.savedScene) savedScene = *player.savedScene;
    if (player.savedSpawnId) savedSpawnId = *player.savedSpawnId;
    if (player.cinematicEnded) cinematicEnded = *player.cinematicEnded;
    ObjectStateData objects;
    LoadObjectState(objects);
    if (objects.saveObjects) savedObjects = *objects.saveObjects;
    QuestData quest;
    LoadQuestData(quest);
    if (quest.questData) questData = *quest.questData;
}

void PlayerMovement::WriteSaves() const {
    if (!progressLoaded_) return;
    WritePlayerProgress(savedScene, savedSpawnId, cinematicEnded, items, savedObjects, questData);
}

void PlayerMovement::Initialize() {
    // Keeping the player across scene changes (by name) comes with the kept-object list.

    stateMachine = owner->GetComp<SuperStateComp>();
    anim = owner->GetComp<SkeletonAnimComp>();
    // Tested first so that an idle animation already running is not restarted.
    if (anim && anim->GetCurrentAnimationName() != "Idle/Idle_down") anim->PlayAnimation("Idle/Idle_down", true);

    // An owner without a state machine gets one, taken through attaching, registering, creation
    // and initialisation here, before the states are added to it.
    if (!stateMachine) {
        stateMachine = GetSystem<Factory>()->Create<SuperStateComp>();
        owner->AttachComp(stateMachine);
        stateMachine->AddToSystem();
        stateMachine->OnCreate();
        stateMachine->Initialize();
    }
    // The list holds class names for the factory, which also become the state names used by
    // lookups such as GetState("PlayerIdleState"). States already present are kept, so running
    // this again adds no duplicates.
    for (const char* stateName :
         {"PlayerIdleState", "PlayerVerticalUpState", "PlayerVerticalDownState", "PlayerHorizontalState"}) {
        if (stateMachine->GetState(stateName)) continue;
        auto* state = dynamic_cast<State*>(GetSystem<Factory>()->Create(stateName));
        if (!state) continue;
        state->name = stateName;
        stateMachine->AddState(state);
        // The machine may have been initialised already; a state added now would miss it.
        state->DoInitialize();
    }

    // Guards against a second subscription when Initialize runs more than once.
    if (!subscribed_) {
        owner->Subscribe(this, &PlayerMovement::OnCollisionStay);
        owner->Subscribe(this, &PlayerMovement::OnSpineEvent);
        subscribed_ = true;
    }

    transform = owner->GetComp<TransformComp>();
    // Remembered before any mirroring, so that WalkIn can set the facing from the original size.
    if (transform) baseScale = transform->local.scale;
    health = owner->GetComp<PlayerHealth>();
    audio = owner->GetComp<AudioSourceComp>();

    GameObject* bubble = nullptr;
    // Direct children are checked first, and if several carry the name the last one is taken.
    // FindChildByName is asked only when none does.
    for (GameObject* child : owner->children)
        if (child->name == "vfxBlock") bubble = child;
    if (!bubble) bubble = owner->FindChildByName("vfxBlock");
    if (!bubble) return;
    blockBubbleTransform = bubble->GetComp<TransformComp>();
    if (blockBubbleTransform) {
        // The adjustment is relative to what the scene gives: a scale of 1.0 becomes 0.7, and the
        // bubble moves 70 units down.
        blockBubbleTransform->local.scale.x -= 0.3f;
        blockBubbleTransform->local.scale.y -= 0.3f;
        blockBubbleTransform->local.position.y -= 70.0f;
    }
    blockBubbleAnim = bubble->GetComp<SkeletonAnimComp>();
    blockBubbleRenderable = bubble->GetComp<SkeletonRenderable>();
    if (blockBubbleRenderable) blockBubbleRenderable->hide = true;
}

void PlayerMovement::Shutdown() {
    // Written even when there is no owner left to unsubscribe from. After a scene exit this also
    // stores the destination that OnCollisionStay put in savedScene and savedSpawnId.
    WriteSaves();
    if (subscribed_ && owner) {
        owner->Unsubscribe(this, &PlayerMovement::OnCollisionStay);
        owner->Unsubscribe(this, &PlayerMovement::OnSpineEvent);
        subscribed_ = false;
    }
}

bool PlayerMovement::Dead() const { return health && health->dead; }

// Without a current state the player counts as facing down, so a shot still has a direction.
KTVec2 PlayerMovement::Direction() const {
    State* state = stateMachine ? stateMachine->Current() : nullptr;
    return state ? state->GetDirection() : KTVec2(0.0f, -1.0f);
}

std::string PlayerMovement::CurrentStateName() const {
    State* state = stateMachine ? stateMachine->Current() : nullptr;
    return state ? state->name : std::string();
}

void PlayerMovement::Update() {
    // A player without PlayerHealth is not updated at all, just like a dead one.
    if (!health || health->dead) return;
    Input* input = GetSystem<Input>();
    const float dt = FrameTime();

    const bool shootPressed =
        input->KeyTriggered('F') || (input->pads[0].connected && input->PadButtonTriggered(0, kPadY));
    // The shot needs the "water_attack" item, a fresh press and a full timer. It is handled before
    // the walk-in test, so it also works while the player is entering.
    if (items.count("water_attack") && shootPressed && shootTimer >= shootCooldown) Shoot();
    // Both timers stop once their cooldown is reached, so they do not grow without end. With a
    // cooldown of 1 second, a timer at 0.98 and a frame of 0.05, shooting is possible again from
    // the next frame on.
    if (shootTimer <= shootCooldown) shootTimer += dt;
    if (dashTimer < dashCooldown) dashTimer += dt;

    // During the walk-in WalkIn picks the animation, so the choice by state is skipped; otherwise
    // the two would replace each other's animation every frame.
    if (spawning) {
        WalkIn();
        return;
    }
    // Requested on every locked frame, which overrides a state chosen earlier for the next change.
    if (locked && stateMachine) stateMachine->next = stateMachine->GetState("PlayerIdleState");
    if (stateMachine) ChooseAnimation();
}

void PlayerMovement::Play(const std::string& name, bool loop) {
    // An animation already playing is left alone, because callers ask for it every frame and would
    // hold it on its first frame. An unknown name keeps the current animation.
    if (!anim || anim->GetCurrentAnimationName() == name || !anim->FindAnimation(name)) return;
    anim->PlayAnimation(name, loop);
}

// The cases are tested in order of priority: first a player without the staff, then a running
// attack, then block, dash, walk and idle.
void PlayerMovement::ChooseAnimation() {
    if (!anim) return;
    State* state = stateMachine->Current();
    State* prev = stateMachine->Previous();
    const bool idle = dynamic_cast<PlayerIdleState*>(state) != nullptr;
    const bool horizontal = dynamic_cast<PlayerHorizontalState*>(state) != nullptr;
    const bool up = dynamic_cast<PlayerVerticalUpState*>(state) != nullptr;
    const bool down = dynamic_cast<PlayerVerticalDownState*>(state) != nullptr;
    const bool prevHorizontal = dynamic_cast<PlayerHorizontalState*>(prev) != nullptr;
    const bool prevUp = dynamic_cast<PlayerVerticalUpState*>(prev) != nullptr;
    const bool prevDown = dynamic_cast<PlayerVerticalDownState*>(prev) != nullptr;
    const std::string cur = anim->GetCurrentAnimationName();

    // Without the "baston" item there are only idle and walk animations, so this branch returns
    // before attack, block and dash are looked at.
    if (!items.count("baston")) {
        if (idle)
            Play(prevHorizontal ? "Idle/Idle_side_nobaston"
                 : prevUp       ? "Idle/Idle_up_nobaston"
                                : "Idle/Idle_down_nobaston",
                 true);
        else if (horizontal)
            Play("No_Baston/Walk_side_nobaston", true);
        else if (up)
            Play("No_Baston/Walk_back_nobaston", true);
        else if (down)
            Play("No_Baston/Walk_front_nobaston", true);
        return;
    }

    // A running attack holds back the other animations until its time reaches its duration; a
    // negative duration counts as finished.
    if (IsAttack(cur)) {
        if (down) anim->SetMix(cur, "Walk/Walk_front", 0.1f);
        const float duration = anim->GetAnimationDuration();
        const bool finished = duration < 0.0f || anim->GetAnimationTime() >= duration;
        if (!finished) return;
        // Idle_down serves for any facing here, but only briefly: on the next call the current
        // animation is no attack, and the idle branch below picks the one for the previous state.
        if (idle)
            Play("Idle/Idle_down", true);
        else if (horizontal)
            Play("Walk/Walk_side", true);
        else if (up)
            Play("Walk/Walk_back", true);
        else if (down)
            Play("Walk/Walk_front", true);
        return;
    }

    // Idle has no facing, so the state before it decides: stopping after a walk to the side gives
    // Idle_side, or Block_side while blocking. An unknown previous state falls back to Idle_down.
    if (idle) {
        if (prevHorizontal)
            blocking ? Play("Block/Block_side", false) : Play("Idle/Idle_side", true);
        else if (prevUp)
            blocking ? Play("Block/Block_up", false) : Play("Idle/Idle_up", true);
        else if (prevDown && blocking)
            Play("Block/Block_down", false);
        else
            Play("Idle/Idle_down", true);
    } else if (horizontal) {
        // Blocking takes precedence when both flags are set, here and in the two vertical
        // branches.
        blocking  ? Play("Block/Block_side", false)
        : dashing ? Play("Dash/Dash_Right", false)
                  : Play("Walk/Walk_side", true);
    } else if (up) {
        blocking ? Play("Block/Block_up", false) : dashing ? Play("Dash/Dash_Up", false) : Play("Walk/Walk_back", true);
    } else if (down) {
        blocking  ? Play("Block/Block_down", false)
        : dashing ? Play("Dash/Dash_Down", false)
                  : Play("Walk/Walk_front", true);
    }
}

void PlayerMovement::Translate(float dx, float dy) { WorldMove(transform, dx, dy); }

// Advances the dash by one step per call, so it has to be called each frame until dashing is false
// again.
void PlayerMovement::Dash() {
    Input* input = GetSystem<Input>();
    const bool pressed =
        input->KeyTriggered('Q') || (input->pads[0].connected && input->PadButtonTriggered(0, kPadRightShoulder));
    // A press during the cooldown is dropped and not remembered for later.
    if (pressed && dashTimer >= dashCooldown) dashing = true;
    if (!dashing) return;
    // The state is read anew on each call, so a turn in mid-dash changes its direction. dashSpeed
    // is the distance of one call and is not multiplied by the frame time. In the idle state the
    // dash runs its time without moving.
    State* state = stateMachine ? stateMachine->Current() : nullptr;
    if (auto* h = dynamic_cast<PlayerHorizontalState*>(state))
        Translate(float(h->facing) * dashSpeed, 0.0f);
    else if (dynamic_cast<PlayerVerticalUpState*>(state))
        Translate(0.0f, dashSpeed);
    else if (dynamic_cast<PlayerVerticalDownState*>(state))
        Translate(0.0f, -dashSpeed);
    // Held at 0 throughout the dash, so the cooldown counts from its end and not from the press.
    dashTimer = 0.0f;
    dashElapsed += FrameTime();
    if (dashElapsed >= kDashLength) {
        dashing = false;
        dashElapsed = 0.0f;
    }
}

// Blocking spends stamina and rest restores it, with two flags to stop flicker: blockAvailable
// permits a block, and exhausted marks a release below blockMin. Both are put right again when
// stamina climbs back to blockMin.
void PlayerMovement::Block() {
    Input* input = GetSystem<Input>();
    const float dt = FrameTime();
    const bool ctrl = input->KeyPressed(kKeyCtrl);
    const bool down = ctrl || (input->pads[0].connected && input->PadButtonPressed(0, kPadB));
    bool blockedNow = false;
    if (down && stamina >= 0.0f && blockAvailable && !exhausted) {
        currentSpeed = blockSpeed;
        blocking = true;
        blockedNow = true;
        // Draining is one and a half times as fast as recovery: 3 units last 2 seconds of blocking
        // and need 3 seconds to return.
        stamina -= 1.5f * dt;
        // The last step may take stamina slightly below zero. If the button stays down, the block
        // ends here, stamina recovers to blockMin, and the block then resumes without a new press.
        if (stamina <= 0.0f) blockAvailable = false;
    } else {
        currentSpeed = speed;
        blocking = false;
    }
    // blockedNow keeps a frame that spent stamina from also restoring some. The last step may pass
    // blockFull by less than one frame's time.
    if (stamina < blockFull && !blockedNow) {
        stamina += dt;
        if (stamina >= blockMin) {
            blockAvailable = true;
            exhausted = false;
        }
    }
    // Letting go of the block below blockMin exhausts it. Both controls count: looking at Ctrl only
    // would exhaust a pad's B block at once, and it would then flicker on and off around blockMin.
    if (!down && stamina < blockMin) exhausted = true;
    // Runs after the recovery step, so a frame that has just reached blockMin is not locked out
    // again.
    if (stamina < blockMin && exhausted) blockAvailable = false;

    // The bubble is only display; the stamina rules above apply without it too.
    if (!blockBubbleAnim) return;
    if (blocking) {
        // Shown on every blocking frame: a bubble whose skeleton starts on "Block_Bubble" would
        // otherwise stay hidden through the first block.
        if (blockBubbleAnim->GetCurrentAnimationName() != "Block_Bubble")
            blockBubbleAnim->PlayAnimation("Block_Bubble", false);
        if (blockBubbleRenderable) blockBubbleRenderable->hide = false;
    } else {
        blockBubbleAnim->PlayAnimation("Block_Bubble_Explosion", false);
        if (blockBubbleRenderable) blockBubbleRenderable->hide = true;
    }
}

void PlayerMovement::Shoot() {
    Space* space = owner->space;
    // Leaving early does not touch shootTimer, so a shot that could not be made costs no cooldown.
    if (!space || !transform) return;
    Factory* factory = GetSystem<Factory>();
    const KTVec2 direction = Direction();

    auto* bullet = factory->Create<GameObject>();
    if (!bullet) return;
    bullet->name = "bullet";
    // PlayerHealth::OnHit accepts only objects tagged kTagEnemy, so this tag keeps the player's
    // own bullets from hurting the player.
    bullet->tag = kTagPlayer;
    space->AddChild(bullet);

    auto* t = bullet->AddComp<TransformComp>();
    t->local.scale = KTVec2(50.0f, 50.0f);
    // The bullet starts 30 units ahead of the player: from (100, 200) facing (0, -1) it appears at
    // (100, 170). World coordinates fit its local position because it is a direct child of the
    // space.
    t->local.position = KTVec3(transform->world.position.x + 30.0f * direction.x,
                               transform->world.position.y + 30.0f * direction.y, transform->world.position.z);
    // The dot product with the up vector (0, 1), so the angle is measured from up: facing up gives
    // 0, sideways half pi and down pi. The clamp keeps a rounding error beyond 1 from making acos
    // return NaN.
    const float cosine = std::clamp(direction.x * 0.0f + direction.y * 1.0f, -1.0f, 1.0f);
    t->local.rotationZ = std::acos(cosine);

    auto* collider = bullet->AddComp<Collider>();
    collider->shape = Circle;
    collider->ghost = true;
    collider->local.position.y += 0.5f;

    if (auto* script = bullet->AddComp<BulletComp>()) {
        script->direction = direction;
        script->damage = float(bulletDamage);
        script->speed = bulletSpeed;
    }

    auto* sprite = bullet->AddComp<Renderable>();
    sprite->texture = GetSystem<ResourceManager>()->GetResource<Texture>("Water_Projectile.png");

    // Creation and initialisation come after the components and their values are in place, so that
    // each component can find the others and its own settings.
    bullet->OnCreate();
    bullet->Initialize();
    shootTimer = 0.0f;
}

void PlayerMovement::WalkIn() {
    // The camera snaps to the player once the camera script exists (it looks for tag-3 objects).
    KTVec3 delta(walkInTarget.x - walkInStart.x, walkInTarget.y - walkInStart.y, 0.0f);
    // A start equal to the target has length 0, and the test replaces the division by a zero
    // direction. From (0, 0) to (0, 50) the direction is (0, 1), which moves the player
    // currentSpeed units up per call.
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    KTVec2 direction = length > 0.0f ? KTVec2(delta.x / length, delta.y / length) : KTVec2(0.0f, 0.0f);
    Translate(direction.x * currentSpeed, direction.y * currentSpeed);

    const bool staff = items.count("baston") != 0;
    // Only directions straight along an axis select an animation; a slanted one such as (0.6, 0.8)
    // moves the player but leaves the current animation running.
    if (direction.y >= 1.0f) {
        Play(staff ? "Walk/Walk_back" : "No_Baston/Walk_back_nobaston", true);
    } else if (direction.y <= -1.0f) {
        Play(staff ? "Walk/Walk_front" : "No_Baston/Walk_front_nobaston", true);
    } else if (direction.x <= -1.0f || direction.x >= 1.0f) {
        // Walking left mirrors the skeleton by a negative x scale. Taking the absolute value first
        // gives the same result whichever way baseScale was facing.
        if (direction.x <= -1.0f && transform) transform->local.scale = KTVec2(-std::fabs(baseScale.x), baseScale.y);
        Play(staff ? "Walk/Walk_side" : "No_Baston/Walk_side_nobaston", true);
    }

    if (!transform) return;
    const float dx = transform->world.position.x - walkInTarget.x;
    const float dy = transform->world.position.y - walkInTarget.y;
    // The walk ends when the player is farther than walkInDistance from the target point, not on
    // reaching it. Clearing the flag returns control to the state machine and lets scene exits
    // react again.
    if (std::sqrt(dx * dx + dy * dy) > walkInDistance) spawning = false;
}

void PlayerMovement::OnCollisionStay(CollisionStayEvent* event) {
    // Exits are ignored during the walk-in, because a player who enters while touching one would
    // be sent away again at once.
    if (spawning || !event || !event->otherObject) return;
    auto* handler = event->otherObject->GetComp<SceneHandler>();
    if (!handler) return;
    // Recorded before the change is requested, so the progress written at Shutdown names the scene
    // and spawn point being entered.
    savedSpawnId = handler->spawnPointId;
    savedScene = handler->changeToScene;
    handler->ChangeScene();
}

void PlayerMovement::OnSpineEvent(SpineEvent* event) {
    // Other kinds of animation event, such as those without event data, end here before the name
    // is read.
    if (!audio || !event || event->type != rig::EventType::Event || !event->event || !event->event->data) return;
    if (event->event->data->name != "Step") return;
    auto* step = GetSystem<ResourceManager>()->GetResource<Sound>("step.mp3");
    Sound* sound = step ? step->Get() : nullptr;
    if (!sound) return;
    // Sounds are made looping; a step is heard once, unless the source itself is set to loop.
    AudioSystem* system = GetSystem<AudioSystem>();
    // The idle state marks the source paused so that its own sound stays silent; a step is meant
    // to be heard, so it starts unpaused.
    audio->paused = false;
    audio->Play(sound);
    // Set after Play, since the loop count belongs to the channel that is now playing. A missing
    // audio device skips it.
    if (!audio->looping && system->system && system->system->IsPlaying(audio->channel))
        system->system->SetLoopCount(audio->channel, 0);
}

bool PlayerMovement::Edit() {
    // A new speed takes effect through Block, which copies it to currentSpeed on frames without
    // blocking.
    ImGui::InputFloat("Speed", &speed, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("DashSpeed", &dashSpeed, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("BlockingSpeed", &blockSpeed, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("Block full stamina", &blockFull, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("Block min stamina", &blockMin, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("WaterAttack cooldown", &shootCooldown, 0.0f, 0.0f, "%.3f");
    ImGui::InputFloat("WaterAttack speed", &bulletSpeed, 0.0f, 0.0f, "%.3f");
    ImGui::InputInt("WaterAttack damage", &bulletDamage, 1, 100);
    return true;
}

} // namespace Game
