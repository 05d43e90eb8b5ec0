// KTZEvent.h
// Typed events delivered synchronously to one object's handler table. There is no global bus:
// every IBase owns a HandlerMap; components subscribe on their owner game object and senders
// deliver to one object. Keys are the events' dynamic type names, so a handler for a base type is
// never called for a derived event.
//
// Sending is safe against handlers that subscribe, unsubscribe or tear the table down during the
// send: removed handlers are only blanked until the outermost send returns, handlers added during a
// send wait for the next one, and a table destroyed under a send stops it before anything freed is
// touched. Sending allocates nothing.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace KTZ {

class Event {
public:
    virtual ~Event() = default;
};

class HandlerFunction {
public:
    virtual void Call(Event* event) = 0;
    virtual ~HandlerFunction() = default;
};

template <class T, class E>
class MemberFunctionHandler final : public HandlerFunction {
public:
    using Member = void (T::*)(E*);
    MemberFunctionHandler(T* object, Member member) : object_(object), member_(member) {}
    // The event is taken to be an E without a check: the table only calls it for E's key.
    void Call(Event* event) override { (object_->*member_)(static_cast<E*>(event)); }
    bool Wraps(const T* object, Member member) const { return object == object_ && member == member_; }

private:
    T* object_;
    Member member_;
};

class HandlerMap {
public:
    HandlerMap() = default;
    HandlerMap(const HandlerMap&) = delete;
    HandlerMap& operator=(const HandlerMap&) = delete;
    ~HandlerMap();

    template <class T, class E>
    void Subscribe(T* object, void (T::*member)(E*)) {
        lists_[KeyOf<E>()].push_back(new MemberFunctionHandler<T, E>(object, member));
    }
    // Removes every handler of exactly this subscriber and member function (all duplicates).
    template <class T, class E>
    void Unsubscribe(T* object, void (T::*member)(E*)) {
        auto it = lists_.find(std::string_view(KeyOf<E>()));
        if (it == lists_.end()) return;
        bool removed = false;
        for (HandlerFunction*& h : it->second) {
            auto* m = dynamic_cast<MemberFunctionHandler<T, E>*>(h);
            if (m && m->Wraps(object, member)) {
                Discard(h);
                removed = true;
            }
        }
        if (removed && !sending_) EraseBlanks(it->second);
    }
    // Calls every handler subscribed for the event's dynamic type, in subscription order.
    void Send(Event& event);
    // Whether no handler was ever subscribed (a sender may then skip building its event).
    bool Empty() const { return lists_.empty(); }

    // Number of live handlers for an event type (tools and tests).
    template <class E>
    size_t HandlerCount() const {
        auto it = lists_.find(std::string_view(KeyOf<E>()));
        size_t n = 0;
        if (it != lists_.end())
            for (HandlerFunction* h : it->second) n += h != nullptr;
        return n;
    }

    template <class E>
    static const char* KeyOf() {
        return typeid(E).name();
    }

private:
    // One running send; the chain lets a destroyed table tell every send on the stack to stop.
    struct SendFrame {
        bool tableDestroyed = false;
        SendFrame* outer = nullptr;
    };
    // Frees the handler in `slot` and blanks it; during a send the handler is kept until the
    // outermost send returns (a send further up the stack may be inside its Call).
    void Discard(HandlerFunction*& slot);
    static void EraseBlanks(std::vector<HandlerFunction*>& list);
    void Compact();

    std::map<std::string, std::vector<HandlerFunction*>, std::less<>> lists_;
    std::vector<HandlerFunction*> graveyard_; // removed during a send, freed when it returns
    SendFrame* sending_ = nullptr;
    bool needsCompact_ = false;
};

// Sent by a pressure plate to itself when it is pressed; nothing in the game listens.
struct PressurePlateEvent : public Event {
    std::string payload = "a";
};

// Sent by a Simon plate to itself when it is stepped on; nothing in the game listens.
struct SimonPlateEvent : public Event {
    std::string payload = "a";
};

} // namespace KTZ
