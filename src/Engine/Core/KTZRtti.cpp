/*
 * Type records are made on demand, by registering a type or by naming it as a parent. A parent
 * named before its own registration gets a bare record, which that registration later finds and
 * completes. The registry is a local static, built on first use, so types can register during
 * static initialisation.
 */
#include "Core/KTZRtti.h"

#include "Core/KTZAssert.h"

namespace KTZ {

namespace {
std::map<std::string, Rtti, std::less<>>& Registry() {
    static std::map<std::string, Rtti, std::less<>> registry;
    return registry;
}

Rtti* FindOrCreate(const char* name) {
    auto& registry = Registry();
    auto it = registry.find(std::string_view(name));
    if (it == registry.end()) {
        // Map nodes keep their address on insertion and nothing here erases one, so the returned
        // pointer stays good.
        it = registry.emplace(name, Rtti{}).first;
        it->second.name = name;
    }
    return &it->second;
}

void Link(Rtti* child, const char* parentName) {
    Rtti* parent = FindOrCreate(parentName);
    child->parent = parent;
    parent->children[child->name] = child;
}
} // namespace

bool Rtti::IsA(const Rtti* other) const {
    for (const Rtti* r = this; r; r = r->parent)
        if (r == other) return true;
    return false;
}

Rtti* RegisterType(const char* name, const char* parentName) {
    auto& registry = Registry();
    auto it = registry.find(std::string_view(name));
    if (it == registry.end()) {
        Rtti* record = FindOrCreate(name);
        if (parentName) Link(record, parentName);
        return record;
    }
    Rtti* record = &it->second;
    // Either the type was registered before or a child's Link made its record; the latter has no
    // parent yet and gets one here.
    if (parentName) {
        if (record->parent) {
            KTZ_ASSERT_AT(record->parent->name == parentName, "src/Engine/Core/KTZRtti", 24,
                          "RTTI Error conflicting Parent!\n");
        } else {
            Link(record, parentName);
        }
    }
    return record;
}

const Rtti* FindType(const std::string& name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

const std::map<std::string, Rtti, std::less<>>& TypeRegistry() { return Registry(); }

// Without a blank or colon that cut is skipped: "struct A::B" becomes "A::B", then "B", while "B"
// stays "B".
std::string TypeNameFromQualified(std::string_view qualified) {
    size_t blank = qualified.rfind(' ');
    std::string_view tail = blank == std::string_view::npos ? qualified : qualified.substr(blank + 1);
    size_t colon = tail.rfind(':');
    return std::string(colon == std::string_view::npos ? tail : tail.substr(colon + 1));
}

} // namespace KTZ
