// Sequences: frames of a region or mesh attachment, each its own atlas region, picked by the
// sequence timeline's mode, index and delay.
#include "RigTestUtil.h"

using namespace rig;
using rigtest::Doc;
using rigtest::Read;

namespace {

// Four frames "fx01".."fx04", each 10 pixels further right on a 64 x 16 page.
const char* kFramesAtlas =
    "fx.png\nsize: 64, 16\nfx01\nbounds: 0, 0, 10, 10\nfx02\nbounds: 10, 0, 10, 10\n"
    "fx03\nbounds: 20, 0, 10, 10\nfx04\nbounds: 30, 0, 10, 10\n";

// Builds the sections of a document with one slot whose attachment has four frames: start 1 and
// two digits give the names fx01 to fx04. The single key sits at time 0, and only its mode varies.
// The attachment text is spliced in ahead of "sequence", so it must be a non-empty field list
// without a trailing comma.
std::string FramesRig(const std::string& mode, const char* attachment = R"("width": 10, "height": 10)") {
    return R"("bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "fx"}],
        "skins": [{"name": "default", "attachments": {"s": {"fx": {)" +
           std::string(attachment) + R"(, "sequence": {"count": 4, "start": 1, "digits": 2}}}}}],
        "animations": {"play": {"attachments": {"default": {"s": {"fx": {"sequence": [
            {"mode": ")" +
           mode + R"(", "index": 1, "delay": 0.1}]}}}}}})";
}

struct ModeCase {
    const char* mode;
    int at0, at035; // frame index at times 0 and 0.35
};
// GoogleTest finds this overload through the parameter's namespace and prints the mode; without it
// a failure would show the raw bytes of the struct.
inline void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.mode; }

class SequenceModes : public ::testing::TestWithParam<ModeCase> {};

// Index 1, delay 0.1: at 0.35 the key has advanced i = 1 + 3 = 4 frames of 4.
TEST_P(SequenceModes, PickTheFrameWorkedOutByHand) {
    const ModeCase& k = GetParam();
    auto loaded = Read(Doc(FramesRig(k.mode)));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    const Animation& play = *loaded.data->FindAnimation("play");
    Slot& slot = *skeleton.FindSlot("s");
    // At time 0 no delay has passed, so the forward modes show index 1 itself. The reversed modes
    // count from the last frame: 3 - 1 = 2.
    play.Apply(skeleton, -1, 0, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    EXPECT_EQ(slot.sequenceIndex, k.at0);
    play.Apply(skeleton, 0, 0.35f, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
    EXPECT_EQ(slot.sequenceIndex, k.at035);
}

// At 0.35 loop wraps 4 to 0, once stops at the last frame 3, and pingpong turns at 3 and comes
// back to 2. Reversed, once stops at 0, loop goes 2, 1, 0 and wraps to 3, and pingpong goes 2, 1,
// 0 and back to 1.
INSTANTIATE_TEST_SUITE_P(Modes, SequenceModes,
                         ::testing::Values(ModeCase{"hold", 1, 1}, ModeCase{"loop", 1, 0}, ModeCase{"once", 1, 3},
                                           ModeCase{"pingpong", 1, 2}, ModeCase{"onceReverse", 2, 0},
                                           ModeCase{"loopReverse", 2, 3}, ModeCase{"pingpongReverse", 2, 1}),
                         [](const auto& info) { return std::string(info.param.mode); });

// The frame decides the region, so the corners' texture coordinates move along the page; an
// attachment change goes back to the setup frame.
TEST(Sequence, AdvancingFramesMoveTheRegionAndItsUVs) {
    auto atlas = Atlas::FromText(kFramesAtlas, "", nullptr, "fx.atlas");
    ASSERT_TRUE(atlas);
    // Regions and meshes are checked with the same steps. The first coordinate pair of both lies
    // on the left edge of the frame, so one u check serves the two.
    for (const char* attachment : {R"("width": 10, "height": 10)",
                                   R"("type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                                      "vertices": [0, 0, 10, 0, 10, 10])"}) {
        SCOPED_TRACE(attachment);
        auto loaded = rigtest::ReadWithAtlas(Doc(FramesRig("loop", attachment)), *atlas);
        ASSERT_TRUE(loaded.data) << loaded.error;
        Skeleton skeleton(*loaded.data);
        Slot& slot = *skeleton.FindSlot("s");
        const Animation& play = *loaded.data->FindAnimation("play");
        // Reads the slot's attachment afresh on each call, so the lambda still works after the
        // slot is cleared and refilled. The slot must hold an attachment when it is called.
        auto region = [&]() -> const AtlasRegion* {
            Attachment* a = slot.GetAttachment();
            return a->GetType() == AttachmentType::Region ? static_cast<RegionAttachment*>(a)->GetRegion(slot)
                                                          : static_cast<MeshAttachment*>(a)->GetRegion(slot);
        };
        auto firstU = [&]() {
            Attachment* a = slot.GetAttachment();
            return a->GetType() == AttachmentType::Region ? static_cast<RegionAttachment*>(a)->GetUVs(slot)[0]
                                                          : static_cast<MeshAttachment*>(a)->GetUVs(slot)[0];
        };
        EXPECT_EQ(region()->name, "fx01"); // the setup frame
        EXPECT_FLOAT_EQ(firstU(), 0);
        // One delay has passed at 0.15, so the frame is 1 + 1 = 2. Counted from 0 that is fx03,
        // which starts at pixel 20 of 64.
        play.Apply(skeleton, -1, 0.15f, false, nullptr, 1, MixBlend::Setup, MixDirection::In);
        EXPECT_EQ(region()->name, "fx03");
        EXPECT_FLOAT_EQ(firstU(), 20 / 64.0f);
        // Emptying the slot first makes the setup pose a real change of attachment. That resets
        // the index to -1, which stands for the setup frame rather than for a frame number.
        slot.SetAttachment(nullptr);
        slot.SetToSetupPose();
        EXPECT_EQ(slot.sequenceIndex, -1);
        EXPECT_EQ(region()->name, "fx01");
    }
}

TEST(Sequence, MissingFrameRegionRefusesTheFile) {
    // Only the first frame exists in this atlas, so fx02 is the first name that cannot be resolved
    // and the one the message must carry.
    auto atlas = Atlas::FromText("fx.png\nsize: 64, 16\nfx01\nbounds: 0, 0, 10, 10\n", "", nullptr, "fx.atlas");
    auto loaded = rigtest::ReadWithAtlas(Doc(FramesRig("loop")), *atlas, "frames.json");
    EXPECT_EQ(loaded.data, nullptr);
    EXPECT_NE(loaded.error.find("frames.json"), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("'fx02'"), std::string::npos) << loaded.error;
}

} // namespace
