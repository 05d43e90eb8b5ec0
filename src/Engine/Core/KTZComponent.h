// KTZComponent.h
// IComp: the base of every component. A component is attached by setting `owner` and appending it
// to the owner's components; from then on the owner destroys it. Components that register with a
// system do so in AddToSystem and must leave again in RemoveFromSystem before they are destroyed
// (the default Shutdown does that).
#pragma once

#include "Core/KTZBase.h"

namespace KTZ {

class GameObject;

class IComp : public IBase {
public:
    KTZ_RTTI(IComp, IBase)

    // Register with / leave the component's system. Both may be called more than once.
    virtual void AddToSystem() {}
    virtual void RemoveFromSystem() {}
    // First stage after reading: find sibling components, register. Run by the owner's OnCreate.
    virtual void OnCreate() {}
    // Second stage, once every object of the scene exists.
    virtual void Initialize() {}
    // Before destruction; leaves the system.
    virtual void Shutdown() { RemoveFromSystem(); }
    // Once a frame, by the component's system.
    virtual void Update() {}
    // The inspector's widgets for this component, inside the current GUI window; true when the
    // component shows something editable. The base shows nothing.
    virtual bool Edit() { return false; }

    GameObject* owner = nullptr;
};

} // namespace KTZ
