// KTZTransformComp.h
// The local and world 2D transform of a game object in a parent-child hierarchy. A transform whose
// owner's parent has no component named exactly "TransformComp" is a root: its space's transform
// pass updates it, and it updates its child transforms.
#pragma once

#include <cstdint>
#include <vector>

#include "Core/KTZComponent.h"
#include "Math/KTTransform.h"

namespace KTZ {

class Space;

class TransformComp : public IComp {
public:
    KTZ_RTTI(TransformComp, IComp)

    // Leaves the root transforms and the hierarchy, so that no pass meets a deleted transform.
    ~TransformComp() override;

    // "local": an object with the optional "position" (3 numbers), "scale" (2) and "rotationZ".
    void FromJson(const json& value) override;
    void ToJson(json& value) override;

    // A root joins its space's root transforms (once).
    void AddToSystem() override;
    // Leaves the root transforms of the space it joined.
    void RemoveFromSystem() override;
    // Links to the parent object's transform and collects the children's transforms.
    void OnCreate() override;
    // Unlinks from the parent transform (and lets the child transforms go).
    void Shutdown() override;
    // world = parent world ∘ local (or local), then every child transform.
    void Update() override;
    // "translation", "Scale", "Orientation" (degrees) and the world position; a drag records the
    // transform in the editor's undo history when it starts and when it ends.
    bool Edit() override;
    // Where Edit records the history (set by the editor; null: nowhere).
    static void (*pushHistory)(GameObject* object);

    // Adopts `child` (taking it from another parent transform); nothing when already adopted.
    void AddChildTransform(TransformComp* child);
    void RemoveChildTransform(TransformComp* child);

    TransformComp* ParentTransform() const { return parentTransform_; }
    const std::vector<TransformComp*>& ChildTransforms() const { return childTransforms_; }

    Transform local;
    Transform world;
    bool editing = false;

private:
    friend class Space;
    void Unlink();

    std::vector<TransformComp*> childTransforms_;
    TransformComp* parentTransform_ = nullptr;
    Space* rootOf_ = nullptr; // the space whose root list holds this transform, and where
    uint32_t rootSlot_ = 0xFFFFFFFFu;
};

} // namespace KTZ
