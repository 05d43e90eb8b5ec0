// Skeletons and atlas-region sprites on screen: the frame read back and compared with the pixels
// the pose gives (one world unit is one pixel, world (0, 0) the window centre).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Animation/Runtime/Rig.h"
#include "Core/KTZScene.h"
#include "Animation/KTZSpineEvents.h"
#include "Engine/Animation/SkeletonTestUtil.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZTextureAtlas.h"
#include "common/RenderFixture.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using KTZ::json;

// These tests import a rig or an atlas, put an object that draws it into a fresh space with a
// camera, render a frame and compare chosen pixels with what the pose should give. The usual path
// is a load through the resource manager, then AddRig, then RenderFrame, then ExpectProbes, which
// reads the frame drawn last. Some tests change the imported data or the running skeleton first,
// to reach clipping, sequences, batching, blending and the size limit. Imported data is shared
// beyond one test, so a test that edits it in place puts the old value back before it ends.
const Pixel kEmpty = {0, 0, 0, 0};
const Pixel kTinted = {64, 128, 255, 255};
const Pixel kGreen = {0, 255, 0, 255};
const Pixel kBlue = {0, 0, 255, 255};
const Pixel kYellow = {255, 255, 0, 255};
const Pixel kCyan = {0, 255, 255, 255};
const Pixel kRed = {255, 0, 0, 255};

// One point to check, in world units, with the colour wanted there. The text is printed when the
// pixel differs, so it should say what the point proves.
struct Probe {
    float x, y;
    Pixel expected;
    const char* what;
};

class SkeletonRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here; otherwise the space and camera would be set up for a test that will not run.
        if (IsSkipped()) return;
        space = AddSpace();
        AddCamera(space);
    }
    // Puts a skeleton at the world origin, held at the start of "pose" because it is not playing,
    // so the picture does not depend on elapsed time. The data is named by its bare file name, and
    // each test here loads that file before the call.
    KTZ::SkeletonRenderable* AddRig(const std::string& spinedata = "TestRig.spinedata") {
        KTZ::GameObject* object =
            AddSkeletonObject(space, {{"spinedata", spinedata}, {"animation", "pose"}, {"playing", false}}, true);
        UpdateTransforms();
        return object->GetComp<KTZ::SkeletonRenderable>();
    }
    // A wrong pixel does not stop the test, so one run lists all the points that differ and any
    // restoring code after the call is still reached.
    void ExpectProbes(const std::vector<Probe>& probes) {
        for (const Probe& p : probes)
            EXPECT_TRUE(Near(WorldPixel(p.x, p.y), p.expected)) << p.what << " at " << p.x << ", " << p.y;
    }
    // Copies the whole frame as RGBA bytes, bottom row first. Four bytes per pixel keep each row a
    // multiple of four, so OpenGL's default row alignment adds no padding and the buffer size is
    // exact.
    std::vector<uint8_t> Frame() {
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 4));
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    KTZ::Space* space = nullptr;
};

// The probes come in pairs: a point the right pose covers and one that only a wrong pose would
// cover. For the mesh, the top row moves 30 right and the bottom row stays. At y -45 the height
// share is 35/40, so the shift is 26.25 and the mesh spans x 76.25 to 96.25: 90 is inside, 58 is
// not. At y -78 the shift is only 1.5, so 55 is still covered.
TEST_F(SkeletonRender, RegionsWeightedMeshAndClipShowThePose) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr) << reports.All();
    AddRig();
    RenderFrame();
    ExpectProbes({
        {0, 40, kTinted, "white region times its slot colour"},
        {-19, 31, kTinted, "region corner"},
        {0, 55, kEmpty, "above the region"},
        {-80, 15, kGreen, "region on the turned bone"},
        {-70, 0, kEmpty, "beside the turned region (unturned it would be here)"},
        {55, -78, kBlue, "mesh bottom row, bound to the root"},
        {90, -45, kBlue, "mesh top, carried right by the arm bone"},
        {58, -45, kEmpty, "where the mesh top stood before the arm moved"},
        {-15, -30, kYellow, "clipped region inside the clip"},
        {-35, -30, kEmpty, "clip polygon beyond the region"},
        {5, -38, kEmpty, "clipped region outside the clip"},
        {25, -30, kCyan, "region after the clip's end slot"},
    });
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(SkeletonRender, ClipWhoseEndSlotIsNeverReachedClipsToTheEnd) {
    // Holds the altered copy of the rig, so the committed fixture stays as it is for the other
    // tests.
    TempDir dir;
    std::ifstream in(std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/skeleton/TestRig.json");
    json rig = json::parse(in);
    // "box" comes before the clip in the draw order, so the clip never meets it.
    rig["skins"][0]["attachments"]["clip"]["clip"]["end"] = "box";
    dir.Write("Unended.json", rig.dump());
    // The JSON is named by its full path because it lies in the temporary folder, while the atlas
    // is still the committed one, found from the working directory.
    dir.Write("Unended.spinedata", json({{"jsonPath", (dir.Path() / "Unended.json").string()},
                                         {"atlasFile", "tests/fixtures/skeleton/TestRig.atlas"}})
                                       .dump());
    ASSERT_NE(KTZ::GetSystem<KTZ::ResourceManager>()
                  ->Load((dir.Path() / "Unended.spinedata").string(), false, false)
                  ->GetRaw(),
              nullptr)
        << reports.All();
    AddRig("Unended.spinedata");
    RenderFrame();
    ExpectProbes({
        {-15, -30, kYellow, "clipped region inside the clip"},
        {25, -30, kEmpty, "later region clipped away too"},
        {0, 40, kTinted, "regions before the clip are whole"},
    });
}

// A sequence attachment shows the frame its slot is on, texture and all: the frames share one size,
// so only their texture coordinates tell them apart.
TEST_F(SkeletonRender, SequenceAttachmentShowsTheSlotsFrame) {
    TempDir dir;
    // Both regions are 20 x 10 on the same page and differ only in their place on it, y 49 against
    // y 3. A renderer that kept the first frame's texture coordinates would draw the right shape
    // with the wrong texels.
    dir.Write("Frames.atlas",
              "TestRig.png\n\tsize: 128, 128\n\tfilter: Linear, Linear\n"
              "f0\n\tbounds: 3, 49, 20, 10\nf1\n\tbounds: 3, 3, 20, 10\n");
    // The atlas names its page without a folder, so the image is copied next to it.
    std::filesystem::copy_file(std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/skeleton/TestRig.png",
                               dir.Path() / "TestRig.png");
    std::ifstream in(std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/skeleton/TestRig.json");
    json rig = json::parse(in);
    // A reference into the tree: it is valid only until the attachments object is replaced below,
    // which copies the box into the new object first. It must not be used after that.
    json& box = rig["skins"][0]["attachments"]["box"];
    // The sequence builds region names from the path and the frame number without padding, so "f"
    // with start 0 and count 2 gives "f0" and "f1". The setup frame is 0, so frame 1 can only come
    // from the animation's key.
    box = {{"white",
            {{"y", 40},
             {"path", "f"},
             {"width", 20},
             {"height", 10},
             {"sequence", {{"count", 2}, {"start", 0}, {"digits", 0}, {"setup", 0}}}}}};
    // Only the box is kept, so the frame's pixels stand alone.
    rig["skins"][0]["attachments"] = json{{"box", box}};
    // One key at time 0 picks index 1 and holds it. Time 0 matters because AddRig does not play
    // the animation.
    rig["animations"]["pose"]["attachments"] = {
        {"default",
         {{"box", {{"white", {{"sequence", json::array({{{"time", 0}, {"mode", "hold"}, {"index", 1}}})}}}}}}}};
    dir.Write("Frames.json", rig.dump());
    dir.Write("Frames.spinedata", json({{"jsonPath", (dir.Path() / "Frames.json").string()},
                                        {"atlasFile", (dir.Path() / "Frames.atlas").string()}})
                                      .dump());
    ASSERT_NE(KTZ::GetSystem<KTZ::ResourceManager>()
                  ->Load((dir.Path() / "Frames.spinedata").string(), false, false)
                  ->GetRaw(),
              nullptr)
        << reports.All();
    AddRig("Frames.spinedata");
    RenderFrame();
    // Frame 1 is the blue texel block; the slot tints it to (0, 0, 255). Frame 0 would be the white
    // block tinted to (64, 128, 255).
    ExpectProbes({{0, 40, kBlue, "the keyed frame's texels"}});
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

// Attachments sharing page and blend mode go out as one draw; the pixels are those of one draw per
// attachment, with overlaps and translucency.
TEST_F(SkeletonRender, OneDrawPerRunGivesThePixelsOfOneDrawPerAttachment) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    KTZ::SkeletonRenderable* r = AddRig();
    r->modulationColor = KTZ::KTVec4(1, 1, 1, 0.6f);
    r->animComp->skeleton->FindSlot("after")->color.a = 0.5f;
    std::vector<unsigned> drawCalls;
    std::vector<std::vector<uint8_t>> frames;
    // The same skeleton is drawn twice and only the grouping switch changes, so any difference
    // between the frames comes from the batching.
    for (bool batched : {true, false}) {
        r->batchRuns = batched;
        RenderFrame();
        // The pixels and the draw count have to be taken now, since the next round overwrites
        // both.
        frames.push_back(Frame());
        drawCalls.push_back(r->lastDrawCalls);
    }
    // All the attachments share one atlas page and one blend mode, so they form a single run.
    EXPECT_EQ(drawCalls[0], 1u);
    EXPECT_EQ(drawCalls[1], 5u); // the clipping attachment draws nothing
    // The frames must match byte for byte, so the probe below, which sees only the last and
    // unbatched frame, speaks for both. In bytes, 0.3 x 255 is 76.5 and 0.09 x 255 is 22.95, which
    // give the 77 and 23.
    EXPECT_TRUE(frames[0] == frames[1]);
    // Cyan at alpha 0.5 x 0.6 over transparent black: colour 0.3, alpha 0.3 x 0.3.
    EXPECT_TRUE(Near(WorldPixel(25, -30), {0, 77, 77, 23})) << "translucent slot and sprite";
}

TEST_F(SkeletonRender, AdditiveSlotAddsAndTheFrameKeepsPlainBlending) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    KTZ::SkeletonRenderable* r = AddRig();
    // Without the clip the cyan region lies over the yellow one; added, they make white.
    r->animComp->skeleton->FindSlot("clip")->SetAttachment(nullptr);
    // The blend mode sits in the slot's data, not in the slot of this one skeleton, so the const
    // has to be cast away and the old value kept for the end of the test.
    auto& after = const_cast<rig::SlotData&>(r->animComp->skeleton->FindSlot("after")->GetData());
    const rig::BlendMode old = after.blendMode;
    after.blendMode = rig::BlendMode::Additive;
    // Stands on y -100 and reaches up to -80, clear of the skeleton. Over transparent black,
    // half-transparent red gives 0.5 x 255 = 128 for the colour and 0.25 x 255 = 64 for the alpha.
    AddSprite(space, 0, -100, 40, 20, KTZ::KTVec4(1, 0, 0, 0.5f), true);
    RenderFrame();
    ExpectProbes({
        {25, -30, {255, 255, 255, 255}, "cyan added to yellow"},
        {5, -30, kYellow, "yellow beside the cyan"},
        {10, -90, {128, 0, 0, 64}, "a translucent sprite after the skeleton blends as usual"},
    });
    // The change of blend mode splits the run: the four attachments before "after" go out in one
    // draw and the additive one in a second.
    EXPECT_EQ(r->lastDrawCalls, 2u);
    after.blendMode = old; // the skeleton data outlives the test
}

TEST_F(SkeletonRender, AttachmentTooLargeForTheBufferIsReportedOnceAndSkipped) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    KTZ::SkeletonRenderable* r = AddRig();
    auto* mesh = static_cast<rig::MeshAttachment*>(r->animComp->skeleton->FindSlot("flex")->GetAttachment());
    // Kept both to restore the mesh and as the source of the copies below; inserting a vector's
    // own range into itself is undefined.
    const std::vector<uint32_t> original = mesh->triangles;
    // Repeats the same triangles until the list is longer than the vertex capacity. The shape
    // stays the same, so the mesh would be visible as usual if it were drawn.
    while (mesh->triangles.size() <= size_t(KTZ::SkeletonRenderable::kVertexCapacity))
        mesh->triangles.insert(mesh->triangles.end(), original.begin(), original.end());
    // Two frames, because the fault occurs in each of them and must still give one report only.
    RenderFrame();
    RenderFrame();
    // Restored before the first ASSERT, which could leave the test early. The probes below still
    // read the second frame, drawn with the oversized mesh.
    mesh->triangles = original;
    ASSERT_EQ(reports.reports.size(), 1u) << reports.All();
    EXPECT_NE(reports.reports[0].message.find("TestRig.json"), std::string::npos) << reports.All();
    ExpectProbes({{55, -78, kEmpty, "the oversized mesh"}, {0, 40, kTinted, "the rest of the skeleton"}});
}

TEST_F(SkeletonRender, AtlasRegionSpriteShowsItsSubRectangleTurnedOrNot) {
    auto* resource = dynamic_cast<KTZ::TResource<KTZ::TextureAtlas>*>(
        KTZ::GetSystem<KTZ::ResourceManager>()->Load("tests/fixtures/atlas/Quarters.atlas", false, false));
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->Get(), nullptr) << reports.All();
    const KTZ::TextureAtlas::Region* tall = resource->Get()->FindRegion("tall");
    ASSERT_NE(tall, nullptr);
    EXPECT_TRUE(tall->rotated);
    // The size is that of the upright picture, although the region is stored turned on the page.
    EXPECT_EQ(resource->Get()->GetRegionSize("tall"), KTZ::KTVec2(16, 32));
    struct Case {
        const char* region;
        float w, h;
    } cases[] = {{"tall", 40, 80}, {"wide", 80, 40}};
    // Both regions hold the same four colours in the same places, so one set of probes serves the
    // turned and the unturned one. For "tall", qx is 10 and qy is 20, which puts the points at x
    // -10 and 10, y 20 and -20, each in the middle of a quarter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        KTZ::GameObject* object = AddObject(space, 0, -40, c.w, c.h);
        auto* sprite = object->AddComp<KTZ::Renderable>();
        sprite->atlas = resource;
        sprite->atlasRegion = c.region;
        sprite->texture = nullptr;
        Create(object);
        RenderFrame();
        // The sprite quad stands on its position: x -w/2..w/2, y -40..-40+h.
        const float qx = c.w / 4, qy = c.h / 4;
        ExpectProbes({
            {-qx, -40 + 3 * qy, kRed, "top left"},
            {qx, -40 + 3 * qy, kGreen, "top right"},
            {-qx, -40 + qy, kBlue, "bottom left"},
            {qx, -40 + qy, kYellow, "bottom right"},
        });
        // The next sprite stands on the same spot, so this one must not be drawn with it.
        object->GetComp<KTZ::Renderable>()->hide = true;
    }
}

// The shipped demo scene: the sample skeleton stands where the scene puts it and walks.
TEST_F(SkeletonRender, DemoSceneShowsTheSampleSkeletonWalking) {
    KTZ::GetSystem<KTZ::ResourceManager>()->LoadFolder("data/Spine", false);
    std::string error;
    ASSERT_TRUE(KTZ::GetSystem<KTZ::Scene>()->LoadFile("data/Scenes/Demo.json", true, error)) << error;
    UpdateTransforms();
    KTZ::GameObject* walker = KTZ::GetSystem<KTZ::Scene>()->FindObjectByName("Walker");
    ASSERT_NE(walker, nullptr);
    auto* anim = walker->GetComp<KTZ::SkeletonAnimComp>();
    ASSERT_TRUE(anim->HasSkeleton()) << reports.All();
    EXPECT_EQ(anim->GetCurrentAnimationName(), "walk");

    // 1600 x 900 world units in 320 x 180 pixels; the walker's feet are at (-380, -110).
    auto at = [&](float x, float y) { return ReadPixel(int(160 + x / 5), int(90 + y / 5)); };
    RenderFrame();
    // World (-380, 20) maps to pixel (84, 94): 160 - 76 and 90 + 4.
    const Pixel torso = at(-380, 20);
    EXPECT_GT(torso[2], torso[1]) << "blue coat over green grass";
    std::vector<uint8_t> before = Frame();
    // Counts the user events named "Step". The type is tested first, so the event's data is only
    // read for user events and not for other kinds of notice.
    struct Steps {
        int count = 0;
        void On(KTZ::SpineEvent* e) { count += e->type == rig::EventType::Event && e->event->GetData().name == "Step"; }
    } steps;
    walker->Subscribe(&steps, &Steps::On);
    // Moves the animation by hand in fixed steps, 24 x 1/60 = 0.4 s, so the result does not depend
    // on real time.
    for (int i = 0; i < 24; ++i) anim->Advance(1 / 60.0f);
    RenderFrame();
    EXPECT_FALSE(Frame() == before) << "the legs moved";
    EXPECT_EQ(steps.count, 1) << "one step in the first 0.4 s of the walk";
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

} // namespace
} // namespace KTZTest
