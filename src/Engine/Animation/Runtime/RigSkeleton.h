// A posable instance of skeleton data: bones with local and world transforms, slots, draw order.
#pragma once

#include "Animation/Runtime/RigSkeletonData.h"

#include <memory>
#include <string_view>
#include <vector>

namespace rig {

class Skeleton;

class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& GetData() const { return data_; }
    Bone* GetParent() const { return parent_; }
    Skeleton& GetSkeleton() const { return skeleton_; }
    bool IsActive() const { return active; }

    void SetToSetupPose();
    // World transform from the local values (the parent's world transform must be current).
    void UpdateWorldTransform();
    // World transform from the applied values (the update order's step for this bone).
    void Update() { UpdateWorldTransformWith(ax, ay, arotation, ascaleX, ascaleY, ashearX, ashearY); }
    // Same from explicit local values (constraints pass their own).
    void UpdateWorldTransformWith(float x, float y, float rotation, float scaleX, float scaleY, float shearX,
                                  float shearY);
    // Recovers applied local values from the world transform (after a constraint changed it).
    void UpdateAppliedTransform();

    void WorldToLocal(float worldX, float worldY, float& outX, float& outY) const;
    void LocalToWorld(float localX, float localY, float& outX, float& outY) const;
    float GetWorldRotationX() const { return Atan2Deg(c, a); }
    float GetWorldRotationY() const { return Atan2Deg(d, b); }
    float GetWorldScaleX() const { return std::sqrt(a * a + c * c); }
    float GetWorldScaleY() const { return std::sqrt(b * b + d * d); }

    // Local pose (animations write these).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // Applied local values: the local pose after constraints.
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // World transform: 2x2 matrix [a b; c d] and translation. Keep the six together in this
    // order: weighted vertices load a, b, c, d as one and worldX, worldY as one.
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
    bool active = true;
    bool sorted = false; // placed in the update order (while it is built)
    std::vector<Bone*> children;

private:
    const BoneData& data_;
    Skeleton& skeleton_;
    Bone* parent_;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& GetData() const { return data_; }
    Bone& GetBone() const { return bone_; }
    Skeleton& GetSkeleton() const { return bone_.GetSkeleton(); }
    Attachment* GetAttachment() const { return attachment_; }
    // Changing the attachment clears the deform array unless both share deform keys.
    void SetAttachment(Attachment* attachment);
    void SetToSetupPose();

    Color color;
    Color darkColor{0, 0, 0, 1};
    bool hasDarkColor = false;
    // Deform values for the current vertex attachment (see DeformTimeline); empty = none.
    std::vector<float> deform;
    // Frame of the attachment's sequence; -1 = its setup frame. Reset by every attachment change.
    int sequenceIndex = -1;
    // Marks of the animation state: whether this apply keyed the attachment or must reset it.
    int attachmentState = 0;

private:
    const SlotData& data_;
    Bone& bone_;
    Attachment* attachment_ = nullptr;
};

class IkConstraint {
public:
    IkConstraint(const IkConstraintData& data, Skeleton& skeleton);
    const IkConstraintData& GetData() const { return data_; }
    void SetToSetupPose();
    void Update();
    bool IsActive() const { return active; }

    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float mix = 1, softness = 0;
    int bendDirection = 1;
    bool compress = false, stretch = false;
    bool active = true;

    // Points one bone at (targetX, targetY), in world coordinates.
    static void Solve(Bone& bone, float targetX, float targetY, bool compress, bool stretch, bool uniform, float alpha);
    // Bends a parent and child bone so the child's tip reaches the target; solved in the space
    // of the parent's parent. `softness` slows the approach as the chain nears full reach.
    static void Solve(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch,
                      bool uniform, float softness, float alpha);

private:
    const IkConstraintData& data_;
};

class TransformConstraint {
public:
    TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);
    const TransformConstraintData& GetData() const { return data_; }
    void SetToSetupPose();
    void Update();
    bool IsActive() const { return active; }

    std::vector<Bone*> bones;
    Bone* target = nullptr;
    float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
    bool active = true;

private:
    void ApplyAbsoluteWorld();
    void ApplyRelativeWorld();
    void ApplyAbsoluteLocal();
    void ApplyRelativeLocal();
    const TransformConstraintData& data_;
};

class PathConstraint {
public:
    PathConstraint(const PathConstraintData& data, Skeleton& skeleton);
    const PathConstraintData& GetData() const { return data_; }
    void SetToSetupPose();
    void Update();
    bool IsActive() const { return active; }

    std::vector<Bone*> bones;
    Slot* target = nullptr;
    float position = 0, spacing = 0, mixRotate = 1, mixX = 1, mixY = 1;
    bool active = true;

private:
    // Positions (x, y, angle) along the path for each space into positions_; false when the
    // path has no curve.
    bool ComputeWorldPositions(const PathAttachment& path, size_t spacesCount, bool tangents);

    const PathConstraintData& data_;
    std::vector<float> spaces_, positions_, world_, curves_, lengths_;
    float segments_[10] = {};
};

class Skeleton {
public:
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& GetData() const { return data_; }

    // Bones walk parents first; constraints run in their order, each followed by the bones below
    // the ones it moved.
    void UpdateWorldTransform();
    void SetToSetupPose();
    void SetBonesToSetupPose(); // bones and constraints
    void SetSlotsToSetupPose(); // slot colours and attachments, setup draw order

    // Skin lookup order: this skin, then the default skin. Null ("no skin") uses the default only.
    // Switching skins keeps a slot's attachment when the new skin has one under the same key.
    void SetSkin(Skin* skin);
    bool SetSkin(std::string_view name); // false when no skin has the name
    Skin* GetSkin() const { return skin_; }

    Attachment* GetAttachment(int slotIndex, std::string_view key) const;
    Attachment* GetAttachment(std::string_view slotName, std::string_view key) const;
    // Sets a slot's attachment by key; an empty key clears it. False when slot or key is unknown.
    bool SetAttachment(std::string_view slotName, std::string_view key);

    Bone* FindBone(std::string_view name) const;
    Slot* FindSlot(std::string_view name) const;
    Bone* GetRootBone() const { return bones_.empty() ? nullptr : bones_[0].get(); }

    const std::vector<std::unique_ptr<Bone>>& GetBones() const { return bones_; }
    const std::vector<std::unique_ptr<Slot>>& GetSlots() const { return slots_; }
    std::vector<Slot*>& GetDrawOrder() { return drawOrder_; }
    const std::vector<Slot*>& GetDrawOrder() const { return drawOrder_; }
    std::vector<std::unique_ptr<IkConstraint>>& GetIkConstraints() { return ik_; }
    std::vector<std::unique_ptr<TransformConstraint>>& GetTransformConstraints() { return transform_; }
    std::vector<std::unique_ptr<PathConstraint>>& GetPathConstraints() { return path_; }

    Color color;
    float x = 0, y = 0;           // skeleton position
    float scaleX = 1, scaleY = 1; // negative = flipped

    // Rebuilds which bones and constraints are active and the order they update in (after a
    // skin change; also when a path slot's attachment changes the bones it depends on).
    void UpdateCache();

private:
    void SortIk(IkConstraint& c);
    void SortTransform(TransformConstraint& c);
    void SortPath(PathConstraint& c);
    void SortPathAttachments(const Skin& skin, int slotIndex, Bone& slotBone);
    void SortPathAttachment(const Attachment* attachment, Bone& slotBone);
    void SortBone(Bone& bone);
    void SortReset(const std::vector<Bone*>& bones);

    const SkeletonData& data_;
    std::vector<std::unique_ptr<Bone>> bones_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> drawOrder_;
    std::vector<std::unique_ptr<IkConstraint>> ik_;
    std::vector<std::unique_ptr<TransformConstraint>> transform_;
    std::vector<std::unique_ptr<PathConstraint>> path_;
    // The update order: bones and constraints, each updated once per world transform.
    struct UpdateStep {
        enum Kind : uint8_t { BoneStep, IkStep, TransformStep, PathStep } kind;
        void* item;
    };
    std::vector<UpdateStep> cache_;
    Skin* skin_ = nullptr;
};

} // namespace rig
