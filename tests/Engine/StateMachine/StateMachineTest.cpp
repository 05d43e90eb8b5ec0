// State machines: building from files, the first frame, transition timing, deleting states.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZFrc.h"
#include "StateMachine/KTZState.h"
#include "StateMachine/KTZStateMachineSystem.h"
#include "StateMachine/KTZSuperStateComp.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// Shared log of the test states' hooks. The static inside the function outlives each test, so
// SetUp empties it; tests that compare a whole sequence clear it again just before the step they
// watch.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Logs its hooks; links to the other test state under "Go".
struct StateA : State {
    KTZ_RTTI(StateA, State)
    void OnCreate() override {
        Calls().push_back(name + " OnCreate");
        // The lookup is by name and is repeated on every OnCreate. A StateA added before StateB
        // gets its link filled by the OnCreate pass that follows StateB's arrival.
        links["Go"] = owner->GetState("StateB");
    }
    void Initialize() override { Calls().push_back(name + " Initialize"); }
    void OnEnter() override { Calls().push_back(name + " OnEnter"); }
    void OnUpdate() override { Calls().push_back(name + " OnUpdate"); }
    void OnExit() override { Calls().push_back(name + " OnExit"); }
    void Shutdown() override { Calls().push_back(name + " Shutdown"); }
};
// Overrides OnCreate without calling the base, so a StateB has no "Go" link. The hooks it doesn't
// override still log, under its own name.
struct StateB : StateA {
    KTZ_RTTI(StateB, StateA)
    void OnCreate() override { Calls().push_back(name + " OnCreate"); }
    // Enter records the time it found, to show it was reset.
    void OnEnter() override { Calls().push_back(name + " OnEnter " + std::to_string(timeInState)); }
};

class StateMachineTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        // Both types have to be registered before Machine reads its JSON, because states are
        // created from their names.
        GetSystem<Factory>()->Register<StateA>();
        GetSystem<Factory>()->Register<StateB>();
        // A fixed quarter of a second, which binary floating point holds exactly, so one update
        // must leave timeInState at 0.25.
        GetSystem<FRC>()->deltaTime = 0.25;
        Calls().clear();
    }
    // A space with one object "M" carrying a machine read from `states`, OnCreate'd and initialised.
    SuperStateComp* Machine(const char* states) {
        // `states` is pasted in as raw JSON, so a test can pass an array, an object, null or a
        // plain number. The closing text ends, in order, the component, its list, object M, the
        // children and the space.
        Space* s = LoadSpace(std::string(R"({"name": "Main", "uid": 1, "tag": 0, "children": [
            {"name": "M", "uid": 2, "tag": 0, "components": [{"_type": "SuperStateComp", "states": )") +
                             states + "}]}]}");
        // By now the load has already filled the log with creation entries. A test that looks at
        // updates alone must clear it first.
        s->Initialize();
        object = s->children[0];
        return object->GetComp<SuperStateComp>();
    }
    // Null until Machine runs, and set anew by each call, so after several calls it means the
    // latest M.
    GameObject* object = nullptr;
};

TEST_F(StateMachineTest, BuildingFromAFileCreatesLinksAndStartsInTheFirstStateWithoutEnteringIt) {
    SuperStateComp* m = Machine(R"([{"state name": "StateA"}, {"state name": "StateB"}])");
    ASSERT_EQ(m->States().size(), 2u);
    EXPECT_EQ(m->Current(), m->GetState("StateA"));
    EXPECT_EQ(m->Previous(), nullptr);
    EXPECT_EQ(m->GetState("StateA")->links.at("Go"), m->GetState("StateB"));
    EXPECT_EQ(m->GetState("StateA")->owner, m);
    // Loading is enough to enter the machine in the system's list; the test adds nothing by hand.
    EXPECT_EQ(GetSystem<StateMachineSystem>()->machines, std::vector<SuperStateComp*>{m});
    Calls().clear();
    GetSystem<StateMachineSystem>()->Update();
    EXPECT_EQ(Calls(), std::vector<std::string>{"StateA OnUpdate"}); // no OnEnter on the first frame
    // The time is counted in the same update that runs OnUpdate: 0 + 0.25.
    EXPECT_DOUBLE_EQ(m->Current()->timeInState, 0.25);
}

TEST_F(StateMachineTest, ARequestIsTakenAtTheNextUpdateEnteredAndUpdatedThere) {
    SuperStateComp* m = Machine(R"([{"state name": "StateA"}, {"state name": "StateB"}])");
    State* a = m->GetState("StateA");
    State* b = m->GetState("StateB");
    GetSystem<StateMachineSystem>()->Update();
    // `next` holds the request until an update takes it; assigning it runs no hook by itself.
    m->next = a->links["Go"];
    EXPECT_EQ(m->Current(), a); // nothing happens until the machine's update
    Calls().clear();
    GetSystem<StateMachineSystem>()->Update();
    // Exit, enter and update all happen within one call and in this order. "0.000000" is how
    // std::to_string prints 0.0, so the time was zero before OnEnter ran.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"StateA OnExit", "StateB OnEnter 0.000000", "StateB OnUpdate"}));
    EXPECT_EQ(m->Current(), b);
    EXPECT_EQ(m->Previous(), a);
    // The new state gets its first time step in the frame it was entered: 0 + 0.25.
    EXPECT_DOUBLE_EQ(b->timeInState, 0.25);

    Calls().clear();
    m->next = b; // the current state again: no exit, no enter
    GetSystem<StateMachineSystem>()->Update();
    EXPECT_EQ(Calls(), std::vector<std::string>{"StateB OnUpdate"});
    m->next = nullptr; // a request of none is ignored
    GetSystem<StateMachineSystem>()->Update();
    EXPECT_EQ(m->Current(), b);
}

TEST_F(StateMachineTest, ADisabledOwnerHoldsTheMachineStill) {
    SuperStateComp* m = Machine(R"([{"state name": "StateA"}, {"state name": "StateB"}])");
    object->enabled = false;
    m->next = m->GetState("StateB");
    // The request must survive this update untouched, since nothing sets `next` again before the
    // owner is enabled and the change goes through.
    GetSystem<StateMachineSystem>()->Update();
    EXPECT_EQ(m->Current(), m->GetState("StateA"));
    // Time stands still too: an update that ran would have left 0.25 here.
    EXPECT_DOUBLE_EQ(m->Current()->timeInState, 0.0);
    object->enabled = true;
    GetSystem<StateMachineSystem>()->Update();
    EXPECT_EQ(m->Current(), m->GetState("StateB"));
}

TEST_F(StateMachineTest, EmptyOrNullStatesDoNothingAndAreWrittenAsNull) {
    // An empty list, an explicit null and a value of the wrong type must all end in a machine
    // without states.
    for (const char* states : {"[]", "null", "7"}) {
        SuperStateComp* m = Machine(states);
        EXPECT_TRUE(m->States().empty()) << states;
        // Updating with no current state has to be harmless.
        m->Update();
        json j;
        m->ToJson(j);
        EXPECT_EQ(j, json::parse(R"({"states": null})")) << states;
    }
}

TEST_F(StateMachineTest, ANameTwiceGivesOneStateWhoseOnCreateRunsAgain) {
    SuperStateComp* m = Machine(R"([{"state name": "StateB"}, {"state name": "StateB"}])");
    EXPECT_EQ(m->States().size(), 1u);
    // AddState's DoCreate, the second entry, the machine's OnCreate in FromJson and in the object's.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "StateB OnCreate"), 4);
}

TEST_F(StateMachineTest, StatesReadAlsoFromTheValuesOfAnObject) {
    // The keys "x" and "y" serve only to hold the entries; states are named by "state name". Order
    // is kept, so the entry under "y" lands at index 1.
    SuperStateComp* m = Machine(R"({"x": {"state name": "StateA"}, "y": {"state name": "DummyState"}})");
    ASSERT_EQ(m->States().size(), 2u);
    EXPECT_EQ(m->States()[1]->GetType()->name, "DummyState");
}

TEST_F(StateMachineTest, NamesTheFactoryCannotCreateAreSkippedWithAReportNamingThem) {
    // Two different failures: the first name is unknown to the factory, the second is a type it
    // knows but which is not a state. StateA behind them must still load and become current.
    SuperStateComp* m = Machine(R"([{"state name": "NoSuchState"}, {"state name": "TransformComp"},
                                    {"state name": "StateA"}])");
    ASSERT_EQ(m->States().size(), 1u);
    EXPECT_EQ(m->Current()->name, "StateA");
    EXPECT_EQ(reports.Count("\"NoSuchState\""), 1) << reports.All();
    EXPECT_EQ(reports.Count("\"TransformComp\" is not a state type"), 1) << reports.All();
    // Both reports name the owning object, hence two.
    EXPECT_EQ(reports.Count("of object \"M\""), 2) << reports.All();
}

TEST_F(StateMachineTest, DeletingAStateLeavesNoPointerToIt) {
    SuperStateComp* m =
        Machine(R"([{"state name": "StateA"}, {"state name": "StateB"}, {"state name": "DummyState"}])");
    State* a = m->GetState("StateA");
    State* b = m->GetState("StateB");
    m->next = b;
    // Calls the machine directly instead of going through the system, which has the same effect
    // for a single machine.
    m->Update(); // current B, previous A
    m->next = m->GetState("DummyState");
    m->DeleteState(m->GetState("DummyState")); // the pending request
    EXPECT_EQ(m->next, nullptr);
    m->DeleteState(b); // the current state: back to the initial one
    EXPECT_EQ(m->Current(), a);
    // operator[] also gives null for a key that is gone, so this holds whether the link is nulled
    // or erased.
    EXPECT_EQ(a->links["Go"], nullptr); // links to it are cleared too
    m->Update();
    m->DeleteState(a); // initial, current and previous at once
    EXPECT_EQ(m->Current(), nullptr);
    EXPECT_EQ(m->Initial(), nullptr);
    EXPECT_EQ(m->Previous(), nullptr);
    // With the last state but none current, or no state at all, an update must still do nothing
    // harmful.
    m->Update();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "StateA Shutdown"), 1);
}

TEST_F(StateMachineTest, AddStateKeepsTheFirstAsInitialAndIgnoresRepeats) {
    SuperStateComp m;
    auto* a = new StateA();
    // Names are set by hand because GetState searches by name, and StateA's OnCreate looks for
    // "StateB".
    a->name = "StateA";
    auto* b = new StateB();
    b->name = "StateB";
    EXPECT_EQ(m.AddState(a), a);
    EXPECT_EQ(m.AddState(b), b);
    // Adding a known state hands back the same pointer and leaves the count at two.
    EXPECT_EQ(m.AddState(a), a);
    EXPECT_EQ(m.States().size(), 2u);
    EXPECT_EQ(m.Initial(), a);
    EXPECT_EQ(m.Current(), a);
    EXPECT_EQ(a->links["Go"], b); // DoCreate ran over all states when B arrived
}

TEST_F(StateMachineTest, RemovingTheObjectShutsItsStatesDownAndLeavesTheSystem) {
    SuperStateComp* m = Machine(R"([{"state name": "StateA"}])");
    (void)m;
    object->space->Destroy(object);
    // `object` is read once more after Destroy, so it has to stay alive until this flush;
    // afterwards the pointer must not be used.
    object->space->FlushDestroyed();
    EXPECT_TRUE(GetSystem<StateMachineSystem>()->machines.empty());
    // Exactly one Shutdown: removing the object must neither skip the state nor shut it down
    // twice.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "StateA Shutdown"), 1);
}

} // namespace
} // namespace KTZTest
