// The resource manager on the headless platform: keys, buckets, lazy registration, placeholders,
// folder scans, reloads, deletion, dropped files and the reports for files that do not import.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdio>
#include <vector>

#include "Core/KTZSystems.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Resources/KTZImporters.h"
#include "Resources/KTZResourceManager.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using KTZ::FilePath;
using KTZ::Model;
using KTZ::ResourceManager;
using KTZ::Texture;

// Forward slashes come out as backslashes and the directory keeps its trailing one. The extension
// starts at the last dot of the final path part, so "archive.tar.gz" yields ".gz", while the dot
// in the folder "b.c" gives README no extension.
TEST(FilePath, SplitsDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* fullPath;
    } cases[] = {
        {"data/Images/Default.png", "data\\Images\\", "Default", ".png", "data\\Images\\Default.png"},
        {"Quad.model", "", "Quad", ".model", "Quad.model"},
        {"data\\Spine\\hero.atlas", "data\\Spine\\", "hero", ".atlas", "data\\Spine\\hero.atlas"},
        {"a/b.c/README", "a\\b.c\\", "README", "", "a\\b.c\\README"},
        {"archive.tar.gz", "", "archive.tar", ".gz", "archive.tar.gz"},
        {"data/Models/", "data\\Models\\", "", "", "data\\Models\\"},
    };
    for (const Case& c : cases) {
        FilePath p(c.path);
        EXPECT_EQ(p.directory, c.directory) << c.path;
        EXPECT_EQ(p.fileName, c.fileName) << c.path;
        EXPECT_EQ(p.extension, c.extension) << c.path;
        EXPECT_EQ(p.fullPath, c.fullPath) << c.path;
    }
}

// The reflected type name carries a closing '>', while GetRawTypeName drops it. The raw form,
// "Texture", is the one that names the buckets in the tests below.
TEST(ResourceType, NameFollowsTheClassNameRule) {
    EXPECT_EQ(KTZ::TResource<Model>::StaticTypeName(), "Model>");
    EXPECT_EQ(KTZ::TResource<Texture>().GetType()->name, "Texture>");
    EXPECT_EQ(KTZ::TResource<Texture>().GetRawTypeName(), "Texture");
}

// A data root in a temporary folder with fresh systems around each test.
class Resources : public ::testing::Test {
protected:
    // The order matters: old systems go first so that no resource survives from an earlier test,
    // the working directory moves to the temporary root so that relative paths resolve there, and
    // the importers are registered before a test loads anything.
    void SetUp() override {
        KTZ::DestroyAllSystems();
        dir_.emplace(root.Path());
        manager = KTZ::GetSystem<ResourceManager>();
        manager->RegisterImporters();
    }
    // The systems are destroyed while the working directory is still the temporary root, and that
    // scope ends before root itself is destroyed.
    void TearDown() override {
        KTZ::DestroyAllSystems();
        dir_.reset();
    }
    // A w x h PNG of one colour, written under the root.
    void WritePng(const std::string& relative, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // stbi_write_png creates no directories, so writing an empty file first makes sure that
        // the parent folders exist.
        root.Write(relative, "");
        std::vector<uint8_t> pixels(size_t(w * h * 4));
        for (size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = r;
            pixels[i + 1] = g;
            pixels[i + 2] = b;
            pixels[i + 3] = a;
        }
        // The last argument is the row stride in bytes, four per pixel. A failed ASSERT leaves
        // only this helper; the calling test runs on.
        ASSERT_TRUE(stbi_write_png((root.Path() / relative).c_str(), w, h, 4, pixels.data(), w * 4));
    }
    // Goes through GetResource, so it decodes a lazily registered image as a side effect. The
    // result is null when the resource is empty.
    Texture* TextureOf(const std::string& key) { return manager->GetResource<Texture>(key)->Get(); }

    TempDir root;
    ReportTrap reports;
    ResourceManager* manager = nullptr;

private:
    // Optional so that SetUp and TearDown choose when the scope starts and ends. Being declared
    // after root, it is also destroyed before it.
    std::optional<ScopedWorkDir> dir_;
};

TEST_F(Resources, EveryExtensionHasItsBucket) {
    const std::pair<const char*, const char*> table[] = {
        {".png", "Texture"},          {".jpg", "Texture"},        {".vert", "Shader"},         {".frag", "Shader"},
        {".shader", "ShaderProgram"}, {".ttf", "FontInfo"},       {".model", "Model"},         {".mp3", "Sound"},
        {".arch", "Archetype"},       {".atlas", "TextureAtlas"}, {".spinedata", "SpineData"},
    };
    // Comparing the sizes makes the table exhaustive: an importer added without a row here fails
    // the test.
    EXPECT_EQ(manager->importers.size(), std::size(table));
    for (auto [extension, bucket] : table) {
        ASSERT_NE(manager->FindImporter(extension), nullptr) << extension;
        EXPECT_EQ(manager->FindImporter(extension)->GetResourceTypeName(), bucket) << extension;
    }
    // Both extensions fill the "Texture" bucket, yet each has an importer object of its own.
    EXPECT_NE(manager->FindImporter(".png"), manager->FindImporter(".jpg"));
}

TEST_F(Resources, PlaceholderForUnknownKeyIsEmptyAndStable) {
    auto* first = manager->GetResource<Texture>("Nowhere.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Get(), nullptr);
    EXPECT_EQ(first->name, "Nowhere.png");
    EXPECT_EQ(manager->GetResource<Texture>("Nowhere.png"), first);
    // A file imported later under that key fills the same placeholder on the next request.
    WritePng("late/Nowhere.png", 2, 2, 1, 2, 3);
    // Registered lazily, so the image is decoded by the GetResource call below and not here.
    manager->Load("late/Nowhere.png", true, false);
    EXPECT_EQ(manager->GetResource<Texture>("Nowhere.png"), first);
    ASSERT_NE(first->Get(), nullptr);
    EXPECT_EQ(first->Get()->width, 2);
}

// A scene read before the asset scan holds placeholders and reads them without asking again: the
// scan fills each one in place, lazy folder or not, while keys nobody asked for stay lazy.
TEST_F(Resources, ScanFillsPlaceholdersHandedOutBeforeIt) {
    WritePng("data/Images/Asked.png", 2, 1, 7, 0, 0);
    WritePng("data/Images/Unasked.png", 1, 1, 0, 0, 0);
    // The request comes before the scan, so this pointer is a placeholder. The test never asks for
    // the key again, so only the scan itself can have filled it.
    auto* asked = manager->GetResource<Texture>("Asked.png");
    manager->LoadFolder("data/Images", true);
    ASSERT_NE(asked->Get(), nullptr);
    EXPECT_EQ(asked->Get()->width, 2);
    // GetRaw on the bucket entry looks without decoding. GetResource would load the image and hide
    // whether it had stayed lazy.
    EXPECT_EQ(manager->Bucket("Texture")->at("Unasked.png")->GetRaw(), nullptr);
    // A waiting placeholder whose file is broken is reported once and stays empty.
    auto* broken = manager->GetResource<Texture>("Broken.png");
    root.Write("more/Broken.png", "not an image");
    manager->LoadFolder("more", true);
    EXPECT_EQ(broken->Get(), nullptr);
    EXPECT_EQ(reports.reports.size(), 1u) << reports.All();
}

// The lazy flag covers only the files directly in the scanned folder. Top.png gets an entry
// without a texture until it is requested, while Sub/Inner.png is decoded during the scan.
TEST_F(Resources, LazyFolderDecodesOnFirstRequestButSubfoldersAtOnce) {
    WritePng("data/Images/Top.png", 3, 1, 255, 0, 0);
    WritePng("data/Images/Sub/Inner.png", 1, 1, 0, 255, 0);
    manager->LoadFolder("data/Images", true);
    const auto* bucket = manager->Bucket("Texture");
    ASSERT_NE(bucket, nullptr);
    EXPECT_EQ(bucket->at("Top.png")->GetRaw(), nullptr);
    EXPECT_NE(bucket->at("Inner.png")->GetRaw(), nullptr);
    // This request is what triggers the decoding. The width of 3 and the red value of 255 show
    // that the real file was read.
    Texture* top = TextureOf("Top.png");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->width, 3);
    EXPECT_EQ(top->pixels[0], 255);
}

TEST_F(Resources, FolderScanSkipsJsonScenesAndUnknownOrCapitalisedExtensions) {
    WritePng("data/Prefabs/Shot.png", 1, 1, 0, 0, 0);
    root.Write("data/Prefabs/list.json", "{}");
    root.Write("data/Prefabs/Scenes/Hidden.model", "");
    root.Write("data/Prefabs/Big.PNG", "");
    root.Write("data/Prefabs/notes.txt", "");
    manager->LoadFolder("data/Prefabs", true);
    // Shot.png is the only file registered. The capitalised ".PNG" does not match the ".png"
    // importer, and Hidden.model is passed over because of its Scenes folder.
    EXPECT_EQ(manager->Bucket("Texture")->size(), 1u);
    // A bucket exists only once something was registered in it, so callers have to expect null for
    // a type without resources.
    EXPECT_EQ(manager->Bucket("Model"), nullptr);
    EXPECT_EQ(reports.reports.size(), 0u) << reports.All();
}

// The key is the file name without its folder, so both images compete for "Same.png". The second
// load returns the first resource and leaves its texture alone, with width 1 and not 2, but the
// recorded path moves on to the second file.
TEST_F(Resources, SameKeyInTwoFoldersKeepsTheFirstObject) {
    WritePng("a/Same.png", 1, 1, 10, 0, 0);
    WritePng("b/Same.png", 2, 2, 20, 0, 0);
    auto* first = manager->Load("a/Same.png", false, false);
    Texture* object = static_cast<Texture*>(first->GetRaw());
    auto* second = manager->Load("b/Same.png", false, false);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRaw(), object);
    EXPECT_EQ(object->width, 1);
    EXPECT_EQ(first->path.fullPath, "b\\Same.png");
}

TEST_F(Resources, ReloadKeepsThePointerAndShowsTheNewImage) {
    WritePng("img/Hero.png", 1, 1, 10, 0, 0);
    auto* resource = manager->GetResource<Texture>("Hero.png");
    manager->Load("img/Hero.png", false, false); // fills the placeholder in place
    ASSERT_EQ(manager->GetResource<Texture>("Hero.png"), resource);
    ASSERT_NE(resource->Get(), nullptr);
    ASSERT_EQ(resource->Get()->pixels[0], 10);
    WritePng("img/Hero.png", 1, 1, 99, 0, 0);
    // The last argument forces a new read of a key that already holds a texture. Holders keep
    // their resource pointer and see the red value go from 10 to 99 through it.
    EXPECT_EQ(manager->Load("img/Hero.png", false, true), resource);
    EXPECT_EQ(resource->Get()->pixels[0], 99);
}

TEST_F(Resources, JpegLoadsAsOpaqueRgbaBottomRowFirst) {
    root.Write("img/Photo.jpg", "");
    std::vector<uint8_t> rgb(16 * 16 * 3, 0);
    for (int y = 0; y < 8; ++y) // top half of the file white
        for (int x = 0; x < 16; ++x)
            for (int c = 0; c < 3; ++c) rgb[size_t((y * 16 + x) * 3 + c)] = 255;
    // JPEG is lossy, so the checks below use the limits 40 and 215 instead of exactly 0 and 255.
    // The file has three channels; the loaded texture must have four, which makes 16 * 16 * 4 =
    // 1024 bytes.
    ASSERT_TRUE(stbi_write_jpg((root.Path() / "img/Photo.jpg").c_str(), 16, 16, 3, rgb.data(), 95));
    manager->Load("img/Photo.jpg", false, false);
    Texture* photo = TextureOf("Photo.jpg");
    ASSERT_NE(photo, nullptr);
    ASSERT_EQ(photo->pixels.size(), 16u * 16u * 4u);
    EXPECT_EQ(photo->pixels[3], 255);             // alpha added
    EXPECT_LT(photo->pixels[0], 40);              // row 0 is the file's bottom row: black
    EXPECT_GT(photo->pixels[(15 * 16) * 4], 215); // the last row is the file's top: white
}

// The content of a model file is ignored: a name containing "Light", with a capital L, gives a
// quad centred on the origin, with y from -0.5 to 0.5. Other names give y from 0 to 1. "Lightning"
// therefore counts as a light and "light" does not.
TEST_F(Resources, ModelShapeComesFromTheName) {
    const std::pair<const char*, bool> names[] = {
        {"LightQuad.model", true}, {"BigLight.model", true}, {"Lightning.model", true},
        {"Quad.model", false},     {"light.model", false},   {"Other.model", false},
    };
    for (auto [name, centred] : names) {
        root.Write(std::string("m/") + name, "anything at all");
        manager->Load(std::string("m/") + name, false, false);
        Model* model = manager->GetResource<Model>(name)->Get();
        ASSERT_NE(model, nullptr) << name;
        // Two triangles of three vertices each, with no sharing of corners.
        ASSERT_EQ(model->vertices.size(), 6u);
        EXPECT_FLOAT_EQ(model->vertices[1].position.y, centred ? -0.5f : 0.0f) << name;
        EXPECT_FLOAT_EQ(model->vertices[5].position.y, centred ? 0.5f : 1.0f) << name;
        EXPECT_FLOAT_EQ(model->vertices[5].texCoord.x, 1.0f);
        EXPECT_FLOAT_EQ(model->vertices[5].color.w, 1.0f);
        EXPECT_EQ(model->primitive, Model::Triangles);
    }
}

TEST_F(Resources, StageComesFromTheExtension) {
    for (const char* name : {"a.frag", "b.vert", "c.glsl"}) root.Write(std::string("s/") + name, "void main() {}");
    // The standard importers do not include ".glsl". Registering it here shows that the shader
    // importer falls back to the vertex stage for an extension other than ".frag".
    manager->SetImporter(".glsl", new KTZ::ShaderImporter());
    auto stage = [&](const char* name) {
        auto* r = dynamic_cast<KTZ::TResource<KTZ::Shader>*>(manager->Load(std::string("s/") + name, false, false));
        // -1 reports a load that gave no shader, so a failure shows up as a wrong stage and not as
        // a null dereference.
        return r && r->Get() ? r->Get()->stage : -1;
    };
    EXPECT_EQ(stage("a.frag"), KTZ::Shader::Fragment);
    EXPECT_EQ(stage("b.vert"), KTZ::Shader::Vertex);
    EXPECT_EQ(stage("c.glsl"), KTZ::Shader::Vertex);
}

TEST_F(Resources, DeleteRemovesOnceThenPrintsNotFound) {
    root.Write("m/Quad.model", "");
    manager->Load("m/Quad.model", false, false);
    ::testing::internal::CaptureStdout();
    // The capture spans both calls, so the exact comparison also proves that the first, successful
    // deletion prints nothing.
    manager->Delete("Quad.model");
    manager->Delete("Quad.model");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Model not found to delete\n");
    // The bucket outlives its last entry: Bucket("Model") is still not null here.
    EXPECT_EQ(manager->Bucket("Model")->count("Quad.model"), 0u);
}

// What a deleted resource held is gone, but a component still holding the resource sees it empty
// rather than freed; the key can be imported afresh.
TEST_F(Resources, DeleteEmptiesTheResourceItsHoldersKeep) {
    root.Write("m/Quad.model", "");
    manager->Load("m/Quad.model", false, false);
    KTZ::TResource<Model>* held = manager->GetResource<Model>("Quad.model");
    ASSERT_NE(held->Get(), nullptr);
    manager->Delete("Quad.model");
    EXPECT_EQ(held->Get(), nullptr);
    EXPECT_EQ(held->name, "Quad.model");
    manager->Load("m/Quad.model", false, false);
    KTZ::TResource<Model>* fresh = manager->GetResource<Model>("Quad.model");
    // Importing again makes a new resource instead of refilling the deleted one. A component that
    // kept the old pointer goes on seeing an empty resource until it asks for the key again.
    EXPECT_NE(fresh, held);
    EXPECT_NE(fresh->Get(), nullptr);
    EXPECT_EQ(held->Get(), nullptr);
}

// A drop stores its names whether or not the panel is hovered, but only a hovered one raises
// filesDropped. An empty list is ignored.
TEST_F(Resources, DroppedFilesWaitOnlyWhenThePanelIsUnderTheMouse) {
    manager->SetDroppedFiles({});
    EXPECT_TRUE(manager->droppedFiles.empty());
    manager->assetPanelHovered = true;
    manager->SetDroppedFiles({"x.png", "y.png", "z.png"});
    EXPECT_TRUE(manager->filesDropped);
    EXPECT_EQ(manager->droppedFiles, (std::vector<std::string>{"x.png", "y.png", "z.png"}));
    manager->assetPanelHovered = false;
    manager->SetDroppedFiles({"w.png"});
    EXPECT_FALSE(manager->filesDropped);
    manager->SetDroppedFiles({});
    // One name is left because the drop outside the panel replaced the three earlier ones, and the
    // empty drop then kept "w.png".
    EXPECT_EQ(manager->droppedFiles.size(), 1u);
}

// Files that do not import: one report naming the file, an empty resource, and the scan goes on.
TEST_F(Resources, BadFilesAreReportedOnceAndLeaveEmptyResources) {
    // Each row pairs a broken file with the bucket entry it must still leave behind and a phrase
    // that only its own report contains.
    struct Case {
        const char* path;
        const char* content;
        const char* key;
        const char* bucket;
        const char* mentions;
    } cases[] = {
        {"data/Shaders/NotJson.shader", "{ \"VertexShader\": ", "NotJson.shader", "ShaderProgram", "is not valid JSON"},
        {"data/Shaders/Array.shader", "[1, 2]", "Array.shader", "ShaderProgram", "must hold a JSON object"},
        {"data/Shaders/NoPixel.shader", "{ \"VertexShader\": \"data/Shaders/x.vert\" }", "NoPixel.shader",
         "ShaderProgram", "lacks \"PixelShader\""},
        {"data/Shaders/Number.shader", "{ \"VertexShader\": 3, \"PixelShader\": \"data/Shaders/x.frag\" }",
         "Number.shader", "ShaderProgram", "\"VertexShader\" must be a string"},
        {"data/Shaders/Missing.shader",
         "{ \"VertexShader\": \"data/Shaders/x.vert\", \"PixelShader\": \"data/Shaders/gone.frag\" }", "Missing.shader",
         "ShaderProgram", "names \"data/Shaders/gone.frag\""},
        {"data/Shaders/Empty.frag", "", "Empty.frag", "Shader", "is empty"},
        {"data/Shaders/Broken.png", "not an image", "Broken.png", "Texture", "is not an image"},
    };
    // These two stages are valid, so a shader row fails only for its own fault: Missing.shader,
    // for example, finds x.vert and trips over gone.frag alone.
    root.Write("data/Shaders/x.vert", "void main() {}");
    root.Write("data/Shaders/x.frag", "void main() {}");
    for (const Case& c : cases) root.Write(c.path, c.content);
    root.Write("data/Shaders/Good.model", "");
    // Not lazy, so every file is decoded during this one scan and all the reports arrive before
    // the checks.
    manager->LoadFolder("data/Shaders", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(reports.Count(c.mentions), 1) << reports.All();
        EXPECT_EQ(reports.Count(FilePath(c.path).fileName + FilePath(c.path).extension), 1) << reports.All();
        const auto* bucket = manager->Bucket(c.bucket);
        ASSERT_NE(bucket, nullptr);
        ASSERT_EQ(bucket->count(c.key), 1u);
        EXPECT_EQ(bucket->at(c.key)->GetRaw(), nullptr);
    }
    // The total closes the gap left by the counts per file: seven broken files give seven reports,
    // so the valid shaders and the model caused none.
    EXPECT_EQ(reports.reports.size(), std::size(cases)) << reports.All();
    EXPECT_NE(manager->GetResource<Model>("Good.model")->Get(), nullptr); // the scan went on
    // Asking again does not read the broken file again.
    EXPECT_EQ(manager->GetResource<Texture>("Broken.png")->Get(), nullptr);
    // The count is still seven, so an empty resource whose import failed is not retried on
    // request.
    EXPECT_EQ(reports.reports.size(), std::size(cases));
}

// The report quotes the folder as the caller wrote it, with its forward slash, and not in the
// backslash form that FilePath produces.
TEST_F(Resources, MissingFolderIsReportedByName) {
    manager->LoadFolder("data/Nothing", false);
    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_NE(reports.reports[0].message.find("\"data/Nothing\""), std::string::npos);
}

// A reload that fails must not empty the resource. The new content is reported once, and the
// texture decoded earlier, with red value 42, stays in place.
TEST_F(Resources, BrokenReloadKeepsWhatWasShowing) {
    WritePng("img/Keep.png", 1, 1, 42, 0, 0);
    auto* resource = manager->Load("img/Keep.png", false, false);
    root.Write("img/Keep.png", "garbage");
    manager->Load("img/Keep.png", false, true);
    EXPECT_EQ(reports.Count("Keep.png"), 1);
    ASSERT_NE(resource->GetRaw(), nullptr);
    EXPECT_EQ(static_cast<Texture*>(resource->GetRaw())->pixels[0], 42);
}

} // namespace
} // namespace KTZTest
