// KTZGameObject.h
// GameObject: a name, a tag, owned components and owned child objects. Objects are built in stages:
// construction (through the factory), FromJson, OnCreate (components find each other and register
// with their systems), Initialize (once all objects of the scene exist). Space::Destroy queues an
// object; the space's flush removes, shuts down and deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Core/KTZComponent.h"
#include "Core/KTZOwnedList.h"

namespace KTZ {

class Space;

// Object tags with a meaning to the engine and the game.
enum ObjectTag : int { kTagDefault = 0, kTagPlayer = 1, kTagEnemy = 2, kTagCamera = 3, kTagSpawn = 4, kTagText = 5 };

class GameObject : public IBase {
public:
    KTZ_RTTI(GameObject, IBase)

    GameObject();
    // Deletes the components, then the children. Does not run Shutdown: the flush and the scene do.
    ~GameObject() override;

    // `enabled` = on, passed on to every component and child; returns on.
    bool SetEnabled(bool on) override;
    // Reads "uid", "name", "tag", "components", "children" (errors are located, see KTZJsonRead.h).
    // Components whose "_type" has no creator are skipped. Runs neither OnCreate nor Initialize.
    void FromJson(const json& value) override;
    // Writes "name", "uid" (unsigned 32-bit), "tag", "components" and "children" (null when empty).
    void ToJson(json& value) override;

    // Each component's OnCreate then AddToSystem, then each child's OnCreate.
    virtual void OnCreate();
    // Each component's Initialize, then each child's Initialize.
    virtual void Initialize();
    // Each component's Shutdown then RemoveFromSystem, then each child's Shutdown.
    virtual void Shutdown();

    // SetEnabled on the object, then on every component and, recursively, every child.
    void SetEnabledRecursive(bool on);

    // Moves `child` here from its current parent; its `space` becomes this object's space (only
    // the child itself; its descendants keep theirs). Nothing when it already is a child. An
    // object without a parent (a new one) is taken over: this object deletes it from then on.
    void AddChild(GameObject* child);
    // Takes `child` out of the children when this is its parent and hands it over (the caller
    // owns it now; dropping the result deletes it); its parent is cleared either way.
    std::unique_ptr<GameObject> RemoveChild(GameObject* child);

    // The first component whose type record is exactly `type`; null if none.
    IComp* GetComp(const Rtti* type) const;
    // The same by type name (the record of that name).
    IComp* GetComp(const std::string& typeName) const;
    template <class T>
    T* GetComp() const {
        return static_cast<T*>(GetComp(T::TypeOf()));
    }
    // The first component whose type is `type` or derives from it; null if none.
    IComp* GetCompDerived(const Rtti* type) const;
    IComp* GetCompDerived(const std::string& typeName) const;
    template <class T>
    T* GetCompDerived() const {
        return static_cast<T*>(GetCompDerived(T::TypeOf()));
    }
    // A new component of type T, attached; no OnCreate, AddToSystem or Initialize.
    template <class T>
    T* AddComp();
    // Attaches a component made elsewhere (owner set, appended; owned from then on).
    void AttachComp(IComp* comp);
    // Takes a component off (owner cleared) and hands it over; null when it is not attached here.
    std::unique_ptr<IComp> DetachComp(IComp* comp);
    // Changes whenever a component is attached or detached (lets a component cache a sibling).
    uint32_t ComponentsVersion() const { return componentsVersion_; }

    // Depth-first, pre-order over the descendants; null if none.
    GameObject* FindChildByName(const std::string& childName) const;
    GameObject* FindChildByTag(int childTag) const;
    // The direct children with the tag, in order.
    std::vector<GameObject*> FindObjectsByTag(int childTag) const;
    // Appends the direct children with the tag; with `withGrandchildren`, after each child its own
    // direct children with the tag too (one level only).
    void FindObjectsByTag(int childTag, std::vector<GameObject*>& out, bool withGrandchildren) const;

    // A copy through JSON, placed beside this object under its parent, renamed ("Door" → "Door 1",
    // "Door 1" → "Door 2", cut to 29 characters), OnCreate'd and initialised.
    GameObject* Clone();

    // Whether `object` is still alive and is the very object a queue entry was made for (addresses
    // are reused; the serial tells a new object at an old address apart).
    static bool IsAlive(const GameObject* object, uint64_t serial);
    uint64_t Serial() const { return serial_; }

    GameObject* parent = nullptr;
    Space* space = nullptr;
    int tag = 0;
    bool destroyed = false;
    OwnedList<IComp> components;    // in file order; changed through AttachComp and DetachComp
    OwnedList<GameObject> children; // in file order; changed through AddChild and RemoveChild

private:
    friend class Space;
    void ReadComponents(const json& list);
    void ReadChildren(const json& list);

    uint64_t serial_ = 0;
    uint32_t componentsVersion_ = 0;
    Space* queuedIn_ = nullptr; // the space whose destroy queue holds it, and where
    size_t queueSlot_ = 0;
};

} // namespace KTZ

#include "Core/KTZFactory.h"
#include "Core/KTZSystems.h"

template <class T>
T* KTZ::GameObject::AddComp() {
    T* comp = GetSystem<Factory>()->Create<T>();
    if (comp) AttachComp(comp);
    return comp;
}
