#include "Physics/KTZCollisionSystem.h"

#include <algorithm>
#include <functional>

#include "Core/KTZGameObject.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZ {

namespace {

void UpdateColliders(SlotList<Collider>& list) {
    SlotList<Collider>::Pass pass(list);
    for (size_t i = 0; i < list.Extent(); ++i) {
        Collider* c = list.At(i);
        if (c && c->owner && c->owner->enabled) c->Update();
    }
}

void FillItems(const SlotList<Collider>& list, std::vector<Collider*>& refs, std::vector<DetectItem>& items) {
    refs.clear();
    for (Collider* c : list) refs.push_back(c);
    items.resize(refs.size());
    for (size_t i = 0; i < refs.size(); ++i) {
        const Collider* c = refs[i];
        DetectItem& it = items[i];
        it.collider = c;
        it.owner = c->owner;
        it.ownerParent = c->owner ? c->owner->parent : nullptr;
        it.space = c->owner ? c->owner->space : nullptr;
        it.ownerEnabled = c->owner && c->owner->enabled;
        it.enabled = c->enabled;
        it.shape = c->GetShape();
    }
}

// Each owner of a touching pair hears of the other, A first. An owner without any handler is
// skipped before an event is even built.
template <class CollisionEvent>
void SendToBothOwners(const Contact& contact, GameObject* ownerA, GameObject* ownerB) {
    if (ownerA && !ownerA->handlers.Empty()) {
        CollisionEvent toA;
        toA.otherObject = ownerB;
        toA.contact = contact;
        ownerA->SendEvent(toA);
    }
    if (ownerB && !ownerB->handlers.Empty()) {
        CollisionEvent toB;
        toB.otherObject = ownerA;
        toB.contact = contact;
        ownerB->SendEvent(toB);
    }
}

} // namespace

CollisionSystem::PairKey CollisionSystem::KeyOf(const Contact& c) {
    const void* a = c.colliderA;
    const void* b = c.colliderB;
    return std::less<const void*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
}

// The previous frame's pairs in an open-addressing table with room for twice their number, kept
// from frame to frame (a steady scene allocates nothing).
void CollisionSystem::PairTable::Fill(const std::vector<Contact>& contacts) {
    size_t capacity = 16;
    while (capacity < contacts.size() * 2) capacity *= 2;
    if (slots_.size() < capacity) slots_.resize(capacity);
    mask_ = capacity - 1;
    std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(capacity), Entry{});
    for (const Contact& c : contacts) ++Find(KeyOf(c), true)->count;
}

CollisionSystem::PairTable::Entry* CollisionSystem::PairTable::Find(const PairKey& key, bool insert) {
    const uint64_t a = reinterpret_cast<uintptr_t>(key.low);
    const uint64_t b = reinterpret_cast<uintptr_t>(key.high);
    uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    for (size_t i = static_cast<size_t>(h) & mask_;; i = (i + 1) & mask_) {
        Entry& e = slots_[i];
        if (!e.key.low) {
            if (!insert) return nullptr;
            e.key = key;
            return &e;
        }
        if (e.key == key) return &e;
    }
}

void CollisionSystem::InstallCollisionTests() { InstallShapeTests(shapeTests); }

CollisionSystem::CollisionSystem() : dynamicColliders(PlaceCollider), staticColliders(PlaceCollider) {}

CollisionSystem::~CollisionSystem() {
    for (SlotList<Collider>* list : {&dynamicColliders, &staticColliders})
        for (Collider* c : *list) RemoveCollider(c);
}

void CollisionSystem::AddCollider(Collider* collider) {
    RemoveCollider(collider);
    SlotList<Collider>& list = collider->isStatic ? staticColliders : dynamicColliders;
    collider->collisionSlot_ = list.Append(collider);
    collider->joined_ = &list;
}

void CollisionSystem::RemoveCollider(Collider* collider) {
    SlotList<Collider>* list = collider->joined_;
    if (list != &dynamicColliders && list != &staticColliders) return; // in none, or another system's
    collider->joined_ = nullptr;
    list->Erase(collider->collisionSlot_, collider);
    collider->collisionSlot_ = SlotList<Collider>::kNoSlot;
}

void CollisionSystem::Update() {
    UpdateColliders(dynamicColliders);
    UpdateColliders(staticColliders);
    current_->clear();
    DetectContacts();
    ResolveContacts();
    SendCollisionEvents();
    std::swap(current_, previous_);
}

void CollisionSystem::DetectContacts() {
    FillItems(dynamicColliders, dynamicRefs_, dynamicItems_);
    FillItems(staticColliders, staticRefs_, staticItems_);
    hits_.clear();
    broadPhase_.Detect(dynamicItems_, staticItems_, shapeTests, hits_);
    for (const PairHit& h : hits_) {
        Contact c;
        c.colliderA = dynamicRefs_[h.a];
        c.colliderB = h.bStatic ? staticRefs_[h.b] : dynamicRefs_[h.b];
        c.normal = h.geometry.normal;
        c.point = h.geometry.point;
        c.penetration = h.geometry.penetration;
        current_->push_back(c);
    }
}

void CollisionSystem::ResolveContacts() {
    for (const Contact& c : *current_) {
        Collider* a = c.colliderA;
        Collider* b = c.colliderB;
        if (a->ghost || b->ghost) continue;
        RigidbodyComp* bodyA = a->rigidBody;
        RigidbodyComp* bodyB = b->rigidBody;
        if (!bodyA && !bodyB) continue;
        // Shares of the correction. Where they would be 0/0 (immovable bodies) the share is 0,
        // which leaves such a body where it is.
        float wA = 1.0f;
        float wB = 1.0f;
        if (bodyA && bodyB) {
            const float sum = bodyA->invMass + bodyB->invMass;
            wA = sum != 0.0f ? bodyA->invMass / sum : 0.0f;
            wB = sum != 0.0f ? bodyB->invMass / sum : 0.0f;
        } else if (bodyA) {
            wA = bodyA->invMass != 0.0f ? bodyA->invMass / bodyA->invMass : 0.0f;
        } else {
            wB = bodyB->invMass != 0.0f ? bodyB->invMass / bodyB->invMass : 0.0f;
        }

        // A solid collider that is neither static nor has a body has nothing to move.
        const bool moveA = !a->isStatic && bodyA;
        const bool moveB = !b->isStatic && bodyB;
        const KTVec2 push = c.normal * c.penetration;
        if (moveA && bodyA->transform) {
            bodyA->transform->local.position.x += push.x * wA;
            bodyA->transform->local.position.y += push.y * wA;
        }
        if (moveB && bodyB->transform) {
            bodyB->transform->local.position.x -= push.x * wB;
            bodyB->transform->local.position.y -= push.y * wB;
        }

        const KTVec3 va = bodyA ? bodyA->velocity : KTVec3();
        const KTVec3 vb = bodyB ? bodyB->velocity : KTVec3();
        const float vn = (va.x - vb.x) * c.normal.x + (va.y - vb.y) * c.normal.y;
        // Already separating: no bounce for this pair. The contacts after it are still resolved.
        if (vn > 0.0f) continue;
        const float j = -vn * kRestitution - vn;
        if (moveA) {
            bodyA->velocity.x += c.normal.x * j * wA * wA;
            bodyA->velocity.y += c.normal.y * j * wA * wA;
        }
        if (moveB) {
            bodyB->velocity.x -= c.normal.x * j * wB * wB;
            bodyB->velocity.y -= c.normal.y * j * wB * wB;
        }
    }
}

void CollisionSystem::SendCollisionEvents() {
    previousPairs_.Fill(*previous_);
    // Handlers run synchronously here; they may queue destruction or add colliders, but they do
    // not touch the contact lists, which are walked by index all the same.
    for (size_t i = 0; i < current_->size(); ++i) {
        const Contact contact = (*current_)[i];
        GameObject* ownerA = contact.colliderA->owner;
        GameObject* ownerB = contact.colliderB->owner;
        PairTable::Entry* found = previousPairs_.Find(KeyOf(contact), false);
        const bool stay = found && found->count > 0;
        if (stay) {
            --found->count;
            ++found->matched;
            SendToBothOwners<CollisionStayEvent>(contact, ownerA, ownerB);
        } else {
            SendToBothOwners<CollisionEnterEvent>(contact, ownerA, ownerB);
        }
    }
    // The matched contacts leave the previous list (the first ones of each pair, in list order);
    // what stays are the pairs that stopped touching.
    if (!previous_->empty()) {
        std::vector<Contact>& prev = *previous_;
        size_t kept = 0;
        for (size_t i = 0; i < prev.size(); ++i) {
            PairTable::Entry* e = previousPairs_.Find(KeyOf(prev[i]), false); // filled with it: found
            if (e->matched > 0) {
                --e->matched;
                continue;
            }
            prev[kept++] = prev[i];
        }
        prev.resize(kept);
    }
}

void CollisionSystem::PlaceCollider(Collider* c, uint32_t slot) { c->collisionSlot_ = slot; }

void CollisionSystem::DrawShapes() {
    for (Collider* c : staticColliders) c->DrawShape();
    for (Collider* c : dynamicColliders) c->DrawShape();
}

} // namespace KTZ
