#include <gtest/gtest.h>

#include "Core/KTZFrc.h"
#include "common/EngineHarness.h"

using namespace KTZ;

namespace {
struct FrcFixture : ::testing::Test {
    KTZTest::EngineHarness harness;
    FRC* frc = GetSystem<FRC>();
};
} // namespace

using FrcTest = FrcFixture;

TEST_F(FrcTest, MeasuredFramesAndTheLongFrameClamp) {
    struct Case {
        double frame, delta, fps;
    };
    const Case cases[] = {
        {0.05, 0.05, 20.0},
        {0.2, double(0.0166667f), 1.0 / double(0.0166667f)},
        {0.0833, 0.0833, 1.0 / 0.0833}, // just under the limit is kept
    };
    frc->frameLimit = false;
    for (const Case& c : cases) {
        frc->StartFrame();
        harness.platform.AdvanceSeconds(c.frame);
        frc->EndFrame();
        EXPECT_NEAR(frc->deltaTime, c.delta, 1e-7) << c.frame;
        EXPECT_NEAR(frc->currentFps, c.fps, 1e-3) << c.frame;
    }
    EXPECT_EQ(frc->frameCount, 3);
}

TEST_F(FrcTest, LimitedFramesAreNeverShorterThanTheTargetAndMostlySleep) {
    frc->Initialize();
    frc->frameLimit = true;
    harness.platform.SetTickPerRead(0.00001); // the counter moves a little on every read
    for (int i = 0; i < 20; ++i) {
        frc->StartFrame();
        harness.platform.AdvanceSeconds(0.002); // the frame's own work
        frc->EndFrame();
        EXPECT_GE(frc->deltaTime, frc->targetFrameTime);
        EXPECT_LT(frc->deltaTime, frc->targetFrameTime + 0.0005);
    }
    // About 14.7 ms of each 16.7 ms frame is waiting: nearly all of it must be sleep, not spin.
    EXPECT_GT(harness.platform.SecondsSlept(), 20 * 0.013);
}

TEST_F(FrcTest, TimeKeepsPrecisionForLargeCounters) {
    // 1000 s into the run on a 10 MHz counter: a 1/60 s frame must still measure exactly.
    frc->frameLimit = false;
    frc->StartFrame();
    harness.platform.AdvanceSeconds(1.0 / 60.0);
    frc->EndFrame();
    EXPECT_NEAR(frc->deltaTime, 1.0 / 60.0, 1e-7);
}

TEST_F(FrcTest, ResetAndUpdate) {
    frc->targetFps = 30.0;
    frc->frameCount = 9;
    frc->Reset();
    EXPECT_EQ(frc->frameCount, 0);
    EXPECT_DOUBLE_EQ(frc->currentFps, 30.0);
    EXPECT_DOUBLE_EQ(frc->deltaTime, 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(frc->targetFrameTime, 1.0 / 30.0);

    frc->frameLimit = false;
    frc->Update(); // first call only starts a frame
    EXPECT_EQ(frc->frameCount, 1);
    harness.platform.AdvanceSeconds(0.04);
    frc->Update();
    EXPECT_EQ(frc->frameCount, 2);
    EXPECT_NEAR(frc->deltaTime, 0.04, 1e-7);
}
