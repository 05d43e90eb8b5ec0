// KTZCollider.h
// A simple shape placed relative to its owner: a point, a circle or a box. The inherited local
// transform is the placement (position x, y = offset, scale x, y = size, rotation = extra
// rotation); the world transform is the owner's world transform concatenated with it, recomputed
// every frame by the collision step. A collider does not join the transform hierarchy: it keeps the
// owner's transform itself.
#pragma once

#include <cstdint>

#include "Core/KTZSlotList.h"
#include "Core/KTZTransformComp.h"
#include "Physics/KTZShapeTests.h"

namespace KTZ {

class RigidbodyComp;

class Collider : public TransformComp {
public:
    KTZ_RTTI(Collider, TransformComp)

    // "Owner", "RigidBody" (strings), "ColliderType" (integer), "Static", "Ghost" (booleans) and
    // "local", all required. The owner must be set already (the body is looked up on it). A
    // "ColliderType" that is not one of the four shapes is reported and kept, and such a collider
    // never touches anything.
    void FromJson(const json& value) override;
    void ToJson(json& value) override;

    // Leaves the collision lists, so that no step meets a deleted collider.
    ~Collider() override;

    void AddToSystem() override;
    void RemoveFromSystem() override;
    // Caches the owner's transform.
    void OnCreate() override;
    // Looks up the owner's body (there may be none).
    void Initialize() override;
    // Leaves the collision lists, and its space's root transforms should it be there.
    void Shutdown() override;
    // Refreshes the body from the owner and recomputes the world transform, then the child
    // transforms.
    void Update() override;
    // Outline, shape (circle or box), offset, size, "Ghost" and "Static".
    bool Edit() override;

    // The outline in green through the debug lines; a point draws nothing.
    void DrawShape();
    // Changes `Static`, moving the collider from the list of its old kind to the new one.
    void SetStatic(bool on);

    // What the shape tests read of the world transform.
    Shape GetShape() const {
        return Shape{shape, KTVec2(world.position.x, world.position.y), world.scale, world.rotationZ};
    }
    TransformComp* OwnerTransform() const { return ownerTransform; }

    int shape = OrientedBox;
    RigidbodyComp* rigidBody = nullptr;
    bool isStatic = false;
    bool ghost = true;
    TransformComp* ownerTransform = nullptr;

private:
    friend class CollisionSystem;
    SlotList<Collider>* joined_ = nullptr; // the list it is in (dynamic or static), and where
    uint32_t collisionSlot_ = SlotList<Collider>::kNoSlot;
    // The owner, its component version and the body found when the body was last looked up: the
    // lookup is repeated only when one of them changed.
    const GameObject* bodyOwner_ = nullptr;
    const RigidbodyComp* bodyFound_ = nullptr;
    uint32_t bodyVersion_ = 0;
};

} // namespace KTZ
