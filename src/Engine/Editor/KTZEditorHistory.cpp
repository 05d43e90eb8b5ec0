// KTZEditorHistory.cpp
#include "Editor/KTZEditorHistory.h"

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Core/KTZTransformComp.h"

namespace KTZ {

void EditorHistory::PushHistory(GameObject* object, TransformComp* target) {
    if (!object) return;
    if (!target) target = object->GetComp<TransformComp>();
    if (!target) return;
    // With five entries and current_ at 2, this keeps entries 0 to 2 and the new one lands at
    // index 3. With current_ at -1 it empties the list.
    entries_.resize(size_t(current_ + 1));
    Entry e;
    // Only the transform's own part, also for a collider: its other settings are not the gizmo's.
    target->TransformComp::ToJson(e.snapshot);
    e.object = object;
    e.serial = object->Serial();
    e.target = target;
    entries_.push_back(std::move(e));
    current_ = int(entries_.size()) - 1;
}

bool EditorHistory::Live(const Entry& e) const {
    // IsAlive has to come first: the pointer may be stale, and the short circuit keeps `destroyed`
    // from being read through it.
    if (!GameObject::IsAlive(e.object, e.serial) || e.object->destroyed) return false;
    const auto& comps = e.object->components;
    return std::find(comps.begin(), comps.end(), static_cast<IComp*>(e.target)) != comps.end();
}

bool EditorHistory::Apply(const Entry& e) {
    const Transform before = e.target->local;
    e.target->TransformComp::FromJson(e.snapshot);
    const Transform& after = e.target->local;
    return !(before.position == after.position && before.scale == after.scale && before.rotationZ == after.rotationZ);
}

void EditorHistory::Step(int direction) {
    for (;;) {
        const int next = current_ + direction;
        if (next < 0 || next >= int(entries_.size())) return;
        if (!Live(entries_[size_t(next)])) {
            // Gone: drop the entry; the current one keeps its place in what remains.
            entries_.erase(entries_.begin() + next);
            // Stepping back from 3 over a dead entry 2 shifts the current entry to index 2, so
            // current_ must follow. Erasing ahead of it moves nothing.
            if (direction < 0) --current_;
            continue;
        }
        current_ = next;
        // current_ has already moved when Apply reports no change, so the loop goes on from there.
        // The state before a second edit often equals the one after the first, and one Undo passes
        // both.
        if (Apply(entries_[size_t(current_)])) return;
    }
}

void EditorHistory::Undo() { Step(-1); }

void EditorHistory::Redo() { Step(+1); }

void EditorHistory::Clear() {
    entries_.clear();
    current_ = -1;
}

} // namespace KTZ
