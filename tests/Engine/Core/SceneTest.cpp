// Scenes: reading and writing scene files, located errors, all-or-nothing loading, the space list.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZJsonFile.h"
#include "Core/KTZLogicSystem.h"
#include "Game/GameRegistration.h"
#include "StateMachine/KTZStateMachineSystem.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// Built on the source directory, so the fixtures are found whatever the working directory is.
const std::string kFixtures = std::string(KTZ_SOURCE_DIR) + "/tests/fixtures/scenes/";

class SceneTest : public ObjectModelTest {
protected:
    // The base must come first: it destroys all systems and fills a new factory, so game types
    // registered earlier would be lost. They are needed because the fixture scene holds a scene
    // handler.
    void SetUp() override {
        ObjectModelTest::SetUp();
        Game::RegisterGameTypes(*GetSystem<Factory>());
    }
    // The names of the spaces, in order.
    std::vector<std::string> SpaceNames() {
        std::vector<std::string> names;
        for (Space* s : scene()->spaces) names.push_back(s->name);
        return names;
    }
};

TEST_F(SceneTest, WritingASceneReadFromAFileGivesBackTheSameDocument) {
    const std::string path = kFixtures + "roundtrip.json";
    std::string error;
    ASSERT_TRUE(scene()->LoadFile(path, true, error)) << error;
    json original;
    // The file is parsed a second time without the scene, so the comparison does not depend on
    // what the scene kept of it.
    ASSERT_TRUE(ReadJsonFile(path, original, error)) << error;
    json written;
    scene()->ToJson(written);
    EXPECT_EQ(written, original) << written.dump(4);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();

    // Written to disk and read again, it is still the same.
    TempDir dir;
    const std::string copy = (dir.Path() / "copy.json").string();
    // The loaded scene is saved and then replaced by its own copy. Comparing with the first
    // document, not with the last one written, would also catch a loss that happens only on the
    // second pass.
    ASSERT_TRUE(scene()->SaveFile(copy, error)) << error;
    ASSERT_TRUE(scene()->LoadFile(copy, false, error)) << error;
    json again;
    scene()->ToJson(again);
    EXPECT_EQ(again, original);
}

TEST_F(SceneTest, LoadWiresObjectsAndRegistersTheirComponents) {
    std::string error;
    ASSERT_TRUE(scene()->LoadFile(kFixtures + "roundtrip.json", false, error)) << error;
    EXPECT_EQ(scene()->name, "Round Trip");
    EXPECT_EQ(SpaceNames(), (std::vector<std::string>{"Main", "HUDSpace"}));
    Space* main = scene()->FindSpace("Main");
    // Searching a space goes down into its children: Door is found although it sits inside Room.
    // The scene's FindObjectsByName further down does not do this.
    GameObject* door = main->FindObjectByName("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->parent->name, "Room");
    EXPECT_EQ(door->space, main);
    EXPECT_EQ(main->rootTransforms.size(), 1u);
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), 2u); // the probe and the scene handler
    EXPECT_EQ(GetSystem<StateMachineSystem>()->machines.size(), 2u);
    EXPECT_EQ(scene()->FindObjectByTag(2)->name, "Room");
    EXPECT_EQ(scene()->FindObjectByName("Exit")->space, scene()->FindSpace("HUDSpace"));
    std::vector<GameObject*> found;
    scene()->FindObjectsByName("Door", found); // top level only
    EXPECT_TRUE(found.empty());
    scene()->FindObjectsByName("Empty", found);
    EXPECT_EQ(found.size(), 1u);
    // A tag of -1 is looked up like any other value and does not mean "no tag" here.
    EXPECT_EQ(scene()->FindObjectByTag(-1)->name, "Empty");

    // Shutting down must also take the components out of their systems, which would otherwise keep
    // entries for objects that are gone.
    scene()->ShutdownAll();
    EXPECT_TRUE(scene()->spaces.empty());
    EXPECT_TRUE(GetSystem<LogicSystem>()->components.empty());
    EXPECT_TRUE(GetSystem<StateMachineSystem>()->machines.empty());
}

TEST_F(SceneTest, AnEntryNamedDefaultSharesItsSpaceWithTheNextEntry) {
    std::string error;
    // The first entry leaves its space named "default", so the second entry is read into that same
    // space and renames it to Second. Its children are added to those already there, First and
    // Other, which makes two. Third then gets a space of its own, so three entries give two
    // spaces.
    ASSERT_TRUE(scene()->ReplaceFromJson(json::parse(R"({"name": "S", "spaces": [
        {"name": "default", "uid": 1, "tag": 0, "components": null,
         "children": [{"name": "First", "uid": 2, "tag": 0, "components": [{"_type": "Probe"}], "children": null}]},
        {"name": "Second", "uid": 3, "tag": 0, "components": null,
         "children": [{"name": "Other", "uid": 4, "tag": 0, "components": null, "children": null}]},
        {"name": "Third", "uid": 5, "tag": 0, "components": null, "children": null}]})"),
                                         "shared.json", error))
        << error;
    EXPECT_EQ(SpaceNames(), (std::vector<std::string>{"Second", "Third"}));
    EXPECT_EQ(scene()->spaces[0]->children.size(), 2u);
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), 1u); // registered once though created twice
}

TEST_F(SceneTest, SpacesNullOrAbsentGiveAnEmptySceneWrittenWithNull) {
    std::string error;
    // An empty scene is written with null and not with an empty list, so this document comes back
    // as it was read.
    ASSERT_TRUE(scene()->ReplaceFromJson(json::parse(R"({"name": "Nothing", "spaces": null})"), "n.json", error));
    EXPECT_TRUE(scene()->spaces.empty());
    json j;
    scene()->ToJson(j);
    EXPECT_EQ(j, json::parse(R"({"name": "Nothing", "spaces": null})"));
}

// One document that must be refused. The message is compared in full, so rewording an error in the
// engine means changing it here too.
struct BadScene {
    const char* label;
    const char* document;
    const char* message; // what the error says after the file name
};

class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

// A good scene is loaded first and recorded in three ways: as a document, as a list of space
// pointers and as a count of logic components. After the refused load all three must be unchanged.
TEST_P(BadSceneTest, ErrorSaysWhereAndTheRunningSceneStaysWhole) {
    std::string error;
    ASSERT_TRUE(scene()->LoadFile(kFixtures + "roundtrip.json", true, error)) << error;
    json before;
    scene()->ToJson(before);
    // A copy of the list, so later changes to the scene can't alter what it is compared with.
    const std::vector<Space*> spacesBefore = scene()->spaces.Members();
    const size_t logicBefore = GetSystem<LogicSystem>()->components.size();

    // Emptied so that the text checked below can only come from this call.
    error.clear();
    EXPECT_FALSE(scene()->ReplaceFromJson(json::parse(GetParam().document), "data/Scenes/Bad.json", error));
    EXPECT_EQ(error, std::string("data/Scenes/Bad.json: ") + GetParam().message);
    // Compares pointers: spaces rebuilt with equal content would fail here, though the document
    // comparison would pass.
    EXPECT_EQ(scene()->spaces, spacesBefore);
    // A probe of the refused scene that was registered too early would raise this count. The
    // LaterSpaceBroken case tries this with a readable first space that holds a Probe.
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), logicBefore);
    json after;
    scene()->ToJson(after);
    EXPECT_EQ(after, before);
    // Both passes walk the registered transforms and components, so an entry left behind by the
    // refused scene would be touched here.
    scene()->UpdateTransforms(); // still runs
    GetSystem<LogicSystem>()->Update();
}

// Door's first two components can be read and the third can't, because "Static" is a string. The
// index in the message is therefore 2, counted from 0, and the location runs from the component
// outwards: Door, Room, Main.
constexpr const char* kDoorSpace = R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": null,
    "children": [{"name": "Room", "uid": 2, "tag": 0, "components": null, "children": [
        {"name": "Door", "uid": 3, "tag": 0, "children": null, "components": [
            {"_type": "TransformComp"}, {"_type": "Probe"},
            {"_type": "Door", "Static": "yes", "Speed": 1, "Key": "k"}]}]}]}]})";

// Each location runs from the innermost part to the space, and an object without a name is given
// by its index in "children". UidOutOfRange uses 4294967296, one more than the largest unsigned
// 32-bit value, so the message says "it is an integer": the type fits and the range doesn't. For
// RawReader the JSON library's own exception text is passed on, but the location is still put in
// front. The last two cases fail before any space is read, so they name no object.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{
            "WrongTypeInAComponent", kDoorSpace,
            "components[2] of object \"Door\" in \"Room\" in \"Main\": \"Static\" must be a boolean (it is a string)"},
        BadScene{"MissingKeyInAComponent",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "children": [
                     {"name": "Door", "uid": 3, "tag": 0, "components": [{"_type": "Door", "Static": true, "Key": "k"}]}]}]})",
                 "components[0] of object \"Door\" in \"Main\": \"Speed\" is missing"},
        BadScene{"ObjectKey",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "children": [
                     {"name": "Door", "uid": "three", "tag": 0}]}]})",
                 "object \"Door\" in \"Main\": \"uid\" must be a 32-bit integer (it is a string)"},
        BadScene{"UidOutOfRange", R"({"name": "S", "spaces": [{"name": "Main", "uid": 4294967296, "tag": 0}]})",
                 "object \"Main\": \"uid\" must be a 32-bit integer (it is an integer)"},
        BadScene{"ComponentsNotAList",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": {"_type": "Probe"}}]})",
                 "object \"Main\": \"components\" must be an array or null (it is an object)"},
        BadScene{"ComponentWithoutType",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": [{"value": 1}]}]})",
                 "components[0] of object \"Main\": \"_type\" is missing"},
        BadScene{
            "ReaderThatIndexesDirectly",
            R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": [{"_type": "RawReader"}]}]})",
            "components[0] of object \"Main\": [json.exception.out_of_range.403] key 'count' not found"},
        BadScene{"LaterSpaceBroken",
                 R"({"name": "S", "spaces": [{"name": "Fine", "uid": 1, "tag": 0, "components": [{"_type": "Probe"}]},
                                             {"name": "Broken", "uid": 2, "tag": "x"}]})",
                 "object \"Broken\": \"tag\" must be a 32-bit integer (it is a string)"},
        BadScene{"StateNameNotAString",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "components": [
                     {"_type": "SuperStateComp", "states": [{"state name": 4}]}]}]})",
                 "states[0] in components[0] of object \"Main\": \"state name\": type must be string, but is number"},
        BadScene{"UnnamedObject",
                 R"({"name": "S", "spaces": [{"name": "Main", "uid": 1, "tag": 0, "children": [
                     {"name": "A", "uid": 2, "tag": 0}, {"uid": 3, "tag": 0}]}]})",
                 "object \"(unnamed)\" at children[1] in \"Main\": \"name\" is missing"},
        BadScene{"SceneNameMissing", R"({"spaces": []})", "\"name\" is missing"},
        BadScene{"NotAnObject", R"([1, 2])", "must be a scene (a JSON object), found an array"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return info.param.label; });

TEST_F(SceneTest, LoadFileReportsAMissingOrInvalidFileByName) {
    TempDir dir;
    dir.Write("broken.json", "{ \"name\": ");
    // A space that must survive both failed loads.
    scene()->AddSpace("Keep");
    // Called without an error string, LoadFile raises the failure as a report, where the longer
    // form hands the text back to the caller. The first file was never written and the second
    // breaks off in the middle.
    EXPECT_FALSE(scene()->LoadFile((dir.Path() / "missing.json").string(), true));
    EXPECT_FALSE(scene()->LoadFile((dir.Path() / "broken.json").string(), true));
    ASSERT_EQ(reports.reports.size(), 2u);
    EXPECT_NE(reports.reports[0].message.find("missing.json"), std::string::npos) << reports.All();
    EXPECT_NE(reports.reports[1].message.find("broken.json"), std::string::npos) << reports.All();
    EXPECT_EQ(SpaceNames(), std::vector<std::string>{"Keep"});
}

TEST_F(SceneTest, AddFindAndRemoveSpaces) {
    Space* a = scene()->AddSpace("A");
    // Adding a name that exists returns the space already there, so names stay unique in the list.
    // The match is exact: "b" does not find "B".
    EXPECT_EQ(scene()->AddSpace("A"), a);
    Space* b = scene()->AddSpace("B");
    EXPECT_EQ(scene()->FindSpace("B"), b);
    EXPECT_EQ(scene()->FindSpace("b"), nullptr);
    EXPECT_EQ(scene()->GetFirstSpace(), a);

    b->FromJson(json::parse(R"({"name": "B", "uid": 1, "tag": 0, "children": [
        {"name": "Moved", "uid": 2, "tag": 0, "components": [{"_type": "TransformComp"}, {"_type": "Probe"}],
         "children": [{"name": "Inner", "uid": 3, "tag": 0, "components": null, "children": null}]}]})"));
    // Puts the transform into B's root list and the probe into the LogicSystem, so the removal has
    // registrations to carry over and not just objects.
    b->OnCreate();
    // Removing a space other than the first moves its objects to the first one and deletes it, so
    // b must not be used after this call.
    scene()->RemoveSpace(b);
    EXPECT_EQ(SpaceNames(), std::vector<std::string>{"A"});
    GameObject* moved = a->FindObjectByName("Moved");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->space, a);
    EXPECT_EQ(moved->children[0]->space, a); // no object keeps pointing at the deleted space
    // The transform has to enter A's root list, as B's list is gone. The probe must stay
    // registered exactly once, neither dropped with B nor added again by the move.
    EXPECT_EQ(a->rootTransforms.size(), 1u);
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), 1u);
    // Walks the moved transform once more, which would touch anything still tied to B.
    a->UpdateRootTransforms();

    scene()->RemoveSpace(a); // the first space: its objects go with it
    EXPECT_TRUE(scene()->spaces.empty());
    // Unlike the removal of B, this one destroys the objects, so their components must leave the
    // LogicSystem.
    EXPECT_TRUE(GetSystem<LogicSystem>()->components.empty());
}

} // namespace
} // namespace KTZTest
