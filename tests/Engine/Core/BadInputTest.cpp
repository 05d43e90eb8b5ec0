// Bad input: every file the game ships loads without a single report, and hostile files (numbers
// beyond every range, nesting that would overflow the stack, images that declare gigabytes, paths
// that leave the data folder...) each give exactly one report naming the file while the game
// keeps running on what it had.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Core/KTZFactory.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Graphics/KTZGfxSystem.h"
#include "Platform/KTZFiles.h"
#include "Resources/KTZFilePath.h"
#include "Resources/KTZResourceManager.h"
#include "Game/GameRegistration.h"
#include "common/EngineHarness.h"

namespace KTZTest {
namespace {

using namespace KTZ;
namespace fs = std::filesystem;

// Start-up, an imported folder or a scene change reads these from a data root.
const char* const kGameConfig = R"({ "editorActive": false, "graphics": { "lightingEnabled": 0 } })";
const std::string kKeeperScene = R"({ "name": "Keep", "spaces": [ { "name": "Main", "uid": 1, "tag": 0,
    "components": null, "children": [ { "name": "Keeper", "uid": 2, "tag": 0, "components": [
    { "_type": "TransformComp", "local": { "position": [0, 0, 0], "scale": [1, 1], "rotationZ": 0 } } ],
    "children": null } ] } ] })";

std::string Object(const std::string& name, const std::string& components, const std::string& children = "null") {
    return R"({ "name": ")" + name + R"(", "uid": 7, "tag": 0, "components": )" + components + R"(, "children": )" +
           children + " }";
}
std::string SceneOf(const std::string& objects) {
    return R"({ "name": "Hostile", "spaces": [ { "name": "Main", "uid": 1, "tag": 0, "components": null, "children": [ )" +
           objects + " ] } ] }";
}
std::string Transform() {
    return R"({ "_type": "TransformComp", "local": { "position": [0, 0, 0], "scale": [1, 1], "rotationZ": 0 } })";
}
// `levels` game objects, each the only child of the one before.
std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({ "name": "n", "uid": 1, "tag": 0, "components": null, "children": [ )";
    text += Object("leaf", "null");
    for (int i = 0; i < levels; ++i) text += " ] }";
    return text;
}
// The signature and header chunk of a PNG of the given size, and nothing else.
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\0\0\0\x0dIHDR", 8);
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5);
    png += std::string(4, '\0'); // the check sum, which the decoder does not look at
    return png;
}

enum class Via { Config, Scene, Resource, SceneChange };

struct Hostile {
    const char* name;
    Via via;
    std::string file;    // below the data root (for a scene change: the scene name)
    std::string content; // the file's text
    const char* says;    // a part of the one report
    bool refused;        // the whole file is refused (the running scene stays)
};

void PrintTo(const Hostile& c, std::ostream* out) { *out << c.name; }

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, GiveOneReportNamingTheFileAndTheGameGoesOn) {
    const Hostile& c = GetParam();
    EngineHarness harness(c.via == Via::Config ? c.content : std::string(kGameConfig));
    harness.root.Write("data/Scenes/VazaRiRizirodo.json", kKeeperScene); // the game's start scene
    if (c.via == Via::Scene) harness.root.Write(c.file, c.content);
    ASSERT_TRUE(harness.Start());
    if (c.via == Via::Resource) harness.root.Write(c.file, c.content); // not imported at start-up
    Scene* scene = GetSystem<Scene>();
    switch (c.via) {
        case Via::Config:
        case Via::SceneChange: break;
        case Via::Scene: EXPECT_EQ(scene->LoadFile(c.file, true), !c.refused); break;
        case Via::Resource: GetSystem<ResourceManager>()->Load(c.file, false, false); break;
    }
    if (c.via == Via::SceneChange) {
        harness.Engine()->nextSceneName = c.file;
        harness.Engine()->changeScene = true;
    }
    EXPECT_TRUE(harness.Frames(3));

    ASSERT_EQ(harness.reports.reports.size(), 1u) << harness.reports.All();
    const Report& report = harness.reports.reports[0];
    EXPECT_EQ(report.caption, "ERROR!");
    EXPECT_NE(report.message.find(c.file), std::string::npos) << report.message;
    EXPECT_NE(report.message.find(c.says), std::string::npos) << report.message;
    if (c.refused && c.via != Via::Config) {
        EXPECT_NE(scene->FindObjectByName("Keeper"), nullptr);
    }
}

const Hostile kHostile[] = {
    {"NumberBeyondDoubleInScene", Via::Scene, "data/Scenes/Big.json",
     SceneOf(Object("Far", R"([ { "_type": "TransformComp", "local": { "position": [1e399, 0, 0] } } ])")),
     "number overflow", true},
    {"NumberBeyondDoubleInConfig", Via::Config, "GameData/engine.config", R"({ "editorActive": 1e399 })",
     "number overflow", true},
    {"NumberBeyondDoubleInShader", Via::Resource, "data/Shaders/Big.shader",
     R"({ "VertexShader": 1e399, "PixelShader": "x.frag" })", "number overflow", true},
    {"ChildrenTenThousandDeep", Via::Scene, "data/Scenes/Deep.json", SceneOf(Nested(10000)),
     "nests arrays and objects deeper than", true},
    {"ChildrenThreeHundredDeep", Via::Scene, "data/Scenes/Deep.json", SceneOf(Nested(300)),
     "game objects nest deeper than 256 levels", true},
    {"LightingBeyondInt", Via::Config, "GameData/engine.config",
     R"({ "editorActive": false, "graphics": { "lightingEnabled": 3e9 } })", "\"lightingEnabled\" must be", true},
    {"AmbientNotAColour", Via::Config, "GameData/engine.config",
     R"({ "editorActive": false, "graphics": { "lightingEnabled": 1, "LightingAmbiant": "dark" } })",
     "\"LightingAmbiant\" must be four numbers", true},
    {"GraphicsNotAnObject", Via::Config, "GameData/engine.config", R"({ "editorActive": false, "graphics": 3 })",
     "graphics: must be an object", true},
    {"ImageDeclaringGigabytes", Via::Resource, "data/Images/Huge.png", PngHeader(16000, 16000),
     "declares 16000 x 16000 pixels", true},
    {"ImageCutShort", Via::Resource, "data/Images/Short.png", PngHeader(4096, 4096),
     "the file is too short for the pixels it declares", true},
    {"ImageChunkClaimingAGigabyte", Via::Resource, "data/Images/Claim.png",
     PngHeader(16, 16) + std::string("\x3f\x49\x44\x41IDAT\x78\xda", 10), "a chunk claims more bytes", true},
    {"ImageOfNoPixels", Via::Resource, "data/Images/Empty.png", PngHeader(0, 1), "is not an image", true},
    // The decoder reads many formats; a PNM header is the one whose parser misbehaves on hostile
    // numbers. Under a .png name it never reaches that parser.
    {"PnmNamedPng", Via::Resource, "data/Images/Pnm.png", "P6\n99999999999 2\n255\n\xff\xff\xff",
     "it is not a PNG file", true},
    {"PngNamedJpg", Via::Resource, "data/Images/Other.jpg", PngHeader(2, 2), "it is not a JPEG file", true},
    {"ShaderStageAbsolute", Via::Resource, "data/Shaders/Abs.shader",
     R"({ "PixelShader": "/etc/passwd", "VertexShader": "x.vert" })", "is absolute", true},
    {"ShaderStageOutsideData", Via::Resource, "data/Shaders/Up.shader",
     R"({ "PixelShader": "data/../../x.frag", "VertexShader": "x.vert" })", "leaves the data folder", true},
    {"SceneChangeOutsideData", Via::SceneChange, "..\\..\\etc\\passwd", "", "leaves the data folder", true},
    {"SceneChangeAbsolute", Via::SceneChange, "/etc/passwd", "", "is absolute", true},
    // Problems the read goes on from: told once, after the load, naming the file.
    {"ColliderOfNoShape", Via::Scene, "data/Scenes/Shape.json",
     SceneOf(Object("Odd", "[ " + Transform() +
                               R"(, { "_type": "Collider", "Owner": "Odd", "RigidBody": "null", "ColliderType": 3,
                "Static": true, "Ghost": false, "local": { "position": [0, 0, 0], "scale": [1, 1], "rotationZ": 0 } } ])")),
     "\"ColliderType\" 3 is no shape", false},
    {"UnknownState", Via::Scene, "data/Scenes/State.json",
     SceneOf(Object("Brain", R"([ { "_type": "SuperStateComp", "states": [ { "state name": "NoSuchState" } ] } ])")),
     "state \"NoSuchState\" is not a type the factory can create", false},
    {"CameraWithoutTransform", Via::Scene, "data/Scenes/Camera.json",
     SceneOf(Object("Eye", R"([ { "_type": "Camera", "viewportClear": false, "drawOrder": 0 } ])")),
     "a Camera needs a TransformComp", false},
    {"RenderableWithoutTransform", Via::Scene, "data/Scenes/Sprite.json",
     SceneOf(Object("Ghost", R"([ { "_type": "Renderable", "model": "null", "texture": "null", "shader": "null",
         "textureatlas": "null", "atlasregion": "null" } ])")),
     "a Renderable needs a TransformComp", false},
    // A warning and then a refusal: only the refusal is told.
    {"WarningThenRefusal", Via::Scene, "data/Scenes/Both.json",
     SceneOf(Object("Odd", "[ " + Transform() +
                               R"(, { "_type": "Collider", "Owner": "Odd", "RigidBody": "null", "ColliderType": 3,
                "Static": true, "Ghost": false, "local": {} } ])") +
             ", " + Object("Bad", "7")),
     "\"components\" must be", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// A file larger than any document is refused before it is read (made sparse, so it costs nothing).
TEST(HostileFileSizes, AJsonFileBeyondTheLimitIsRefusedUnread) {
    EngineHarness harness{std::string(kGameConfig)};
    harness.root.Write("data/Scenes/VazaRiRizirodo.json", kKeeperScene);
    harness.root.Write("data/Scenes/Huge.json", "{");
    fs::resize_file(harness.root.Path() / "data/Scenes/Huge.json", 40u << 20);
    ASSERT_TRUE(harness.Start());
    EXPECT_FALSE(GetSystem<Scene>()->LoadFile("data/Scenes/Huge.json", true));
    ASSERT_EQ(harness.reports.reports.size(), 1u) << harness.reports.All();
    EXPECT_NE(harness.reports.reports[0].message.find("\"data/Scenes/Huge.json\" is too large"), std::string::npos);
    EXPECT_NE(GetSystem<Scene>()->FindObjectByName("Keeper"), nullptr);
}

// Start-up over the project's own data, then every scene, and every file an importer reads
// imported eagerly: not one report.
TEST(ShippedFiles, EveryFileUnderDataAndGameDataLoadsWithoutAReport) {
    ScopedWorkDir source(KTZ_SOURCE_DIR);
    HeadlessPlatform platform;
    IPlatform* previous = SetPlatform(&platform);
    DestroyAllSystems();
    {
        ReportTrap reports;
        SetGameRegistration(&Game::RegisterGameTypes);
        MainEngine* engine = GetSystem<MainEngine>();
        ASSERT_TRUE(engine->Initialize());
        engine->BeginRun();
        ResourceManager* resources = GetSystem<ResourceManager>();
        int scenes = 0, imported = 0;
        for (const char* top : {"data", "GameData"})
            for (const auto& entry : fs::recursive_directory_iterator(top)) {
                if (!entry.is_regular_file()) continue;
                const std::string path = entry.path().generic_string();
                SCOPED_TRACE(path);
                const std::string extension = FilePath(path).extension;
                if (path.rfind("data/Scenes/", 0) == 0 && extension == ".json") {
                    EXPECT_TRUE(GetSystem<Scene>()->LoadFile(path, true));
                    engine->RunFrame();
                    ++scenes;
                } else if (resources->FindImporter(extension)) {
                    IResource* resource = resources->Load(path, false, true);
                    ASSERT_NE(resource, nullptr);
                    ++imported;
                }
            }
        EXPECT_GE(scenes, 2);
        EXPECT_GE(imported, 10);
        EXPECT_TRUE(reports.reports.empty()) << reports.All();
        engine->EndRun();
    }
    DestroyAllSystems();
    SetPlatform(previous);
}

} // namespace
} // namespace KTZTest
