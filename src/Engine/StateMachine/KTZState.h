// KTZState.h
// State: one state of a SuperStateComp machine. Concrete states override the hooks; the machine
// calls the Do*/Enter/Update/Exit wrappers. A state's name is its type name.
#pragma once

#include <map>
#include <string>

#include "Core/KTZBase.h"
#include "Math/KTVec2.h"

namespace KTZ {

class SuperStateComp;

struct State : public IBase {
    KTZ_RTTI(State, IBase)

    // States store no data.
    void FromJson(const json& /*value*/) override {}
    void ToJson(json& /*value*/) override {}

    // Hooks, all empty here.
    virtual void OnCreate() {}   // look up sibling states and components, fill `links`
    virtual void Initialize() {} // cache components of the owner's game object
    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnExit() {}
    virtual void Shutdown() {}

    virtual void DoCreate() { OnCreate(); }
    virtual void DoInitialize() { Initialize(); }
    // timeInState = 0, then OnEnter.
    virtual void Enter();
    // timeInState += the frame time, then OnUpdate.
    virtual void Update();
    virtual void Exit() { OnExit(); }
    virtual void DoShutdown() { Shutdown(); }
    // The facing direction; (0, 0) here.
    virtual KTVec2 GetDirection() { return KTVec2(0.0f, 0.0f); }

    SuperStateComp* owner = nullptr;
    double timeInState = 0.0;            // seconds
    std::map<std::string, State*> links; // named transitions (not owned)
};

// A state that does nothing.
struct DummyState : public State {
    KTZ_RTTI(DummyState, State)
};

} // namespace KTZ
