/*
 * Keeps the system table behind GetSystem and tears it down, unlisting each system before deleting
 * it.
 */
#include "Core/KTZSystems.h"

namespace KTZ {

std::map<const Rtti*, IBase*>& SystemTable() {
    static std::map<const Rtti*, IBase*> table;
    return table;
}

void DestroyAllSystems() {
    auto& table = SystemTable();
    while (!table.empty()) {
        auto first = table.begin();
        IBase* system = first->second;
        table.erase(first);
        delete system;
    }
}

} // namespace KTZ
