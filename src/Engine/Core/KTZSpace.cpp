#include "Core/KTZSpace.h"

#include <algorithm>

#include "Core/KTZJsonRead.h"
#include "Core/KTZTransformComp.h"

namespace KTZ {

namespace {
void SetSpaceDown(GameObject* object) {
    for (GameObject* child : object->children) {
        child->space = object->space;
        SetSpaceDown(child);
    }
}
} // namespace

Space::Space() : rootTransforms([](TransformComp* t, uint32_t slot) { t->rootSlot_ = slot; }) { space = this; }

Space::~Space() {
    // Children go before the lists they may still be named in.
    for (GameObject* child : children) child->parent = nullptr;
    children.Clear();
    // Whatever transform is still listed (the space's own, say) must not leave a deleted list.
    for (TransformComp* t : rootTransforms) t->rootOf_ = nullptr;
    rootTransforms.Clear();
    for (const Queued& q : destroyQueue_)
        if (q.object && GameObject::IsAlive(q.object, q.serial)) q.object->queuedIn_ = nullptr;
    destroyQueue_.clear();
}

void Space::FromJson(const json& value) {
    GameObject::FromJson(value);
    for (GameObject* child : children) {
        child->space = this;
        SetSpaceDown(child);
    }
    JsonReadScope scope(&name);
    ReadOptional(value, "lightingEnabled", lightingEnabled);
}

void Space::ToJson(json& value) {
    GameObject::ToJson(value);
    value["lightingEnabled"] = lightingEnabled;
}

void Space::Destroy(GameObject* object) {
    if (!object) return;
    object->destroyed = true;
    // Queued once, at its latest position: an earlier entry here becomes a hole.
    if (object->queuedIn_ == this && object->queueSlot_ < destroyQueue_.size() &&
        destroyQueue_[object->queueSlot_].object == object) {
        destroyQueue_[object->queueSlot_].object = nullptr;
        --queuedCount_;
    }
    object->queuedIn_ = this;
    object->queueSlot_ = destroyQueue_.size();
    destroyQueue_.push_back({object, object->Serial()});
    ++queuedCount_;
}

bool Space::IsQueued(const GameObject* object) const {
    return object && object->queuedIn_ == this && object->queueSlot_ < destroyQueue_.size() &&
           destroyQueue_[object->queueSlot_].object == object;
}

void Space::FlushDestroyed() {
    // Objects queued while the queue is flushed (by a Shutdown) go in the same flush.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        const Queued entry = destroyQueue_[i];
        if (!entry.object) continue; // queued again later
        destroyQueue_[i].object = nullptr;
        --queuedCount_;
        // Deleted with an ancestor queued before it, or elsewhere: the entry is stale.
        if (!GameObject::IsAlive(entry.object, entry.serial)) continue;
        GameObject* object = entry.object;
        object->queuedIn_ = nullptr;
        // Out of its parent first (which hands it over), then shut down and deleted.
        std::unique_ptr<GameObject> owned(object->parent ? object->parent->RemoveChild(object).release() : object);
        if (!owned) continue; // its parent did not list it: not ours to delete
        object->Shutdown();
        owned.reset();
    }
    destroyQueue_.clear();
    queuedCount_ = 0;
}

void Space::UpdateRootTransforms() {
    SlotList<TransformComp>::Pass pass(rootTransforms);
    for (size_t i = 0; i < rootTransforms.Extent(); ++i)
        if (TransformComp* root = rootTransforms.At(i)) root->Update();
}

} // namespace KTZ
