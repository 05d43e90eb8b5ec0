// Prefab instancing and the Archetype document.
#include "Engine/Core/ObjectModelTestUtil.h"

#include "Core/KTZArchetype.h"
#include "Core/KTZLogicSystem.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using namespace KTZ;

class PrefabTest : public ObjectModelTest {};

// The instance is named after the document, not after the name passed in, and the space is set
// through the whole subtree, so the child glow points at s as well.
TEST_F(PrefabTest, InstanceTakesThePrefabsNameAndRunsNoStage) {
    Space* s = scene()->AddSpace("Main");
    json prefab = ObjectJson("healthpack", json::array({{{"_type", "TransformComp"}}, {{"_type", "Probe"}}}),
                             json::array({ObjectJson("glow")}));
    GameObject* o = InstantiatePrefab(prefab, s, "whatever", "healthpack.arch");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "healthpack");
    EXPECT_EQ(o->parent, s);
    EXPECT_EQ(o->space, s);
    EXPECT_EQ(o->children[0]->space, s);
    EXPECT_TRUE(ProbeLog().empty());
    EXPECT_TRUE(GetSystem<LogicSystem>()->components.empty());
    // Instantiating only builds and links the objects; the caller runs the stages, and the
    // components join their systems only then. The one TransformComp enters the space's root list
    // and the one Probe the LogicSystem, while glow has no components and adds nothing.
    o->OnCreate();
    o->Initialize();
    EXPECT_EQ(s->rootTransforms.size(), 1u);
    EXPECT_EQ(GetSystem<LogicSystem>()->components.size(), 1u);
}

TEST_F(PrefabTest, ABadPrefabIsReportedAndLeavesNothingInTheSpace) {
    Space* s = scene()->AddSpace("Main");
    // lid is readable and comes before hinge, whose tag is a string. One bad child must cost the
    // whole crate, with a single report that names the file passed in and the path to the object.
    json prefab = ObjectJson("crate", nullptr,
                             json::array({ObjectJson("lid"), json{{"name", "hinge"}, {"uid", 1}, {"tag", "x"}}}));
    EXPECT_EQ(InstantiatePrefab(prefab, s, "whatever", "data/Prefabs/crate.arch"), nullptr);
    EXPECT_TRUE(s->children.empty());
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0].message,
              "data/Prefabs/crate.arch: object \"hinge\" in \"crate\": \"tag\" must be a 32-bit integer (it is a "
              "string); the prefab was not placed");
}

TEST_F(PrefabTest, ArchetypeReadsOneObjectPerFile) {
    TempDir dir;
    dir.Write("door.arch", ObjectJson("door").dump(4));
    // Valid JSON, but an array where one object is expected: ReadFile fails, names the file in the
    // error and leaves the archetype empty.
    dir.Write("list.arch", "[1]");
    Archetype door, list;
    std::string error;
    EXPECT_FALSE(door.HoldsObject());
    ASSERT_TRUE(door.ReadFile((dir.Path() / "door.arch").string(), error)) << error;
    EXPECT_TRUE(door.HoldsObject());
    EXPECT_FALSE(list.ReadFile((dir.Path() / "list.arch").string(), error));
    EXPECT_NE(error.find("list.arch"), std::string::npos) << error;
    EXPECT_FALSE(list.HoldsObject());
    GameObject* o = InstantiatePrefab(door, scene()->AddSpace("Main"), "PlaceHolder");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "door");
}

} // namespace
} // namespace KTZTest
