/*
 * Keeps script components in a slot list that reports each one's slot back to it, so that Remove
 * can name the slot to erase.
 */
#include "Core/KTZLogicSystem.h"

#include "Core/KTZGameObject.h"
#include "Core/KTZLogicComp.h"

namespace KTZ {

LogicSystem::LogicSystem() : components([](LogicComp* c, uint32_t slot) { c->logicSlot_ = slot; }) {}

LogicSystem::~LogicSystem() {
    // A component may outlive the system and must not keep a slot in a list that is gone.
    for (LogicComp* c : components) c->logicSlot_ = SlotList<LogicComp>::kNoSlot;
}

void LogicSystem::Add(LogicComp* comp) {
    Remove(comp);
    comp->logicSlot_ = components.Append(comp);
}

void LogicSystem::Remove(LogicComp* comp) {
    if (components.Erase(comp->logicSlot_, comp)) comp->logicSlot_ = SlotList<LogicComp>::kNoSlot;
}

void LogicSystem::Update() {
    // By index, re-reading the count: components registered during the pass run in it too.
    SlotList<LogicComp>::Pass pass(components);
    for (size_t i = 0; i < components.Extent(); ++i) {
        LogicComp* comp = components.At(i);
        // A position can hold null, and a component may have no owner.
        if (comp && comp->owner && comp->owner->enabled) comp->Update();
    }
}

} // namespace KTZ
