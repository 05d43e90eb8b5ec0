#include "StateMachine/KTZStateMachineSystem.h"

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace KTZ {

void StateMachineSystem::Add(SuperStateComp* machine) {
    Remove(machine);
    machines.push_back(machine);
}

void StateMachineSystem::Remove(SuperStateComp* machine) {
    auto it = std::find(machines.begin(), machines.end(), machine);
    if (it != machines.end()) machines.erase(it);
}

void StateMachineSystem::Update() {
    // Machines added during the pass wait for the next frame; the size is checked again since a
    // state may take machines out.
    const size_t end = machines.size();
    for (size_t i = 0; i < end && i < machines.size(); ++i) {
        SuperStateComp* m = machines[i];
        if (m->owner && m->owner->enabled) m->Update();
    }
}

} // namespace KTZ
