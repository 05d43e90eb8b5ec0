// KTZEditorHistory.h
// The editor's undo history of transform edits. Each entry is a snapshot of one transform's
// "local" (as TransformComp::ToJson writes it) and the object it belongs to. A gizmo drag or an
// inspector edit pushes an entry before and another after, so stepping back restores the
// transform before the edit and stepping forward the one after; entries whose snapshot is what
// the transform already holds are stepped over. An entry whose object has been destroyed since
// (or whose transform is gone) is dropped when it is reached, never applied.
#pragma once

#include <cstdint>
#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

class GameObject;
class TransformComp;

class EditorHistory {
public:
    // Drops every entry after the current one, then records the object's transform (its exact
    // "TransformComp", or `target` when given: a collider being edited) as the new current entry.
    // Nothing is recorded for an object without that transform.
    void PushHistory(GameObject* object, TransformComp* target = nullptr);
    // Steps back to the nearest earlier entry that changes its transform and applies it.
    void Undo();
    // Steps forward to the nearest later entry that changes its transform and applies it.
    void Redo();
    // Forgets everything (a scene load, deleting objects).
    void Clear();

    size_t Count() const { return entries_.size(); }
    // Index of the current entry; -1 when empty.
    int Current() const { return current_; }

private:
    struct Entry {
        json snapshot;
        GameObject* object = nullptr;
        uint64_t serial = 0;
        TransformComp* target = nullptr;
    };
    // Whether the entry's object and transform still exist.
    bool Live(const Entry& e) const;
    // Gives the snapshot to the transform; true when its local position, scale or rotation changed.
    static bool Apply(const Entry& e);
    void Step(int direction);

    std::vector<Entry> entries_;
    int current_ = -1;
};

} // namespace KTZ
