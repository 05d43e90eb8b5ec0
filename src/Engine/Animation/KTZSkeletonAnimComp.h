// KTZSkeletonAnimComp.h
// Owns one posed instance of a skeleton resource and its animation state, and advances them once a
// frame (as a script component, so it is updated by the logic system). Notifications of the
// animation state go to the game object as SpineEvents. A component whose skeleton resource is
// empty or has no animation builds no skeleton: it then animates and draws nothing, and every
// call on it is safe.
#pragma once

#include <memory>
#include <string>

#include "Animation/Runtime/RigAnimationState.h"
#include "Core/KTZLogicComp.h"
#include "Resources/KTZResource.h"

namespace rig {
class Animation;
class Skeleton;
} // namespace rig

namespace KTZ {

class SkeletonAnimComp;
class SpineData;
class TransformComp;

// Hands the animation state's notifications to the component's game object.
class SpineEventListenerProxy : public rig::AnimationStateListenerObject {
public:
    explicit SpineEventListenerProxy(SkeletonAnimComp* component) : component_(component) {}
    void Callback(rig::AnimationState* state, rig::EventType type, rig::TrackEntry* entry,
                  const rig::Event* event) override;

private:
    SkeletonAnimComp* component_;
};

class SkeletonAnimComp : public LogicComp {
public:
    KTZ_RTTI(SkeletonAnimComp, LogicComp)

    SkeletonAnimComp();
    ~SkeletonAnimComp() override;

    // "spinedata" is a required string (a resource key or "null"); "playing" (absent: true) and
    // "loop" (absent: false) optional booleans; "animation" the one to start with (absent: the
    // skeleton's first).
    void FromJson(const json& value) override;
    void ToJson(json& value) override;
    // Builds the skeleton and starts the animation (when the resource holds a skeleton with
    // animations) and computes its first pose.
    void OnCreate() override;
    void Shutdown() override;
    // Advances by the frame time while playing.
    void Update() override;
    // Inspector: advances like Update, then "Playing", "Looping", the spine data picker (which
    // rebuilds the skeleton at half scale) and the animation chooser.
    bool Edit() override;

    // Replaces the skeleton and animation state with new ones built from the resource (nothing
    // when it holds no skeleton with animations).
    void CreateSkeleton();
    // State by dt x time scale, applied to the skeleton, PostAnimEvent, world transforms.
    void Advance(float dt);

    // The animation of that exact name, or null.
    const rig::Animation* FindAnimation(const std::string& name) const;
    // Track 0's current animation, or "null".
    std::string GetCurrentAnimationName() const;
    // Starts `name` on track 0 unless it is already playing and `force` is false; unknown names
    // are ignored.
    void PlayAnimation(const std::string& name, bool loop, bool force = false);
    // Cross-fade seconds from one animation to another, shared by every user of the resource.
    void SetMix(const std::string& from, const std::string& to, float seconds);
    // Seconds into track 0's animation (wrapped when looping, held at the end otherwise); -1 when
    // nothing plays.
    float GetAnimationTime() const;
    // Seconds of track 0's animation; -1 when nothing plays.
    float GetAnimationDuration() const;

    // A skeleton instance exists and its resource still holds the data it was built from.
    bool HasSkeleton() const;

    std::unique_ptr<SpineEventListenerProxy> listener;
    TransformComp* transform = nullptr;
    TResource<SpineData>* spineData = nullptr;
    std::unique_ptr<rig::Skeleton> skeleton;
    std::unique_ptr<rig::AnimationState> animationState;
    float timeScale = 1.0f;
    bool playing = true;
    bool loop = false;
    std::string animation;

private:
    SpineData* Data() const;
    void DestroySkeleton();

    const SpineData* builtFrom_ = nullptr; // the resource object the skeleton points into
};

} // namespace KTZ
