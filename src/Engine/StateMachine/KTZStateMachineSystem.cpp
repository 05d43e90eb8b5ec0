/*
 * Keeps the machines in a slot list and updates them once per pass. Each machine stores its own
 * slot number for removal, and the callback given to the list lets it rewrite that number.
 */
#include "StateMachine/KTZStateMachineSystem.h"

#include "Core/KTZGameObject.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace KTZ {

StateMachineSystem::StateMachineSystem() : machines([](SuperStateComp* m, uint32_t slot) { m->machineSlot_ = slot; }) {}

StateMachineSystem::~StateMachineSystem() {
    // A machine may outlive the system and must not keep a slot number from a list that is gone.
    for (SuperStateComp* m : machines) m->machineSlot_ = SlotList<SuperStateComp>::kNoSlot;
}

void StateMachineSystem::Add(SuperStateComp* machine) {
    Remove(machine);
    machine->machineSlot_ = machines.Append(machine);
}

void StateMachineSystem::Remove(SuperStateComp* machine) {
    if (machines.Erase(machine->machineSlot_, machine)) machine->machineSlot_ = SlotList<SuperStateComp>::kNoSlot;
}

void StateMachineSystem::Update() {
    // Machines added during the pass wait for the next frame; those taken out leave holes.
    SlotList<SuperStateComp>::Pass pass(machines);
    const size_t end = machines.Extent();
    for (size_t i = 0; i < end; ++i) {
        SuperStateComp* m = machines.At(i);
        // A hole reads as null. A machine with a disabled owner keeps its slot, but its state's
        // clock stands still.
        if (m && m->owner && m->owner->enabled) m->Update();
    }
}

} // namespace KTZ
