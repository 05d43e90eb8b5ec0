// KTZSystems.h
// The process-wide system table: one instance of every engine system, created on first use by
// GetSystem<T>() and destroyed only at program end. The pointer a caller gets never changes, so
// per-frame callers may keep it.
#pragma once

#include <map>

#include "Core/KTZBase.h"

namespace KTZ {

// The table: type record (by address) to the owning instance.
std::map<const Rtti*, IBase*>& SystemTable();

template <class T>
T* GetSystem() {
    static_assert(std::is_base_of_v<IBase, T>, "systems are engine objects");
    static const Rtti* record = RegisterType(TypeName<T>().c_str(), "IBase");
    auto& table = SystemTable();
    auto it = table.find(record);
    if (it == table.end()) {
        T* created = new T();
        table.emplace(record, created);
        return created;
    }
    return dynamic_cast<T*>(it->second);
}

// The instance when it has been created, null otherwise (never creates one).
template <class T>
T* FindSystem() {
    const Rtti* record = FindType(TypeName<T>());
    if (!record) return nullptr;
    auto& table = SystemTable();
    auto it = table.find(record);
    return it == table.end() ? nullptr : dynamic_cast<T*>(it->second);
}

// Destroys every system once, in key order, and empties the table. A system created again while
// the others are torn down is destroyed too.
void DestroyAllSystems();

} // namespace KTZ
