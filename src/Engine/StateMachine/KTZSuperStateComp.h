// KTZSuperStateComp.h
// A finite state machine component. It owns its states; exactly one is current once any exists.
// A transition is requested by setting `next` (to a state of this machine or null); the machine
// takes it at the start of its next Update, then updates the current state.
#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include "Core/KTZComponent.h"

namespace KTZ {

struct State;

struct SuperStateComp : public IComp {
    KTZ_RTTI(SuperStateComp, IComp)

    ~SuperStateComp() override;

    // "states": one {"state name": ...} per state. A name the factory cannot create is skipped and
    // reported; a name already present runs that state's OnCreate again. Ends with OnCreate.
    void FromJson(const json& value) override;
    // "states" as read; null without states.
    void ToJson(json& value) override;

    // Re-registers at the end of the system's list.
    void AddToSystem() override;
    void RemoveFromSystem() override;
    // Every state: owner = this, DoCreate. Then current = initial, previous = none.
    void OnCreate() override;
    void Initialize() override;
    void Shutdown() override;
    // Takes a pending request (Exit, switch, Enter), then updates the current state.
    void Update() override;
    // One header per state with "Delete state", then "Create state" with a button per state type.
    bool Edit() override;

    // The first state named exactly `stateName`; null if none.
    State* GetState(const std::string& stateName) const;
    // Adds (and owns) `state` unless it is already here; the first state becomes the initial one
    // and, without a current state, the current one. Runs DoCreate on every state. Returns it.
    State* AddState(State* state);
    // Shuts `state` down, deletes it and forgets it. A current, previous, next or initial pointer
    // to it falls back: initial to the first remaining state, current to the initial one, the
    // others to none.
    void DeleteState(State* state);

    const std::vector<State*>& States() const { return states_; }
    State* Previous() const { return previous_; }
    State* Current() const { return current_; }
    State* Initial() const { return initial_; }

    State* next = nullptr; // requested state; written by states and scripts

private:
    friend class StateMachineSystem;
    uint32_t machineSlot_ = 0xFFFFFFFFu; // where the system lists it
    std::vector<State*> states_;
    State* previous_ = nullptr;
    State* current_ = nullptr;
    State* initial_ = nullptr;
};

} // namespace KTZ
