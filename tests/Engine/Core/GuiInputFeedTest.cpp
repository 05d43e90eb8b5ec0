/*
 * Checks that the state gathered by the window and Input reaches the GUI library's IO record.
 * Window messages go into the window procedure, Input turns them into the state of one frame, and
 * FeedGuiInput copies that state over; the fixture repeats this path by hand. The harness is
 * started first, because the feed writes into a live GUI context.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include "Core/KTZFrc.h"
#include "Core/KTZInput.h"
#include "Core/KTZWindow.h"
#include "common/EngineHarness.h"

using namespace KTZ;

namespace {
struct GuiFeedFixture : ::testing::Test {
    KTZTest::EngineHarness harness;
    void SetUp() override { ASSERT_TRUE(harness.Start()); }
    // Emptying the character queue just before the feed makes Typed return the characters of this
    // call alone. Keys stay down from one call to the next until a WM_KEYUP, and an empty list
    // still runs one update and one feed.
    void Press(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) GetSystem<Window>()->WindowProc({WM_KEYDOWN, c, 0, {}});
        GetSystem<Input>()->Update();
        ImGui::GetIO().InputQueueCharacters.resize(0);
        FeedGuiInput();
    }
    std::string Typed() const {
        std::string s;
        for (ImWchar c : ImGui::GetIO().InputQueueCharacters) s += char(c);
        return s;
    }
};
} // namespace

using GuiInputFeedTest = GuiFeedFixture;

TEST_F(GuiInputFeedTest, KeysGoDownAndTypeTheirCharacters) {
    Press({'H', 'I', 107});
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_TRUE(io.KeysDown['H']);
    EXPECT_TRUE(io.KeysDown[107]);
    EXPECT_FALSE(io.KeysDown['J']);
    EXPECT_EQ(Typed(), "hi+");
    EXPECT_FALSE(io.KeyShift);

    Press({16, 'J'}); // Shift held: upper case, and only keys that went down this frame type
    // Shift's own code, 16, is queued as a character too, and it comes before J.
    EXPECT_EQ(Typed(), std::string("\x10J", 2));
    EXPECT_TRUE(io.KeyShift);

    harness.platform.SetCapsLock(true);
    // With Shift released, the capital K can come from Caps Lock alone.
    GetSystem<Window>()->WindowProc({WM_KEYUP, 16, 0, {}});
    Press({'K'});
    EXPECT_EQ(Typed(), "K");
}

TEST_F(GuiInputFeedTest, MouseSizeAndTimeReachTheGui) {
    harness.platform.SetCursor(100, 50);
    GetSystem<Window>()->WindowProc({WM_LBUTTONDOWN, 0, 0, {}});
    GetSystem<Window>()->WindowProc({WM_MBUTTONDOWN, 0, 0, {}});
    GetSystem<Window>()->WindowProc({WM_MOUSEWHEEL, MakeWheelParam(-240), 0, {}});
    GetSystem<FRC>()->deltaTime = 0.02;
    Press({});
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_FLOAT_EQ(io.MousePos.x, 100.0f); // client coordinates, not centred
    EXPECT_FLOAT_EQ(io.MousePos.y, 50.0f);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FALSE(io.MouseDown[2]); // the middle button is not passed
    // One wheel step is 120, so -240 gives -2.
    EXPECT_FLOAT_EQ(io.MouseWheel, -2.0f);
    EXPECT_FLOAT_EQ(io.DeltaTime, 0.02f);
    EXPECT_FLOAT_EQ(io.DisplaySize.x, 1920.0f);
    EXPECT_FLOAT_EQ(io.DisplaySize.y, 1080.0f);

    // One coordinate outside is enough: y is still valid, yet both are fed as -1.
    harness.platform.SetCursor(-5, 50);
    Press({});
    EXPECT_FLOAT_EQ(io.MousePos.x, -1.0f);
    EXPECT_FLOAT_EQ(io.MousePos.y, -1.0f);
}

TEST_F(GuiInputFeedTest, FramesRunTheGuiWithoutARenderer) {
    Press({'A'});
    EXPECT_TRUE(harness.Frames(3)); // NewFrame and Render succeed on the headless platform
    // The feed in Press starts no GUI frame, so the count is 3 and not 4.
    EXPECT_EQ(ImGui::GetFrameCount(), 3);
}
