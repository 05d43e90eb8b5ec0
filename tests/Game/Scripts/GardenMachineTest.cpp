// The garden machine's walk: left first, turning where it passes its range and again past its
// starting place, facing the way it goes; stopped, it stands.
#include <gtest/gtest.h>

#include "Core/KTZGameObject.h"
#include "Core/KTZTransformComp.h"
#include "Game/Scripts/GardenMachine.h"
#include "common/EngineHarness.h"

namespace KTZTest {
namespace {

using namespace KTZ;

TEST(GardenMachineTest, WalksLeftThenTurnsAtBothEndsOfItsRange) {
    EngineHarness harness;
    ASSERT_TRUE(harness.Start());
    GameObject machine;
    auto* transform = machine.AddComp<TransformComp>();
    transform->local.position.x = 100.0f;
    auto* walker = machine.AddComp<Game::GardenMachine>();
    walker->FromJson(json::parse(R"({})"));
    EXPECT_FLOAT_EQ(walker->speed, 1.0f);
    walker->Initialize();
    EXPECT_FLOAT_EQ(walker->leftLimit, -550.0f);

    int frame = 0;
    while (!walker->movingRight && frame < 2000) {
        walker->Update();
        ++frame;
    }
    // Turns in the frame in which it is more than 650 units left of its start.
    EXPECT_EQ(frame, 651);
    EXPECT_FLOAT_EQ(transform->local.position.x, -551.0f);
    EXPECT_FLOAT_EQ(transform->local.scale.x, -1.0f);
    while (walker->movingRight && frame < 4000) {
        walker->Update();
        ++frame;
    }
    EXPECT_FLOAT_EQ(transform->local.position.x, 101.0f); // turns again once beyond its start
    EXPECT_FLOAT_EQ(transform->local.scale.x, 1.0f);

    walker->stopped = true;
    walker->Update();
    EXPECT_FLOAT_EQ(transform->local.position.x, 101.0f);
    json j;
    walker->ToJson(j);
    EXPECT_EQ(j, json::parse(R"({"Speed": 1.0})"));
}

} // namespace
} // namespace KTZTest
