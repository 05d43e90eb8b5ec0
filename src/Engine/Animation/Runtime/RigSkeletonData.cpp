/*
 * Finds skeleton data and skin attachments by name or key. Skin keeps a sorted map of the
 * attachments it owns, while SkeletonData scans its lists from the front and returns the first
 * exact match. A failed lookup gives null, so the caller decides whether a missing name is an
 * error.
 */
#include "Animation/Runtime/RigSkeletonData.h"

#include "Animation/Runtime/RigAnimation.h"

namespace rig {

void Skin::SetAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment) {
    // Storing under a slot and key already in use destroys the attachment held there, so raw
    // pointers to that one dangle afterwards.
    attachments_[{slotIndex, key}] = std::move(attachment);
}

Attachment* Skin::GetAttachment(int slotIndex, std::string_view key) const {
    // Searching with a string_view pair spares a temporary std::string; this works only because
    // SkinKeyLess is transparent.
    auto it = attachments_.find(std::pair<int, std::string_view>(slotIndex, key));
    return it == attachments_.end() ? nullptr : it->second.get();
}

// Defined here, where RigAnimation.h is included, because destroying the animations list needs the
// complete Animation type.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace {
template <class List>
auto FindByName(const List& list, std::string_view name) -> decltype(list.front().get()) {
    for (auto& item : list)
        if (item->name == name) return item.get();
    return nullptr;
}
} // namespace

const BoneData* SkeletonData::FindBone(std::string_view n) const { return FindByName(bones, n); }
const SlotData* SkeletonData::FindSlot(std::string_view n) const { return FindByName(slots, n); }
const EventData* SkeletonData::FindEvent(std::string_view n) const { return FindByName(events, n); }
const IkConstraintData* SkeletonData::FindIkConstraint(std::string_view n) const {
    return FindByName(ikConstraints, n);
}
const TransformConstraintData* SkeletonData::FindTransformConstraint(std::string_view n) const {
    return FindByName(transformConstraints, n);
}

const PathConstraintData* SkeletonData::FindPathConstraint(std::string_view n) const {
    return FindByName(pathConstraints, n);
}

Skin* SkeletonData::FindSkin(std::string_view n) const {
    for (auto& s : skins)
        if (s->GetName() == n) return s.get();
    return nullptr;
}

Animation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations)
        if (a->GetName() == n) return a.get();
    return nullptr;
}

std::vector<std::string> SkeletonData::GetAnimationNames() const {
    std::vector<std::string> names;
    for (auto& a : animations) names.push_back(a->GetName());
    return names;
}

} // namespace rig
