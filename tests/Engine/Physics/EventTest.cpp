// Events: delivery by exact type, order and duplicates, unsubscribing, and handlers that change
// the table or destroy things while an event is being sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/KTZBase.h"
#include "Physics/KTZEvent.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// The value shows which send reached a handler: nested sends raise it by one each time, and a Ping
// left alone logs as 0.
struct Ping : Event {
    int value = 0;
};
struct Pong : Event {};
struct LoudPing : Ping {};

// All listeners of a test write to one shared log, so its order is the order of calls across
// listeners, not only within one. The log is borrowed and must outlive the listener.
struct Listener {
    explicit Listener(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnPing(Ping* e) { log->push_back(name + " ping " + std::to_string(e->value)); }
    void OnPingAgain(Ping*) { log->push_back(name + " again"); }
    void OnPong(Pong*) { log->push_back(name + " pong"); }
    void OnBase(Event*) { log->push_back(name + " base"); }
    std::string name;
    std::vector<std::string>* log;
};

TEST(EventTest, DeliveryIsByExactDynamicTypeInSubscriptionOrderWithDuplicates) {
    std::vector<std::string> log;
    IBase target;
    Listener a("a", &log), b("b", &log);
    Ping unheard;
    target.SendEvent(unheard); // nothing subscribed: nothing happens
    target.Subscribe(&a, &Listener::OnPing);
    target.Subscribe(&b, &Listener::OnPing);
    // The same pair a second time is kept as a separate entry at the end of the list. One Ping
    // therefore calls a, b, a, while the Pong and Event handlers stay silent.
    target.Subscribe(&a, &Listener::OnPing);
    target.Subscribe(&b, &Listener::OnPong);
    target.Subscribe(&a, &Listener::OnBase);
    Ping p;
    p.value = 3;
    target.SendEvent(p);
    EXPECT_EQ(log, (std::vector<std::string>{"a ping 3", "b ping 3", "a ping 3"}));
    log.clear();
    LoudPing loud; // a derived event reaches neither Ping nor Event handlers
    target.SendEvent(loud);
    Event& asBase = p;
    target.SendEvent(asBase); // the dynamic type counts, not the static one
    EXPECT_EQ(log, (std::vector<std::string>{"a ping 3", "b ping 3", "a ping 3"}));
}

TEST(EventTest, UnsubscribeRemovesEveryCopyOfExactlyThatPair) {
    std::vector<std::string> log;
    IBase target;
    Listener a("a", &log), b("b", &log);
    target.Subscribe(&a, &Listener::OnPing);
    target.Subscribe(&a, &Listener::OnPingAgain);
    target.Subscribe(&b, &Listener::OnPing);
    target.Subscribe(&a, &Listener::OnPing);
    target.Unsubscribe(&a, &Listener::OnPing);
    target.Unsubscribe(&a, &Listener::OnPong); // never subscribed: nothing
    // Four Ping subscriptions minus both copies of a's OnPing leave two: a's OnPingAgain and b's
    // OnPing, in their old order.
    EXPECT_EQ(target.handlers.HandlerCount<Ping>(), 2u);
    Ping p;
    target.SendEvent(p);
    EXPECT_EQ(log, (std::vector<std::string>{"a again", "b ping 0"}));
}

// A handler that does something to the table (or worse) while the send walks it.
struct Meddler {
    // The tests fill these fields by position as an aggregate (target, log, victim, owner), so
    // their order matters. All are borrowed; owner is set only where the target is to be
    // destroyed.
    IBase* target = nullptr;
    std::vector<std::string>* log = nullptr;
    Listener* victim = nullptr;
    std::unique_ptr<IBase>* owner = nullptr;
    // Nested sends still to make. Each Resend call lowers it, even the one that finds it at 0, so
    // a starting value of 2 gives events 0, 1 and 2 and leaves -1.
    int resend = 0;

    void SubscribeMore(Ping*) {
        log->push_back("subscribe");
        for (int i = 0; i < 64; ++i) target->Subscribe(victim, &Listener::OnPing); // forces the list to grow
    }
    void UnsubscribeVictim(Ping*) {
        log->push_back("unsubscribe");
        target->Unsubscribe(victim, &Listener::OnPing);
    }
    void UnsubscribeSelf(Ping*) {
        log->push_back("self");
        // Removes the entry that is being called at this moment, so the send must still find its
        // way to the next handler afterwards.
        target->Unsubscribe(this, &Meddler::UnsubscribeSelf);
    }
    void DestroyTarget(Ping*) {
        log->push_back("destroy");
        // Destroys the object whose SendEvent is still on the stack. The raw target pointer
        // dangles from here on, so nothing may use it after this line.
        owner->reset();
    }
    void Resend(Ping* e) {
        // Logged before the nested send, so the outer event's entry comes ahead of those of the
        // inner ones.
        log->push_back("resend " + std::to_string(e->value));
        if (resend-- > 0) {
            Ping inner;
            inner.value = e->value + 1;
            target->SendEvent(inner);
        }
    }
};

TEST(EventTest, HandlersAddedDuringASendWaitForTheNextOne) {
    std::vector<std::string> log;
    IBase target;
    Listener v("v", &log);
    Meddler m{&target, &log, &v};
    target.Subscribe(&m, &Meddler::SubscribeMore);
    Ping p;
    target.SendEvent(p);
    EXPECT_EQ(log, std::vector<std::string>{"subscribe"});
    log.clear();
    // Without this the second send would run SubscribeMore again and log "subscribe" as well,
    // giving 65 entries instead of the 64 pings of v.
    target.Unsubscribe(&m, &Meddler::SubscribeMore);
    target.SendEvent(p);
    EXPECT_EQ(log.size(), 64u);
}

TEST(EventTest, HandlersRemovedDuringASendAreNotCalledAndFreedAfterwards) {
    std::vector<std::string> log;
    IBase target;
    auto victim = std::make_unique<Listener>("v", &log);
    Meddler m{&target, &log, victim.get()};
    target.Subscribe(&m, &Meddler::UnsubscribeSelf);
    target.Subscribe(&m, &Meddler::UnsubscribeVictim);
    target.Subscribe(victim.get(), &Listener::OnPing);
    Ping p;
    // UnsubscribeSelf and UnsubscribeVictim both run, and the victim, though subscribed when the
    // send began, is skipped. The second send finds only UnsubscribeVictim, hence three entries in
    // all and a handler count of 1.
    target.SendEvent(p);
    victim.reset(); // gone, and no handler of it is left to call
    target.SendEvent(p);
    EXPECT_EQ(log, (std::vector<std::string>{"self", "unsubscribe", "unsubscribe"}));
    EXPECT_EQ(target.handlers.HandlerCount<Ping>(), 1u);
}

TEST(EventTest, NestedSendsAreReentrantAndRemovalsWaitForTheOutermost) {
    std::vector<std::string> log;
    IBase target;
    Listener v("v", &log);
    Meddler m{&target, &log, &v};
    m.resend = 2;
    target.Subscribe(&m, &Meddler::Resend);
    target.Subscribe(&m, &Meddler::UnsubscribeVictim);
    target.Subscribe(&v, &Listener::OnPing);
    Ping p;
    // Resend nests twice before any other handler runs. The innermost send then removes v, and
    // each outer send goes on with its own second handler, which logs "unsubscribe" once more.
    // None of the three sends had reached v by then, so v logs nothing.
    target.SendEvent(p);
    EXPECT_EQ(log, (std::vector<std::string>{"resend 0", "resend 1", "resend 2", "unsubscribe", "unsubscribe",
                                             "unsubscribe"}));
}

TEST(EventTest, DestroyingTheTargetDuringASendStopsItWithoutTouchingFreedMemory) {
    std::vector<std::string> log;
    auto target = std::make_unique<IBase>();
    Listener v("v", &log);
    Meddler m{target.get(), &log, &v, &target};
    m.resend = 1;
    target->Subscribe(&m, &Meddler::Resend);        // the outer send is still on the stack below
    target->Subscribe(&m, &Meddler::DestroyTarget); // frees the table and every handler in it
    target->Subscribe(&v, &Listener::OnPing);       // never reached
    Ping p;
    // The outer send (value 0) is inside Resend when the inner one (value 1) reaches
    // DestroyTarget. Both must stop there: if the outer send went on through its list, "destroy"
    // would be logged twice or freed memory read.
    target->SendEvent(p);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"resend 0", "resend 1", "destroy"}));
}

TEST(EventTest, PlateEventsReachOnlyTheListenersOfTheirOwnTypeWithTheirPayload) {
    struct PlateListener {
        std::vector<std::string>* log;
        void OnPressure(PressurePlateEvent* e) { log->push_back("pressure " + e->payload); }
        void OnSimon(SimonPlateEvent* e) { log->push_back("simon " + e->payload); }
    };
    std::vector<std::string> log;
    PlateListener listener{&log};
    IBase plate;
    PressurePlateEvent pressure;
    SimonPlateEvent simon;
    plate.SendEvent(pressure); // nobody listens yet
    plate.SendEvent(simon);
    EXPECT_TRUE(log.empty());

    plate.Subscribe(&listener, &PlateListener::OnPressure);
    pressure.payload = "down";
    plate.SendEvent(pressure);
    plate.SendEvent(simon); // the same shape of event, another type: not delivered
    EXPECT_EQ(log, std::vector<std::string>{"pressure down"});

    plate.Subscribe(&listener, &PlateListener::OnSimon);
    // The payload of simon is never set here, so "simon a" also pins the event's default payload.
    plate.SendEvent(simon);
    EXPECT_EQ(log, (std::vector<std::string>{"pressure down", "simon a"}));
}

} // namespace
} // namespace KTZTest
