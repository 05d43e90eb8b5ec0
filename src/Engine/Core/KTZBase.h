// KTZBase.h
// IBase: the root of every engine object, system, component, resource and state. It carries a
// name, a numeric id, an enabled flag and the object's own event handler table.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "Core/KTZRtti.h"
#include "Physics/KTZEvent.h"

namespace KTZ {

using json = nlohmann::json;

class IBase {
public:
    static std::string StaticTypeName() { return "IBase"; }
    static const Rtti* TypeOf() {
        static const Rtti* record = RegisterType("IBase", nullptr);
        return record;
    }

    IBase() = default;
    IBase(const IBase&) = delete;
    IBase& operator=(const IBase&) = delete;

    virtual const Rtti* GetType() const { return TypeOf(); }
    virtual ~IBase() = default;
    // Stores `on` and returns it; game objects pass it on to their components and children.
    virtual bool SetEnabled(bool on) {
        enabled = on;
        return enabled;
    }
    virtual void FromJson(const json& /*value*/) {}
    virtual void ToJson(json& /*value*/) {}

    // Events: handlers are called synchronously, in subscription order, for exactly the event's type.
    template <class T, class E>
    void Subscribe(T* subscriber, void (T::*member)(E*)) {
        handlers.Subscribe(subscriber, member);
    }
    template <class T, class E>
    void Unsubscribe(T* subscriber, void (T::*member)(E*)) {
        handlers.Unsubscribe(subscriber, member);
    }
    void SendEvent(Event& event) { handlers.Send(event); }

    HandlerMap handlers;
    std::string name;
    int id = -1;
    bool enabled = true;
};

} // namespace KTZ
