// KTZFactory.h
// Creates engine objects from their type names: components named by "_type" in scene and prefab
// files, states named in state-machine data, resources made by importers, the editor's lists.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/KTZBase.h"

namespace KTZ {

class ICreator {
public:
    virtual ~ICreator() = default;
    // A new object with its constructor defaults, owned by the caller.
    virtual IBase* Create() = 0;
};

template <class T>
class TCreator final : public ICreator {
public:
    IBase* Create() override { return new T(); }
};

class Factory : public IBase {
public:
    KTZ_RTTI(Factory, IBase)

    Factory() = default;

    // Takes ownership; a creator already under `name` is destroyed first.
    void Register(const char* name, ICreator* creator);
    // Registers T under its type name (which also enters T and its parent into the registry).
    template <class T>
    void Register() {
        Register(T::TypeOf()->name.c_str(), new TCreator<T>());
    }
    // A new object, or null for a name without a creator (exact, case-sensitive match).
    IBase* Create(const char* name);
    IBase* Create(const std::string& name) { return Create(name.c_str()); }
    // Creates a T, registering its creator on first use.
    template <class T>
    T* Create() {
        const std::string typeName = TypeName<T>();
        if (!creators.count(typeName)) {
            T::TypeOf();
            Register(typeName.c_str(), new TCreator<T>());
        }
        return dynamic_cast<T*>(Create(typeName.c_str()));
    }
    bool HasCreator(const std::string& name) const;

    // Registers every built-in class, then the classes the game adds through SetGameRegistration.
    void RegisterAll();

    std::map<std::string, std::unique_ptr<ICreator>> creators;
};

// The game library's own registration list, run at the end of Factory::RegisterAll. The engine
// cannot name game classes, so the executable (or a test) installs the list once.
using GameRegistration = std::function<void(Factory&)>;
void SetGameRegistration(GameRegistration registration);

} // namespace KTZ
