// KTZPreDrawEvent.h
// Sent to a renderable's game object just before its draw call, while its program is current,
// so that a handler can set a uniform for this one draw (a scrolling texture, say).
#pragma once

#include "Core/KTZRtti.h"
#include "Physics/KTZEvent.h"

namespace KTZ {

class Renderable;

class PreDrawEvent : public Event {
public:
    explicit PreDrawEvent(Renderable* r = nullptr) : renderable(r) {}
    static std::string StaticTypeName() { return "PreDrawEvent"; }
    static const Rtti* TypeOf() {
        static const Rtti* record = RegisterType("PreDrawEvent", "Event");
        return record;
    }
    virtual const Rtti* GetType() const { return TypeOf(); }

    Renderable* renderable = nullptr;
};

} // namespace KTZ
