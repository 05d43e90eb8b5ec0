/*
 * Drives the window system against the harness's platform, which records the rectangle, style and
 * number of windows asked for and can be told its display size or to fail. Some tests call Create
 * and SetFullscreen and compare the window's own fields with what the platform was given. Others
 * hand messages straight to WindowProc, without creating a window, and look at the effect on the
 * size, the dropped files or the message queue.
 */
#include <gtest/gtest.h>

#include "Core/KTZMainEngine.h"
#include "Core/KTZWindow.h"
#include "Resources/KTZResourceManager.h"
#include "common/EngineHarness.h"

using namespace KTZ;

namespace {
struct WindowFixture : ::testing::Test {
    KTZTest::EngineHarness harness;
    // Members are initialised in the order they are declared, so the harness is in place before
    // the window system is fetched. Keep this one second.
    Window* window = GetSystem<Window>();
};
} // namespace

using WindowTest = WindowFixture;

TEST_F(WindowTest, CreatesTheCaptionedWindowWithA1080pClientArea) {
    ASSERT_TRUE(window->Create());
    EXPECT_TRUE(window->open);
    EXPECT_EQ(window->posX, 10);
    EXPECT_EQ(window->posY, 10);
    EXPECT_EQ(window->width, 1920);
    EXPECT_EQ(window->height, 1080);
    EXPECT_EQ(window->style, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(harness.platform.LastWindowRect().width, 1920);
    EXPECT_EQ(harness.platform.LastWindowRect().height, 1080);
}

TEST_F(WindowTest, FullscreenCoversTheDisplayAndWindowedRestoresThePlacement) {
    harness.platform.SetDisplay({0, 0, 2560, 1440});
    ASSERT_TRUE(window->Create());
    window->SetFullscreen(true);
    EXPECT_TRUE(window->fullscreen);
    EXPECT_EQ(window->style, WS_POPUP);
    EXPECT_EQ(harness.platform.LastWindowRect().width, 2560);
    EXPECT_EQ(harness.platform.LastStyle(), WS_POPUP);

    // The 3 is a marker: a repeated switch to fullscreen that reached the platform would put 2560
    // back.
    harness.platform.SetWindowRect(1, 2, 3, 4, 0); // anything the second call would overwrite
    window->SetFullscreen(true);
    EXPECT_EQ(harness.platform.LastWindowRect().width, 3); // nothing happened

    window->SetFullscreen(false);
    // The platform's last rectangle was the marker, so the old placement must come from what the
    // window itself remembered.
    DisplayRect placed = harness.platform.LastWindowRect();
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    EXPECT_EQ(placed.width, 1920);
    EXPECT_EQ(placed.height, 1080);
    EXPECT_EQ(window->style, WS_OVERLAPPEDWINDOW);
}

TEST_F(WindowTest, FullscreenChosenBeforeCreationOpensAPopupOverTheDisplay) {
    harness.platform.SetDisplay({0, 0, 1366, 768});
    // With no window yet, the call can only note the choice; Create then picks the style and size
    // from it.
    window->SetFullscreen(true);
    EXPECT_EQ(harness.platform.WindowsCreated(), 0);
    ASSERT_TRUE(window->Create());
    EXPECT_EQ(harness.platform.LastStyle(), WS_POPUP);
    EXPECT_EQ(harness.platform.LastWindowRect().width, 1366);
    EXPECT_EQ(harness.platform.LastWindowRect().height, 768);
}

TEST_F(WindowTest, SizeMessageUpdatesTheClientSize) {
    window->WindowProc({WM_SIZE, 0, MakeSizeParam(1600, 900), {}});
    EXPECT_EQ(window->width, 1600);
    EXPECT_EQ(window->height, 900);
    EXPECT_EQ(window->outerWidth, 1600);
}

TEST_F(WindowTest, ADropHandsOneListInDropOrder) {
    // Longer than the limit on purpose: 700 characters come in and 511 are kept, and the entry is
    // shortened, not dropped.
    std::string longPath(700, 'x');
    window->WindowProc({WM_DROPFILES, 0, 0, {"b.png", "a.png", longPath}});
    const auto& dropped = GetSystem<ResourceManager>()->droppedFiles;
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0], "b.png");
    EXPECT_EQ(dropped[1], "a.png");
    EXPECT_EQ(dropped[2].size(), 511u); // as far as a path is read
}

TEST_F(WindowTest, DestroyPostsTheQuitMessage) {
    window->WindowProc({WM_DESTROY, 0, 0, {}});
    std::vector<PlatformMessage> waiting;
    // The quit request travels through the queue, so it shows up only when the messages are
    // polled.
    harness.platform.PollMessages(waiting);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].message, WM_QUIT);
}

TEST_F(WindowTest, FailedCreationClosesTheWindowAndStartUpFails) {
    // This has to be set before Start, since the window is created during start-up.
    harness.platform.FailWindowCreation(true);
    EXPECT_FALSE(harness.Start());
    EXPECT_FALSE(window->open);
}
