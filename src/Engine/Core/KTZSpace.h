// KTZSpace.h
// Space: a game object that is a layer of the scene. Its children are the layer's top-level
// objects; it owns the destroy queue and the list of root transforms the transform pass updates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Core/KTZGameObject.h"
#include "Core/KTZSlotList.h"

namespace KTZ {

class TransformComp;

class Space : public GameObject {
public:
    KTZ_RTTI(Space, GameObject)

    Space();
    ~Space() override;

    // The game-object reading, then every descendant's `space` set down the tree (top-level
    // objects get this space), then the optional "lightingEnabled".
    void FromJson(const json& value) override;
    // The game-object writing, then "lightingEnabled".
    void ToJson(json& value) override;

    GameObject* FindObjectByName(const std::string& objectName) const { return FindChildByName(objectName); }
    GameObject* FindObjectByTag(int objectTag) const { return FindChildByTag(objectTag); }

    // Marks the object destroyed and queues it once, at its latest position. Nothing else happens
    // until the flush.
    void Destroy(GameObject* object);
    // For each queued object in order: RemoveChild from its parent, Shutdown, delete. An entry whose
    // object is already gone (deleted with a queued ancestor, say) is skipped.
    void FlushDestroyed();
    // The Update of every root transform, in list order (each updates its whole subtree).
    void UpdateRootTransforms();

    bool IsQueued(const GameObject* object) const;
    size_t QueuedCount() const { return queuedCount_; }

    bool lightingEnabled = true;
    // Transforms without a parent transform (not owned).
    SlotList<TransformComp> rootTransforms;

private:
    struct Queued {
        GameObject* object; // null once the object was queued again later
        uint64_t serial;
    };
    // In queue order; each queued object knows its entry, so queuing again is constant time.
    std::vector<Queued> destroyQueue_;
    size_t queuedCount_ = 0;
};

} // namespace KTZ
