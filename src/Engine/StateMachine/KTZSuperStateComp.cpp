/*
 * Implements a state machine component that owns its states, from reading them out of JSON to
 * editing them in the inspector. New states come in through AddState, whether FromJson or the
 * inspector made them, and OnCreate puts the machine on its initial state. A change is asked for
 * by setting next, which Update turns into exit, switch and enter. Update runs only while the
 * machine is registered with the state machine system and its owner is enabled.
 */
#include "StateMachine/KTZSuperStateComp.h"

#include <algorithm>

#include "Core/KTZAssert.h"
#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZStateMachineSystem.h"

namespace KTZ {

SuperStateComp::~SuperStateComp() {
    SuperStateComp::RemoveFromSystem(); // no pass may meet a deleted machine
    for (State* s : states_) delete s;
}

namespace {
void SkipState(const std::string& stateName, const char* why) {
    std::string where = JsonReadLocation();
    KTZ_REPORT_ERROR(true, "%s%sstate \"%s\" %s; the machine goes on without it", where.c_str(),
                     where.empty() ? "" : ": ", stateName.c_str(), why);
}
} // namespace

void SuperStateComp::FromJson(const json& value) {
    // A missing or null "states", which ToJson writes for an empty machine, adds nothing, but
    // OnCreate still runs at the end.
    auto it = value.find("states");
    if (it != value.end() && (it->is_array() || it->is_object())) {
        Factory* factory = GetSystem<Factory>();
        int index = 0;
        for (const json& entry : *it) { // an object's values, in key order
            JsonReadScope scope("states", index++, nullptr);
            RequireObject(entry, "a state entry");
            auto n = entry.find("state name");
            // JsonReadFail must not return, since the next check dereferences n.
            if (n == entry.end()) JsonReadFail("\"state name\" is missing");
            if (!n->is_string())
                JsonReadFail(std::string("\"state name\": type must be string, but is ") + n->type_name());
            const std::string stateName = n->get<std::string>();
            if (State* existing = GetState(stateName)) {
                existing->OnCreate();
                continue;
            }
            IBase* made = factory->Create(stateName);
            if (!made) {
                SkipState(stateName, "is not a type the factory can create");
                continue;
            }
            State* state = dynamic_cast<State*>(made);
            if (!state) {
                delete made;
                SkipState(stateName, "is not a state type");
                continue;
            }
            // The name has to be set before AddState, whose DoCreate calls let states look up
            // their siblings by name.
            state->name = stateName;
            AddState(state);
        }
    }
    OnCreate();
}

void SuperStateComp::ToJson(json& value) {
    if (states_.empty()) {
        value["states"] = nullptr;
        return;
    }
    json list = json::array();
    for (State* s : states_) list.push_back(json{{"state name", s->name}});
    value["states"] = std::move(list);
}

void SuperStateComp::AddToSystem() { GetSystem<StateMachineSystem>()->Add(this); }

void SuperStateComp::RemoveFromSystem() {
    // A missing system is accepted here because the destructor also comes this way, possibly after
    // the system is gone.
    if (StateMachineSystem* system = FindSystem<StateMachineSystem>()) system->Remove(this);
}

void SuperStateComp::OnCreate() {
    // The loop goes by index and reads the size each time, so a hook that adds a state does not
    // invalidate it.
    for (size_t i = 0; i < states_.size(); ++i) {
        states_[i]->owner = this;
        states_[i]->DoCreate();
    }
    // The initial state becomes current without a call to Enter; only a switch made in Update
    // calls it.
    current_ = initial_;
    previous_ = nullptr;
}

void SuperStateComp::Initialize() {
    for (size_t i = 0; i < states_.size(); ++i) states_[i]->DoInitialize();
}

void SuperStateComp::Shutdown() {
    for (size_t i = 0; i < states_.size(); ++i) states_[i]->Shutdown();
    IComp::Shutdown();
}

void SuperStateComp::Update() {
    if (states_.empty()) return;
    // next is not cleared after a switch; being equal to current_ is what stops it from firing
    // again. Asking for the current state therefore does not re-enter it. With A current and next
    // set to B, one call runs A's Exit, B's Enter and B's Update, so B's first OnUpdate sees one
    // frame of time. A request made during Enter waits for the following Update.
    if (next && next != current_) {
        if (current_) current_->Exit();
        previous_ = current_;
        current_ = next;
        current_->Enter();
    }
    if (current_) current_->Update();
}

State* SuperStateComp::GetState(const std::string& stateName) const {
    for (State* s : states_)
        if (s->name == stateName) return s;
    return nullptr;
}

State* SuperStateComp::AddState(State* state) {
    if (!state) return nullptr;
    // Listing a state twice would make the destructor delete it twice.
    if (std::find(states_.begin(), states_.end(), state) != states_.end()) return state;
    state->owner = this;
    states_.push_back(state);
    if (!initial_) initial_ = state;
    // The older states run again too, so that they can find and link the newcomer. Hooks must bear
    // repetition: when FromJson fills an empty machine with three states, the first gets DoCreate
    // four times, three here and once in the closing OnCreate.
    for (size_t i = 0; i < states_.size(); ++i) states_[i]->DoCreate();
    if (!current_) current_ = initial_;
    return state;
}

void SuperStateComp::DeleteState(State* state) {
    auto it = std::find(states_.begin(), states_.end(), state);
    if (it == states_.end()) return;
    // Shutdown runs while the state is still listed, so it can still reach its siblings and its
    // owner.
    state->Shutdown();
    states_.erase(it);
    // Links of the other states may name it too: they must not be followed afterwards.
    for (State* s : states_)
        for (auto& [linkName, target] : s->links)
            if (target == state) target = nullptr;
    // initial_ is settled first because current_ falls back to it. With states A and B and A both
    // initial and current, deleting A makes B both, without calling B's Enter.
    if (initial_ == state) initial_ = states_.empty() ? nullptr : states_.front();
    if (current_ == state) current_ = initial_;
    if (previous_ == state) previous_ = nullptr;
    if (next == state) next = nullptr;
    // Comes last, when the machine's own pointers and the siblings' links have stopped naming the
    // state.
    delete state;
}

} // namespace KTZ

// Inspector -----------------------------------------------------------------------------------

#include <imgui.h>

#include "Core/KTZFactory.h"
#include "Core/KTZRtti.h"
#include "Core/KTZSystems.h"

namespace KTZ {

bool SuperStateComp::Edit() {
    // A copy is walked because DeleteState erases from states_.
    const std::vector<State*> states = states_;
    for (State* state : states) {
        // The state's address serves as the ID, since the "Delete state" buttons share one label
        // and states may share a name.
        ImGui::PushID(state);
        bool open = ImGui::CollapsingHeader(state->name.c_str());
        bool deleted = open && ImGui::Button("Delete state");
        // The ID is popped before any deletion, which keeps ImGui's stack balanced when the loop
        // breaks off.
        ImGui::PopID();
        if (deleted) {
            DeleteState(state);
            break; // one a frame; the rest of the list waits for the next
        }
    }
    if (ImGui::CollapsingHeader("Create state")) {
        const Rtti* stateType = State::TypeOf();
        for (const auto& [typeName, record] : TypeRegistry()) {
            if (!record.IsA(stateType)) continue;
            if (!ImGui::Button(typeName.c_str())) continue;
            IBase* made = GetSystem<Factory>()->Create(typeName);
            if (State* state = dynamic_cast<State*>(made)) {
                state->name = typeName;
                AddState(state);
            } else {
                // Reached for an object that is not a State, and also for null, where delete does
                // nothing.
                delete made;
            }
        }
    }
    return true;
}

} // namespace KTZ
