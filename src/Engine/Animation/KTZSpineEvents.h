// KTZSpineEvents.h
// What a skeleton tells its game object. SpineEvent: each notification of the animation state
// (start, interrupt, end, complete, dispose, and the animations' user events with their names and
// values), in the run-time's order. PostAnimEvent: sent after the animation has posed the
// bones and before their world transforms are computed, so handlers can still move bones.
#pragma once

#include "Animation/Runtime/RigAnimationState.h"
#include "Core/KTZRtti.h"
#include "Physics/KTZEvent.h"

namespace KTZ {

class SpineEvent : public Event {
public:
    SpineEvent(rig::AnimationState* s, rig::EventType t, rig::TrackEntry* e, const rig::Event* ev)
        : state(s), type(t), entry(e), event(ev) {}
    static std::string StaticTypeName() { return "SpineEvent"; }
    static const Rtti* TypeOf() {
        static const Rtti* record = RegisterType("SpineEvent", "Event");
        return record;
    }
    virtual const Rtti* GetType() const { return TypeOf(); }

    rig::AnimationState* state = nullptr;
    rig::EventType type = rig::EventType::Start;
    rig::TrackEntry* entry = nullptr;
    const rig::Event* event = nullptr; // only for rig::EventType::Event
};

class PostAnimEvent : public Event {
public:
    static std::string StaticTypeName() { return "PostAnimEvent"; }
    static const Rtti* TypeOf() {
        static const Rtti* record = RegisterType("PostAnimEvent", "Event");
        return record;
    }
    virtual const Rtti* GetType() const { return TypeOf(); }
};

} // namespace KTZ
