// The scene change requested by a SceneHandler, carried out by the main loop at the next frame.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZInput.h"
#include "Core/KTZLogicSystem.h"
#include "Game/Scripts/SceneHandler.h"
#include "common/EngineHarness.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// A scene with one object carrying a probe and a handler that asks for `target` at once.
std::string SceneText(const std::string& name, const std::string& target, bool withTime = true) {
    // The negative times have already run out at the first update. With withTime false the handler
    // never asks, however its times are set.
    json handler = {{"_type", "SceneHandler"}, {"ChangesWithTime", withTime}, {"TimeToChange", -1.0},
                    {"TimeToFade", -1.0},      {"ChangeToScene", target},     {"SpawnPointID", 2}};
    json object = ObjectJson("Gate", json::array({{{"_type", "Probe"}}, handler}));
    json space = ObjectJson("Main", nullptr, json::array({object}));
    return json{{"name", name}, {"spaces", json::array({space})}}.dump(4);
}

// Runs the whole engine on a temporary data root. A request made during one frame is carried out
// at the start of the next, so the tests below need one frame to ask for a change and a second to
// see its result.
class SceneChangeTest : public ::testing::Test {
protected:
    SceneChangeTest() : harness(std::string(R"({"editorActive": false})")) {}
    // The order matters: the first scene must be on disk, and Probe must be in the factory that
    // Initialize has set up, before BeginRun loads the scene. Files for the target scene only have
    // to exist by the time the change is carried out. Clearing the reports lets a test demand that
    // its own frames raise none.
    void Start(const std::string& firstScene) {
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", firstScene);
        ASSERT_TRUE(harness.Engine()->Initialize());
        GetSystem<Factory>()->Register<Probe>();
        harness.Engine()->BeginRun();
        harness.reports.reports.clear(); // asset folders this data root lacks
        ASSERT_EQ(scene()->name, "First");
    }
    Scene* scene() { return GetSystem<Scene>(); }
    // Looks the probe up afresh at each call, so after a change it answers for the new scene. Null
    // when the scene has no Gate or Gate has no Probe.
    Probe* probe() {
        GameObject* gate = scene()->FindObjectByName("Gate");
        return gate ? gate->GetComp<Probe>() : nullptr;
    }
    EngineHarness harness;
};

TEST_F(SceneChangeTest, TheRequestTakesEffectAtTheStartOfTheNextFrame) {
    // Second names First as its own target but has its timing switched off; otherwise it would ask
    // to go back in the frame it starts.
    harness.root.Write("data/Scenes/Second.json", SceneText("Second", "First", false));
    Start(SceneText("First", "Second"));
    // This pointer is good only while First is loaded, so its update count is read before the
    // second frame.
    Probe* first = probe();
    harness.Frames(1);
    // The requesting frame still runs the old scene to its end.
    EXPECT_TRUE(harness.Engine()->changeScene);
    EXPECT_EQ(harness.Engine()->nextSceneName, "Second");
    EXPECT_EQ(harness.Engine()->spawnPointId, 2);
    EXPECT_EQ(scene()->name, "First");
    EXPECT_EQ(first->updates, 1);
    harness.Frames(1);
    EXPECT_EQ(scene()->name, "Second");
    EXPECT_FALSE(harness.Engine()->changeScene);
    ASSERT_NE(probe(), nullptr);
    EXPECT_EQ(probe()->updates, 1); // the new scene is initialised and updated in the same frame
    // The two are Second's Probe and SceneHandler. Had First's pair stayed registered, there would
    // be four.
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), 2u); // nothing of the old scene left
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

// Counts how often scene reading builds and reads it.
struct ReadCount : IComp {
    KTZ_RTTI(ReadCount, IComp)
    ReadCount() { ++built; }
    void FromJson(const json&) override { ++read; }
    static inline int built = 0;
    static inline int read = 0;
};

TEST_F(SceneChangeTest, TheTargetIsReadAndBuiltOnceAndWhatWasReadIsLoaded) {
    json object = ObjectJson("Counted", json::array({{{"_type", "ReadCount"}}}));
    harness.root.Write(
        "data/Scenes/Second.json",
        json{{"name", "Second"}, {"spaces", json::array({ObjectJson("Main", nullptr, json::array({object}))})}}.dump());
    Start(SceneText("First", "Second"));
    // Registering after Start is early enough, as First holds no ReadCount and Second is not read
    // before the second frame. The counters are zeroed last, so they cover the change alone.
    GetSystem<Factory>()->Register<ReadCount>();
    ReadCount::built = ReadCount::read = 0;
    harness.Frames(2);
    ASSERT_EQ(scene()->name, "Second");
    // Reading the file once to check it and again to load it would give two here.
    EXPECT_EQ(ReadCount::built, 1);
    EXPECT_EQ(ReadCount::read, 1);
    GameObject* counted = scene()->FindObjectByName("Counted");
    ASSERT_NE(counted, nullptr);
    EXPECT_NE(counted->GetComp<ReadCount>(), nullptr); // the very component that was read
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

struct BrokenTarget {
    const char* label;
    const char* text;    // null: no file at all
    const char* message; // part of the report
};

class SceneChangeFailureTest : public SceneChangeTest, public ::testing::WithParamInterface<BrokenTarget> {};

// A target is judged before the running scene is given up, so a failure costs nothing but the
// report.
TEST_P(SceneChangeFailureTest, ABadTargetIsReportedAndTheCurrentSceneKeepsRunning) {
    // A null text writes no file, which is the Missing case.
    if (GetParam().text) harness.root.Write("data/Scenes/Second.json", GetParam().text);
    Start(SceneText("First", "Second"));
    scene()->hasPauseMenu = true;
    scene()->paused = false;
    Probe* first = probe();
    harness.Frames(2);
    EXPECT_EQ(scene()->name, "First");
    // The same pointer shows that the old objects were kept, not loaded again from First's file.
    EXPECT_EQ(probe(), first);
    EXPECT_EQ(first->updates, 2); // updated on in the frame of the failed change
    // At least one report is needed before the first can be indexed; the exact count follows at
    // the end. Only one change is attempted in two frames, since a request made in the second
    // would wait for a third.
    ASSERT_GE(harness.reports.reports.size(), 1u);
    EXPECT_NE(harness.reports.reports[0].message.find("data/Scenes/Second.json"), std::string::npos)
        << harness.reports.All();
    EXPECT_NE(harness.reports.reports[0].message.find(GetParam().message), std::string::npos) << harness.reports.All();
    EXPECT_EQ(harness.reports.reports.size(), 1u) << harness.reports.All();
}

// The labels become part of the test names, so they may hold only letters and digits. The three
// cases fail at different steps: opening the file, parsing it, and reading an object inside a
// space.
INSTANTIATE_TEST_SUITE_P(Targets, SceneChangeFailureTest,
                         ::testing::Values(BrokenTarget{"Missing", nullptr, "cannot be read"},
                                           BrokenTarget{"NotJson", "{ \"name\": ", "not valid JSON"},
                                           BrokenTarget{
                                               "WrongType",
                                               R"({"name": "Second", "spaces": [{"name": "Main", "uid": 1, "tag": 0,
                                       "children": [{"name": "Gate", "uid": 2, "tag": true}]}]})",
                                               "object \"Gate\" in \"Main\": \"tag\" must be a 32-bit integer"}),
                         [](const ::testing::TestParamInfo<BrokenTarget>& info) { return info.param.label; });

// The handler belongs to no object and is driven by hand, so each Update below is one the test
// makes itself.
TEST(SceneHandlerTest, WithoutTimeNothingHappensAndWithTimeKeysSkip) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    Game::SceneHandler handler;
    handler.FromJson(json::parse(R"({"ChangesWithTime": false, "TimeToChange": 100, "TimeToFade": 100,
                                     "ChangeToScene": "Next"})"));
    EXPECT_EQ(handler.spawnPointId, 0); // optional
    // The key is already down while timing is off, which shows that the skip key is ignored too in
    // that mode.
    harness.KeyDown(32);
    harness.Frames(1);
    handler.Update();
    EXPECT_FALSE(harness.Engine()->changeScene);

    handler.changesWithTime = true;
    // No frame has run since the key went down, so it still counts as newly pressed. TimeToChange
    // is 100 and no time passes in between, so only the key can cause this change.
    handler.Initialize();
    handler.Update(); // Space went down this frame: skip
    EXPECT_TRUE(harness.Engine()->changeScene);
    EXPECT_EQ(harness.Engine()->nextSceneName, "Next");

    json j;
    handler.ToJson(j);
    // SpawnPointID was absent from the input but is written with its default.
    EXPECT_EQ(j, json::parse(R"({"ChangesWithTime": true, "TimeToChange": 100.0, "TimeToFade": 100.0,
                                 "ChangeToScene": "Next", "SpawnPointID": 0})"));
    // A number is not taken for a boolean. The error leaves FromJson as an exception.
    EXPECT_THROW(handler.FromJson(json::parse(R"({"ChangesWithTime": 1})")), JsonReadError);
}

TEST(SceneHandlerTest, ButtonActionOneChangesSceneThroughThePressedButtonsHandler) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    Scene* scene = GetSystem<Scene>();
    // Guards the indexing below.
    ASSERT_EQ(scene->buttonActions.size(), kButtonActionCount);
    GameObject button;
    auto* handler = button.AddComp<Game::SceneHandler>();
    handler->changeToScene = "Menu";
    // The action gets the pressed button and looks for the handler among its components. This
    // handler was never read, initialised or updated, so the request comes from the button alone.
    scene->buttonActions[1](&button);
    EXPECT_TRUE(harness.Engine()->changeScene);
    EXPECT_EQ(harness.Engine()->nextSceneName, "Menu");
    GameObject plain;
    scene->buttonActions[0](&plain);
    scene->buttonActions[1](&plain); // no handler: nothing
}

} // namespace
} // namespace KTZTest
