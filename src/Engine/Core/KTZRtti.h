// KTZRtti.h
// The engine's own type records. One process-wide registry maps each type name to its record;
// records never move, so `const Rtti*` is a stable identity compared by address. Type names are
// class names without namespace: they key the factory, the "_type" entries of files and the
// component lookups.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace KTZ {

struct Rtti {
    std::string name;
    Rtti* parent = nullptr;
    std::map<std::string, Rtti*> children;

    // True when `other` is this record or one of its ancestors.
    bool IsA(const Rtti* other) const;
};

// Finds or creates the record of `name` and links it under `parentName` (may be null). A record
// that already has a different parent keeps it; the conflict is reported through Assert.
Rtti* RegisterType(const char* name, const char* parentName);
// The record of `name`, or null when nothing registered it.
const Rtti* FindType(const std::string& name);
// Every record, in ascending byte order of the names.
const std::map<std::string, Rtti, std::less<>>& TypeRegistry();

// The type-name rule applied to a compiler-style qualified name ("class KTZ::TResource<class
// KTZ::Model>" gives "Model>"): keep what follows the last blank, then what follows the last colon.
std::string TypeNameFromQualified(std::string_view qualified);

// TypeName<T>() is the class's name as declared by KTZ_RTTI (or a specialised StaticTypeName).
template <class T>
std::string TypeName() {
    return T::StaticTypeName();
}

} // namespace KTZ

// Declares the type-record operations of a class: its name, its registration under its direct
// base, and GetType. Use inside the class body, in the public section.
#define KTZ_RTTI(Class, Base)                                                  \
    static std::string StaticTypeName() { return #Class; }                     \
    static const ::KTZ::Rtti* TypeOf() {                                       \
        static const ::KTZ::Rtti* record = ::KTZ::RegisterType(#Class, #Base); \
        return record;                                                         \
    }                                                                          \
    const ::KTZ::Rtti* GetType() const override { return TypeOf(); }
