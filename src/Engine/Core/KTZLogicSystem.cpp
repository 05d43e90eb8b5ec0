#include "Core/KTZLogicSystem.h"

#include <algorithm>

#include "Core/KTZGameObject.h"
#include "Core/KTZLogicComp.h"

namespace KTZ {

void LogicSystem::Add(LogicComp* comp) {
    Remove(comp);
    components.push_back(comp);
    registered_.insert(comp);
}

void LogicSystem::Remove(LogicComp* comp) {
    if (!registered_.erase(comp)) return;
    auto it = std::find(components.begin(), components.end(), comp);
    if (it != components.end()) components.erase(it);
}

void LogicSystem::Update() {
    // By index, re-reading the count: components registered during the pass run in it too.
    for (size_t i = 0; i < components.size(); ++i) {
        LogicComp* comp = components[i];
        if (comp->owner && comp->owner->enabled) comp->Update();
    }
}

} // namespace KTZ
