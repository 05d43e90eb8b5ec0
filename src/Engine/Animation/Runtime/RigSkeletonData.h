// Setup-pose data of a skeleton, shared by every skeleton instance made from it.
#pragma once

#include "Animation/Runtime/RigAttachments.h"
#include "Animation/Runtime/RigCommon.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rig {

class Animation;

// Setup values of one bone, relative to its parent. The JSON reader multiplies length, x and y by
// the load scale, but not the angles or scale factors.
struct BoneData {
    // Position in SkeletonData::bones; weighted vertices and bone timelines refer to a bone by
    // this number.
    int index = 0;
    std::string name;
    // Null for a root. Otherwise a bone with a lower index, since the JSON reader accepts only
    // parents listed earlier.
    const BoneData* parent = nullptr;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
    bool skinRequired = false; // only active when the skin lists it
};

struct SlotData {
    // Position in SkeletonData::slots, and the first half of the key under which skins store
    // attachments.
    int index = 0;
    std::string name;
    const BoneData* boneData = nullptr;
    Color color;
    // Kept apart from the colour so that an explicit black differs from no dark colour at all.
    bool hasDarkColor = false;
    Color darkColor{0, 0, 0, 1};
    std::string attachmentName; // setup attachment key; empty = none
    BlendMode blendMode = BlendMode::Normal;
};

// Defaults of an event. The JSON reader copies them into an animation key for the fields that the
// key does not state.
struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    std::string audioPath;
    float volume = 1, balance = 0;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<const BoneData*> bones; // 1 or 2, parent first
    const BoneData* target = nullptr;
    int bendDirection = 1;
    bool compress = false, stretch = false, uniform = false;
    float mix = 1, softness = 0;
};

struct TransformConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<const BoneData*> bones;
    const BoneData* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    bool relative = false, local = false;
};

enum class PositionMode { Fixed, Percent };
// Length and Fixed spacings are distances and take the load scale in the JSON reader; Percent and
// Proportional ones do not.
enum class SpacingMode { Length, Fixed, Percent, Proportional };
enum class RotateMode { Tangent, Chain, ChainScale };

// Moves bones along the path attachment shown by a slot.
struct PathConstraintData {
    std::string name;
    int order = 0;
    bool skinRequired = false;
    std::vector<const BoneData*> bones;
    const SlotData* target = nullptr;
    PositionMode positionMode = PositionMode::Percent;
    SpacingMode spacingMode = SpacingMode::Length;
    RotateMode rotateMode = RotateMode::Tangent;
    float offsetRotation = 0, position = 0, spacing = 0;
    float mixRotate = 1, mixX = 1, mixY = 1;
};

// Orders skin entries by slot index, then key; also finds them by (index, string_view).
struct SkinKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& l, const B& r) const {
        // The slot index decides first, so (1, "z") sorts before (2, "a"), and the entries of one
        // slot lie next to each other.
        if (l.first != r.first) return l.first < r.first;
        return std::string_view(l.second) < std::string_view(r.second);
    }
};

// Maps (slot index, attachment key) to an attachment. Owns its attachments.
class Skin {
public:
    explicit Skin(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }

    void SetAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment);
    // Null when this skin has no such entry; the default skin is not tried here, that is left to
    // Skeleton.
    Attachment* GetAttachment(int slotIndex, std::string_view key) const;
    // Every (slot index, key, attachment) entry, ordered by slot then key.
    const std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>, SkinKeyLess>& GetEntries() const {
        return attachments_;
    }

    // What this skin switches on among the bones and constraints marked skinRequired. The pointers
    // are borrowed from SkeletonData.
    std::vector<const BoneData*> bones;
    std::vector<const IkConstraintData*> ikConstraints;
    std::vector<const TransformConstraintData*> transformConstraints;
    std::vector<const PathConstraintData*> pathConstraints;

private:
    std::string name_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>, SkinKeyLess> attachments_;
};

// Owns everything that skeletons made from one file share. Items sit behind unique_ptr, so the raw
// pointers between them stay valid when a list grows.
class SkeletonData {
public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    // The Find methods compare whole names and give null for an unknown one. They scan the list on
    // each call, so keep the result instead of searching every frame.
    const BoneData* FindBone(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;
    Skin* FindSkin(std::string_view name) const;
    const EventData* FindEvent(std::string_view name) const;
    // The animation with exactly this name, or null.
    Animation* FindAnimation(std::string_view name) const;
    const IkConstraintData* FindIkConstraint(std::string_view name) const;
    const TransformConstraintData* FindTransformConstraint(std::string_view name) const;
    const PathConstraintData* FindPathConstraint(std::string_view name) const;

    const std::vector<std::unique_ptr<BoneData>>& GetBones() const { return bones; }
    const std::vector<std::unique_ptr<SlotData>>& GetSlots() const { return slots; }
    const std::vector<std::unique_ptr<Animation>>& GetAnimations() const { return animations; }
    std::vector<std::string> GetAnimationNames() const;
    Skin* GetDefaultSkin() const { return defaultSkin; }

    std::string name, version, hash;
    float x = 0, y = 0, width = 0, height = 0, fps = 30;

    // Parents stand before their children; the JSON reader enforces this order.
    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    // Borrowed from skins; null when no skin is named "default".
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
    std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;
    std::vector<std::unique_ptr<PathConstraintData>> pathConstraints;
};

} // namespace rig
