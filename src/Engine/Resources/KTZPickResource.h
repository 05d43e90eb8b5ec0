// KTZPickResource.h
// The inspector's resource list: one selectable line per resource of a type, in key order.
#pragma once

#include <string>

#include <imgui.h>

#include "Core/KTZSystems.h"
#include "Resources/KTZResourceManager.h"

namespace KTZ {

// Shows the resources of T; a chosen one is loaded when still empty and stored in `slot` (true).
// Without any resource of T it says so and returns false.
template <class T>
bool PickResource(TResource<T>*& slot) {
    ResourceManager* manager = GetSystem<ResourceManager>();
    const auto* bucket = manager->Bucket(TypeName<T>());
    if (!bucket || bucket->empty()) {
        ImGui::Text("No Resources of types %s", TypeName<T>().c_str());
        return false;
    }
    std::string chosen;
    for (const auto& [key, resource] : *bucket) {
        const std::string& label = resource->name.empty() ? key : resource->name;
        if (ImGui::Selectable(label.c_str(), resource.get() == slot)) chosen = key;
    }
    if (chosen.empty()) return false;
    slot = manager->GetResource<T>(chosen);
    return true;
}

} // namespace KTZ
