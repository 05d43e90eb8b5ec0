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

Space::Space() { space = this; }

Space::~Space() {
    // Children go before the lists they may still be named in.
    for (GameObject* child : children) {
        child->parent = nullptr;
        delete child;
    }
    children.clear();
    rootTransforms.clear();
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
    destroyQueue_.remove_if([object](const Queued& q) { return q.object == object; });
    destroyQueue_.push_back({object, object->Serial()});
}

bool Space::IsQueued(const GameObject* object) const {
    return std::any_of(destroyQueue_.begin(), destroyQueue_.end(),
                       [object](const Queued& q) { return q.object == object; });
}

void Space::FlushDestroyed() {
    // Objects queued while the queue is flushed (by a Shutdown) go in the same flush.
    while (!destroyQueue_.empty()) {
        Queued entry = destroyQueue_.front();
        destroyQueue_.pop_front();
        // Deleted with an ancestor queued before it, or elsewhere: the entry is stale.
        if (!GameObject::IsAlive(entry.object, entry.serial)) continue;
        GameObject* object = entry.object;
        if (object->parent) object->parent->RemoveChild(object);
        object->Shutdown();
        delete object;
    }
}

void Space::UpdateRootTransforms() {
    for (TransformComp* root : rootTransforms) root->Update();
}

} // namespace KTZ
