// KTZCollisionSystem.h
// Colliders in a dynamic and a static list; once a frame the collision step finds the touching
// pairs, pushes apart and bounces the bodies of solid pairs, and tells both owners of every pair
// (an enter event in its first frame, a stay event after that).
//
// Detection gives the contacts of testing every dynamic collider against the dynamic ones after it
// and then against every static one, in list order. A grid over the colliders' world bounds only
// chooses which pairs get tested (see KTZBroadPhase.h), so the contacts and their order are those
// of the all-pairs loop at a cost close to linear in the number of colliders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Core/KTZBase.h"
#include "Core/KTZSlotList.h"
#include "Physics/KTZBroadPhase.h"
#include "Physics/KTZContact.h"
#include "Physics/KTZShapeTests.h"

namespace KTZ {

class Collider;

class CollisionSystem : public IBase {
public:
    KTZ_RTTI(CollisionSystem, IBase)

    CollisionSystem();
    ~CollisionSystem() override;

    // The restitution of solid pairs.
    static constexpr float kRestitution = 0.908f;

    // Fills the table of shape-pair tests (start-up).
    void InstallCollisionTests();
    // The collision step: Update of the dynamic then the static colliders whose owner is enabled,
    // the current contacts cleared, detected, resolved and reported, then current and previous
    // swapped.
    void Update();

    // Removes it first, then appends it to the static or the dynamic list by its flag.
    void AddCollider(Collider* collider);
    // Takes it out of the list it is in (a collider is in one list at most).
    void RemoveCollider(Collider* collider);

    void DetectContacts();
    // Position and velocity corrections of the solid contacts of the current list.
    void ResolveContacts();
    // Enter or stay events to both owners of each current contact, by the previous list.
    void SendCollisionEvents();
    // The editor's "Show colliders": every static outline, then every dynamic one.
    void DrawShapes();

    std::vector<Contact>& CurrentContacts() { return *current_; }
    std::vector<Contact>& PreviousContacts() { return *previous_; }

    SlotList<Collider> dynamicColliders;
    SlotList<Collider> staticColliders;
    ShapeTestTable shapeTests;

private:
    static void PlaceCollider(Collider* c, uint32_t slot);

    struct PairKey {
        const void* low;
        const void* high;
        bool operator==(const PairKey&) const = default;
    };
    static PairKey KeyOf(const Contact& c);
    class PairTable {
    public:
        struct Entry {
            PairKey key{nullptr, nullptr};
            int count = 0;   // contacts of the pair in the previous list not yet matched
            int matched = 0; // of them, matched by a current contact
        };
        void Fill(const std::vector<Contact>& contacts);
        // The pair's entry; with `insert` a new one is made for an unknown pair (only while
        // filling, so the table stays at most half full), otherwise null.
        Entry* Find(const PairKey& key, bool insert);

    private:
        std::vector<Entry> slots_;
        size_t mask_ = 0;
    };

    std::vector<Contact> lists_[2];
    std::vector<Contact>* current_ = &lists_[0];
    std::vector<Contact>* previous_ = &lists_[1];

    BroadPhase broadPhase_;
    std::vector<Collider*> dynamicRefs_; // the members detection saw, by the index of its records
    std::vector<Collider*> staticRefs_;
    std::vector<DetectItem> dynamicItems_;
    std::vector<DetectItem> staticItems_;
    std::vector<PairHit> hits_;
    PairTable previousPairs_;
};

} // namespace KTZ
