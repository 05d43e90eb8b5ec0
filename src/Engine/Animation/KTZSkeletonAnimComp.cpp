/*
 * Builds a posed skeleton with its animation state from a shared resource and moves both through
 * time. OnCreate sets the first pose and starts an animation; after that Update calls Advance,
 * which moves the state, applies it to the bones, lets the game object react and then computes
 * world transforms. Notifications of the state travel through the listener proxy to the owner as
 * SpineEvents. A handler may shut the skeleton down in the middle of this, so HasSkeleton is asked
 * again after each such step.
 */
#include "Animation/KTZSkeletonAnimComp.h"

#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/KTZSpineData.h"
#include "Animation/KTZSpineEvents.h"
#include "Animation/Runtime/Rig.h"
#include "Core/KTZFrc.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Resources/KTZPickResource.h"
#include "Resources/KTZResourceManager.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

namespace KTZ {

void SpineEventListenerProxy::Callback(rig::AnimationState* state, rig::EventType type, rig::TrackEntry* entry,
                                       const rig::Event* event) {
    if (!component_ || !component_->owner) return;
    // The event pointer is passed on for the Event type alone; other notifications carry null.
    SpineEvent spineEvent(state, type, entry, type == rig::EventType::Event ? event : nullptr);
    component_->owner->SendEvent(spineEvent);
}

SkeletonAnimComp::SkeletonAnimComp() : listener(std::make_unique<SpineEventListenerProxy>(this)) {}

SkeletonAnimComp::~SkeletonAnimComp() { DestroySkeleton(); }

SpineData* SkeletonAnimComp::Data() const { return spineData ? spineData->Get() : nullptr; }

// The skeleton points into the resource's data. Comparing with builtFrom_ makes a skeleton count
// as gone once the resource holds another object or none, even though the pointers here are still
// set.
bool SkeletonAnimComp::HasSkeleton() const { return skeleton && animationState && builtFrom_ && Data() == builtFrom_; }

void SkeletonAnimComp::DestroySkeleton() {
    // The state's last notifications (disposals) would reach an object being torn down.
    if (animationState) animationState->SetListener(nullptr);
    animationState.reset();
    skeleton.reset();
    builtFrom_ = nullptr;
}

void SkeletonAnimComp::FromJson(const json& j) {
    const std::string key = ReadString(j, "spinedata");
    // The key "null" leaves spineData as it was.
    if (key != "null") spineData = GetSystem<ResourceManager>()->GetResource<SpineData>(key);
    playing = true;
    ReadOptional(j, "playing", playing);
    loop = false;
    ReadOptional(j, "loop", loop);
    // The fallback needs the resource to hold its data already; otherwise the animation name keeps
    // its earlier value.
    if (!ReadOptional(j, "animation", animation)) {
        SpineData* data = Data();
        if (data && data->HasAnimations()) animation = data->skeletonData->GetAnimations().front()->GetName();
    }
}

void SkeletonAnimComp::ToJson(json& j) {
    j["spinedata"] = spineData ? spineData->name : std::string("null");
    j["playing"] = playing;
    j["loop"] = loop;
    // Writes what track 0 plays now, not the animation member, so without a skeleton "null" is
    // written.
    j["animation"] = GetCurrentAnimationName();
}

void SkeletonAnimComp::OnCreate() {
    transform = owner ? owner->GetComp<TransformComp>() : nullptr;
    CreateSkeleton();
    if (!HasSkeleton()) return;
    skeleton->SetBonesToSetupPose();
    skeleton->SetSlotsToSetupPose();
    PlayAnimation(animation, loop, false);
    skeleton->SetSkin(static_cast<rig::Skin*>(nullptr));
    skeleton->SetSlotsToSetupPose();
    animationState->Apply(*skeleton);
    // Attached after the first animation is set and applied, so notifications sent during those
    // calls do not reach the game object.
    animationState->SetListener(listener.get());
    // A skeleton that is not playing is still drawn in its first pose.
    skeleton->UpdateWorldTransform();
}

void SkeletonAnimComp::CreateSkeleton() {
    // The old skeleton goes first, so when the resource has nothing to build from, the component
    // is left with none.
    DestroySkeleton();
    // An empty resource is asked for again by its name before giving up.
    if (spineData && !spineData->Get())
        spineData = GetSystem<ResourceManager>()->GetResource<SpineData>(spineData->name);
    SpineData* data = Data();
    if (!data || !data->HasAnimations() || !data->stateData) return;
    skeleton = std::make_unique<rig::Skeleton>(*data->skeletonData);
    animationState = std::make_unique<rig::AnimationState>(data->stateData.get());
    builtFrom_ = data;
}

void SkeletonAnimComp::Update() {
    if (playing && HasSkeleton()) Advance(float(GetSystem<FRC>()->deltaTime));
}

void SkeletonAnimComp::Advance(float dt) {
    if (!HasSkeleton()) return;
    animationState->Update(dt * timeScale);
    // Listeners run inside the state's calls and may have shut the skeleton down.
    if (!HasSkeleton()) return;
    animationState->Apply(*skeleton);
    if (!HasSkeleton()) return;
    if (owner) {
        PostAnimEvent event;
        owner->SendEvent(event);
    }
    // World transforms come last so that changes made to bones by PostAnimEvent handlers are part
    // of the drawn pose.
    if (HasSkeleton()) skeleton->UpdateWorldTransform();
}

void SkeletonAnimComp::Shutdown() {
    LogicComp::Shutdown();
    DestroySkeleton();
    // The renderable keeps a plain pointer to this component, which must not outlive it.
    if (owner)
        if (auto* renderable = owner->GetComp<SkeletonRenderable>()) renderable->animComp = nullptr;
}

const rig::Animation* SkeletonAnimComp::FindAnimation(const std::string& name) const {
    SpineData* data = Data();
    return data && data->skeletonData ? data->skeletonData->FindAnimation(name) : nullptr;
}

std::string SkeletonAnimComp::GetCurrentAnimationName() const {
    if (!HasSkeleton()) return "null";
    const rig::TrackEntry* entry = animationState->GetCurrent(0);
    return entry && entry->GetAnimation() ? entry->GetAnimation()->GetName() : std::string("null");
}

void SkeletonAnimComp::PlayAnimation(const std::string& name, bool loopIt, bool force) {
    if (!HasSkeleton()) return;
    const rig::TrackEntry* current = animationState->GetCurrent(0);
    // An animation that is already current goes on with its time and its own loop flag; loopIt
    // takes effect only when the animation is set anew.
    if (!force && current && current->GetAnimation() && current->GetAnimation()->GetName() == name) return;
    if (const rig::Animation* found = FindAnimation(name)) animationState->SetAnimation(0, found, loopIt);
}

void SkeletonAnimComp::SetMix(const std::string& from, const std::string& to, float seconds) {
    SpineData* data = Data();
    if (data && data->stateData) data->stateData->SetMix(from, to, seconds);
}

float SkeletonAnimComp::GetAnimationTime() const {
    if (!HasSkeleton()) return -1.0f;
    const rig::TrackEntry* entry = animationState->GetCurrent(0);
    if (!entry) return -1.0f;
    const float s = entry->animationStart, e = entry->animationEnd, t = entry->trackTime;
    // With start 1, end 3 and track time 5, a looping entry gives 1 + fmod(5, 2) = 2 and one that
    // does not loop gives min(6, 3) = 3. A looping range of no length gives its start, as fmod by
    // 0 is not a number.
    if (entry->loop) return e != s ? s + std::fmod(t, e - s) : s;
    return std::min(t + s, e);
}

float SkeletonAnimComp::GetAnimationDuration() const {
    if (!HasSkeleton()) return -1.0f;
    const rig::TrackEntry* entry = animationState->GetCurrent(0);
    return entry && entry->GetAnimation() ? entry->GetAnimation()->GetDuration() : -1.0f;
}

bool SkeletonAnimComp::Edit() {
    // An inspected skeleton keeps moving while the editor shows it.
    Update();
    ImGui::Checkbox("Playing", &playing);
    if (ImGui::Checkbox("Looping", &loop)) {
        if (animationState) {
            // The running entry has its own loop flag, so it is changed too and the box takes
            // effect without a restart.
            if (rig::TrackEntry* current = animationState->GetCurrent(0)) current->loop = loop;
        } else {
            // With no animation state there is nothing to play, and both boxes go back to off.
            playing = false;
            loop = false;
        }
    }
    if (ImGui::Button("Select spinedata")) ImGui::OpenPopup("Select spinedata");
    if (ImGui::BeginPopup("Select spinedata")) {
        if (PickResource(spineData)) {
            ImGui::CloseCurrentPopup();
            if (Data() && Data()->HasData()) {
                if (transform) transform->local.scale = KTVec2(0.5f, 0.5f);
                // Rebuilt as OnCreate does, without starting an animation.
                CreateSkeleton();
                if (HasSkeleton()) {
                    skeleton->SetBonesToSetupPose();
                    skeleton->SetSlotsToSetupPose();
                    // CreateSkeleton made a new animation state, which has no listener yet.
                    animationState->SetListener(listener.get());
                    skeleton->UpdateWorldTransform();
                }
            }
        }
        ImGui::EndPopup();
    }
    SpineData* data = Data();
    if (data && data->HasData()) {
        if (ImGui::Button("Choose Animation")) ImGui::OpenPopup("Choose Animation");
        if (ImGui::BeginPopup("Choose Animation")) {
            for (const auto& entry : data->skeletonData->GetAnimations()) {
                const std::string& name = entry->GetName();
                if (ImGui::Selectable(name.c_str(), name == GetCurrentAnimationName())) {
                    // Not forced, so choosing the animation that is already playing does not
                    // restart it.
                    PlayAnimation(name, loop, false);
                    ImGui::CloseCurrentPopup();
                }
            }
            ImGui::EndPopup();
        }
    }
    return true;
}

} // namespace KTZ
