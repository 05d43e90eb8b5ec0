// The player's movement at 60 frames per second with scripted keys and pad: walking in every
// direction, the dash and its cooldown, the block and its stamina, the water shot, the walk-in, the
// animation choice and the four states' transitions.
#include <chrono>
#include <cmath>
#include <thread>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Core/KTZSpace.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/PlayerTestFixture.h"
#include "Platform/KTZKeyCodes.h"

namespace KTZTest {

using namespace KTZ;

std::string PlayerFixture::Animation() const {
    auto* anim = player->GetComp<SkeletonAnimComp>();
    return anim ? anim->GetCurrentAnimationName() : "";
}

namespace {

constexpr float kDiag = 6.0f * 0.70710678f;

class PlayerMovementTest : public PlayerFixture {};

TEST_F(PlayerMovementTest, StartsIdleFacingDownWithEveryStateAndTheSkeleton) {
    Start();
    Frames(1);
    EXPECT_EQ(StateName(), "PlayerIdleState");
    for (const char* s :
         {"PlayerIdleState", "PlayerVerticalUpState", "PlayerVerticalDownState", "PlayerHorizontalState"})
        EXPECT_NE(machine->GetState(s), nullptr) << s;
    EXPECT_EQ(Animation(), "Idle/Idle_down_nobaston") << startReports; // no staff yet
    EXPECT_TRUE(startReports.find("PlayerRig") == std::string::npos) << startReports;
}

// Walking speed per frame in every direction, by keys and by stick, measured over one second of
// steady walking after the state has switched.
TEST_F(PlayerMovementTest, WalksSixUnitsPerFrameAndFourPointTwoOnEachAxisDiagonally) {
    struct Case {
        const char* what;
        std::vector<uint8_t> keys;
        int16_t stickX, stickY;
        float dx, dy; // per frame
        const char* state;
    };
    const Case cases[] = {
        {"D", {'D'}, 0, 0, 6.0f, 0.0f, "PlayerHorizontalState"},
        {"A", {'A'}, 0, 0, -6.0f, 0.0f, "PlayerHorizontalState"},
        {"W", {'W'}, 0, 0, 0.0f, 6.0f, "PlayerVerticalUpState"},
        {"S", {'S'}, 0, 0, 0.0f, -6.0f, "PlayerVerticalDownState"},
        {"D+W", {'D', 'W'}, 0, 0, kDiag, kDiag, "PlayerHorizontalState"},
        {"A+S", {'A', 'S'}, 0, 0, -kDiag, -kDiag, "PlayerHorizontalState"},
        {"stick right", {}, 32767, 0, 6.0f, 0.0f, "PlayerHorizontalState"},
        {"stick left", {}, -32767, 0, -6.0f, 0.0f, "PlayerHorizontalState"},
        {"stick up", {}, 0, 32767, 0.0f, 6.0f, "PlayerVerticalUpState"},
        {"stick down", {}, 0, -32767, 0.0f, -6.0f, "PlayerVerticalDownState"},
        {"stick up-right", {}, 23170, 23170, kDiag, kDiag, "PlayerHorizontalState"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseAll();
        if (c.stickX || c.stickY) Pad(c.stickX, c.stickY);
        for (uint8_t k : c.keys) Hold(k);
        Frames(5);
        EXPECT_EQ(StateName(), c.state);
        const KTVec3 from = Position();
        Frames(60);
        EXPECT_NEAR(Position().x - from.x, 60 * c.dx, 0.01f);
        EXPECT_NEAR(Position().y - from.y, 60 * c.dy, 0.01f);
    }
}

TEST_F(PlayerMovementTest, FacingLeftMirrorsTheSkeletonAndReleasingGoesIdle) {
    Start();
    const float scaleX = transform->local.scale.x;
    Hold('A');
    Frames(3);
    EXPECT_EQ(transform->local.scale.x, -std::fabs(scaleX));
    Release('A');
    Frames(3);
    EXPECT_EQ(StateName(), "PlayerIdleState");
    EXPECT_EQ(Animation(), "Idle/Idle_side_nobaston");
    const float x = Position().x;
    Frames(10);
    EXPECT_EQ(Position().x, x);
}

// Holding W and then D: the up walk turns sideways only on the frame D goes down.
TEST_F(PlayerMovementTest, VerticalWalkTurnsSidewaysOnlyOnAFreshPress) {
    Start();
    Hold('W');
    Frames(3);
    ASSERT_EQ(StateName(), "PlayerVerticalUpState");
    Hold('D');
    Frames(2);
    EXPECT_EQ(StateName(), "PlayerHorizontalState");

    // A stick half pushed sideways (0.6) keeps the vertical walk; a clear push (beyond 0.8) turns.
    Release('D');
    Release('W');
    Frames(3);
    Pad(0, -32767);
    Frames(3);
    ASSERT_EQ(StateName(), "PlayerVerticalDownState");
    Pad(int16_t(0.65 * 32767), -32767);
    Frames(3);
    EXPECT_EQ(StateName(), "PlayerVerticalDownState");
    Pad(32767, -9000);
    Frames(3);
    EXPECT_EQ(StateName(), "PlayerHorizontalState");
}

// A dash is 0.3 s of frames (18 at 60 per second), each moving 10 on top of the walk, and the next
// one is refused until 3 s after the dash's last frame.
TEST_F(PlayerMovementTest, DashMovesTenPerFrameForEighteenFramesThenCoolsDownThreeSeconds) {
    Start();
    Hold('D');
    Frames(5);
    float x = Position().x;
    Tap('Q');
    int dashFrames = 1;
    while (movement->dashing && dashFrames < 100) {
        Frames(1);
        ++dashFrames;
    }
    EXPECT_EQ(dashFrames, 18);
    EXPECT_NEAR(Position().x - x, 18 * (6.0f + 10.0f), 0.01f);

    // Pressed again 1 s later: nothing.
    Frames(60);
    Tap('Q');
    EXPECT_FALSE(movement->dashing);
    // 3 s after the dash's last frame: it goes.
    Frames(int(std::ceil((3.0f - movement->dashTimer) / FrameTime())) + 1);
    x = Position().x;
    Tap('Q');
    EXPECT_TRUE(movement->dashing);
    EXPECT_NEAR(Position().x - x, 16.0f, 0.01f);
    // The pad's right shoulder dashes too.
    Frames(200);
    Pad(32767, 0, kPadRightShoulder);
    Frames(1);
    EXPECT_TRUE(movement->dashing);
}

TEST_F(PlayerMovementTest, DashFromIdleDoesNothing) {
    Start();
    Tap('Q');
    Frames(20);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 0.0f);
}

// Ctrl or the pad's B from full stamina: 3 per frame for about 3.3 s, then no block until stamina
// is back at 3.0 (3 s later), then blocking again.
TEST_F(PlayerMovementTest, BlockSlowsToThreeUntilStaminaRunsOutThenRecoversAtBlockMin) {
    Start();
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad B" : "Ctrl");
        ReleaseAll();
        while (movement->stamina < movement->blockFull) Frames(1);
        Hold('D');
        Frames(5);
        auto press = [&] { pad ? Pad(0, 0, kPadB) : Hold(kKeyCtrl); };
        Hold('D');
        press();
        Frames(1);
        ASSERT_TRUE(movement->blocking);
        float x = Position().x;
        Frames(10);
        EXPECT_NEAR(Position().x - x, 30.0f, 0.01f);

        int blockFrames = 11;
        while (movement->blocking && blockFrames < 1000) {
            Frames(1);
            ++blockFrames;
        }
        EXPECT_NEAR(blockFrames * FrameTime(), 5.0f / 1.5f, 3 * FrameTime());
        EXPECT_FALSE(movement->blockAvailable);
        // Still holding the block: walking at full speed while stamina climbs back.
        x = Position().x;
        Frames(10);
        EXPECT_NEAR(Position().x - x, 60.0f, 0.01f);
        int waitFrames = 10;
        while (!movement->blocking && waitFrames < 1000) {
            Frames(1);
            ++waitFrames;
        }
        EXPECT_NEAR(waitFrames * FrameTime(), 3.0f, 3 * FrameTime());
        // And it holds from there on, without flickering.
        int steady = 0;
        for (; steady < 30 && movement->blocking; ++steady) Frames(1);
        EXPECT_EQ(steady, 30);
    }
}

TEST_F(PlayerMovementTest, ReleasingCtrlBelowBlockMinRefusesTheBlockUntilStaminaIsBack) {
    Start();
    Hold(kKeyCtrl);
    while (movement->stamina > 2.0f) Frames(1);
    Release(kKeyCtrl);
    Frames(1);
    EXPECT_TRUE(movement->exhausted);
    Hold(kKeyCtrl);
    Frames(5);
    EXPECT_FALSE(movement->blocking);
    while (movement->stamina < 3.0f) Frames(1);
    Frames(1);
    EXPECT_TRUE(movement->blocking);
}

TEST_F(PlayerMovementTest, BlockShowsTheBubbleAndHidesItAfter) {
    Start();
    GameObject* bubble = player->FindChildByName("vfxBlock");
    ASSERT_NE(bubble, nullptr);
    auto* anim = bubble->GetComp<SkeletonAnimComp>();
    Hold(kKeyCtrl);
    Frames(2);
    EXPECT_EQ(anim->GetCurrentAnimationName(), "Block_Bubble");
    EXPECT_FALSE(movement->blockBubbleRenderable->hide);
    Release(kKeyCtrl);
    Frames(2);
    EXPECT_EQ(anim->GetCurrentAnimationName(), "Block_Bubble_Explosion");
    EXPECT_TRUE(movement->blockBubbleRenderable->hide);
}

// The shot needs "water_attack"; shots are at least 5 s apart; it starts 30 units ahead, turned
// the way the player faces.
TEST_F(PlayerMovementTest, WaterShotNeedsTheItemAndCoolsDownFiveSeconds) {
    Start();
    auto bullets = [] {
        std::vector<GameObject*> found;
        GetSystem<Scene>()->FindObjectsByName("bullet", found);
        return found;
    };
    Tap('F');
    Frames(1);
    EXPECT_TRUE(bullets().empty());

    movement->items["water_attack"] = 1;
    Tap('F');
    ASSERT_EQ(bullets().size(), 1u);
    const uint64_t first = bullets().front()->Serial();
    Frames(60);
    Tap('F');
    EXPECT_EQ(bullets().size(), 1u);
    // Once the cooldown is over, pad Y fires the next (the first shot is gone by then: 5 s).
    Frames(int(std::ceil(5.0f / FrameTime())) - 60);
    Pad(0, 0, kPadY);
    Frames(1);
    ASSERT_FALSE(bullets().empty());
    EXPECT_NE(bullets().back()->Serial(), first);
    EXPECT_LT(movement->shootTimer, 2 * FrameTime());
}

TEST_F(PlayerMovementTest, WaterShotStartsAheadTurnedTheWayThePlayerFaces) {
    struct Case {
        uint8_t key;
        float dx, dy, rotation;
    };
    const Case cases[] = {
        {'D', 30, 0, float(M_PI / 2)}, {'A', -30, 0, float(M_PI / 2)}, {'W', 0, 30, 0.0f}, {'S', 0, -30, float(M_PI)}};
    Start();
    movement->items["water_attack"] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ReleaseAll();
        movement->shootTimer = movement->shootCooldown;
        std::vector<GameObject*> old;
        GetSystem<Scene>()->FindObjectsByName("bullet", old);
        for (GameObject* b : old) b->name = "old bullet";
        Hold(c.key);
        Frames(3);
        Hold('F');
        Frames(1);
        GameObject* bullet = player->space->FindObjectByName("bullet");
        ASSERT_NE(bullet, nullptr);
        auto* t = bullet->GetComp<TransformComp>();
        // In the frame of the shot the player walked on 6 and the shot flew its first 5.
        const KTVec3 at = Position();
        EXPECT_NEAR(t->local.position.x, at.x + (c.dx / 30) * (30 - 6 + 5), 0.01f);
        EXPECT_NEAR(t->local.position.y, at.y + (c.dy / 30) * (30 - 6 + 5), 0.01f);
        EXPECT_NEAR(t->local.rotationZ, c.rotation, 1e-5f);
        EXPECT_EQ(t->local.scale.x, 50.0f);
        EXPECT_EQ(bullet->tag, kTagPlayer);
        auto* shot = bullet->GetComp<Game::BulletComp>();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->direction.x, c.dx / 30);
        EXPECT_EQ(shot->direction.y, c.dy / 30);
        EXPECT_EQ(shot->damage, 10.0f);
        // It flies 5 units a frame and is gone after 5 seconds.
        const KTVec3 from = t->local.position;
        Release('F');
        Frames(10);
        EXPECT_NEAR(t->local.position.x - from.x, 50 * c.dx / 30, 0.01f);
        EXPECT_NEAR(t->local.position.y - from.y, 50 * c.dy / 30, 0.01f);
        Frames(int(std::ceil(5.0 / FrameTime())) + 2);
        EXPECT_EQ(player->space->FindObjectByName("bullet"), nullptr);
    }
}

// The walk-in after entering by a spawn point of type up: starts 100 above, walks down through
// the spawn point and stops 485 below it, controls ignored meanwhile.
TEST_F(PlayerMovementTest, WalkInGoesThroughTheSpawnPointAndStops485Past) {
    struct Case {
        const char* type;
        float sx, sy; // start offset from the spawn point
    };
    const Case cases[] = {{"Up", 0, 100}, {"Down", 0, -100}, {"Left", -100, 0}, {"Right", 100, 0}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ReleaseAll();
        const KTVec3 spawn(300.0f, 200.0f, 0.0f);
        // What the scene change hands the restored player.
        movement->walkInStart = KTVec3(spawn.x + c.sx, spawn.y + c.sy, 0.0f);
        movement->walkInTarget = spawn;
        transform->local.position = movement->walkInStart;
        transform->world.position = movement->walkInStart;
        movement->spawning = true;
        Hold('W'); // ignored while walking in
        int frames = 0;
        while (movement->spawning && frames < 1000) {
            Frames(1);
            ++frames;
        }
        Release('W');
        const float dx = Position().x - spawn.x, dy = Position().y - spawn.y;
        // It stops on the first frame that finds it more than 485 past (it measures where it stood
        // at the start of the frame): 585 units and up to two steps more, at 6 per frame.
        EXPECT_GT(std::sqrt(dx * dx + dy * dy), 485.0f);
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), 497.0f);
        EXPECT_NEAR(dx * c.sx + dy * c.sy, -std::sqrt(dx * dx + dy * dy) * 100.0f, 1.0f)
            << "walked away from the start";
        if (c.sx > 0) {
            EXPECT_LT(transform->local.scale.x, 0.0f) << "walking left faces left";
        }
    }
}

TEST_F(PlayerMovementTest, LockedPlayerIgnoresTheControlsAndStaysIdle) {
    Start();
    Hold('D');
    Frames(3);
    movement->locked = true;
    Frames(3);
    EXPECT_EQ(StateName(), "PlayerIdleState");
    const KTVec3 at = Position();
    Hold('W');
    Tap('Q');
    Frames(30);
    EXPECT_EQ(Position().x, at.x);
    EXPECT_EQ(Position().y, at.y);
}

// The animation by state, staff, block and dash.
TEST_F(PlayerMovementTest, AnimationFollowsStateStaffBlockAndDash) {
    Start();
    Hold('S');
    Frames(3);
    EXPECT_EQ(Animation(), "No_Baston/Walk_front_nobaston");
    movement->items["baston"] = 1;
    Frames(1);
    EXPECT_EQ(Animation(), "Walk/Walk_front");
    Hold(kKeyCtrl);
    Frames(2);
    EXPECT_EQ(Animation(), "Block/Block_down");
    Release(kKeyCtrl);
    Frames(2);
    Tap('Q');
    Frames(1);
    EXPECT_EQ(Animation(), "Dash/Dash_Down");
    Frames(30);
    EXPECT_EQ(Animation(), "Walk/Walk_front");
    Release('S');
    Hold('D');
    Frames(3);
    EXPECT_EQ(Animation(), "Walk/Walk_side");
    Release('D');
    Frames(3);
    EXPECT_EQ(Animation(), "Idle/Idle_side");
}

TEST_F(PlayerMovementTest, TuningWithoutDashCooldownKeepsEveryDefault) {
    json player = PlayerPrefab();
    for (json& comp : player["components"])
        if (comp["_type"] == "PlayerMovement") comp = {{"_type", "PlayerMovement"}, {"speed", 9.0}, {"dashspeed", 1.0}};
    StartWith(player);
    EXPECT_EQ(movement->speed, 6.0f);
    EXPECT_EQ(movement->dashSpeed, 10.0f);
}

// Progress goes to the save files and comes back in the next player.
TEST_F(PlayerMovementTest, SavesRoundTripItemsObjectsQuestSceneAndSpawn) {
    Start();
    movement->items = {{"baston", 1}, {"water_attack", 1}};
    movement->savedObjects = {{"Enemy 3", 1}};
    movement->questData = "DAR_GEMA";
    movement->savedScene = "map-01";
    movement->savedSpawnId = 3;
    movement->cinematicEnded = true;
    json written;
    movement->ToJson(written);

    Game::PlayerMovement next;
    next.FromJson(written);
    EXPECT_EQ(next.items, movement->items);
    EXPECT_EQ(next.savedObjects, movement->savedObjects);
    EXPECT_EQ(next.questData, "DAR_GEMA");
    EXPECT_EQ(next.savedScene, "map-01");
    EXPECT_EQ(next.savedSpawnId, 3);
    EXPECT_TRUE(next.cinematicEnded);
    EXPECT_EQ(written["bulletdamage"], 10);
    EXPECT_TRUE(written["bulletdamage"].is_number_integer());
}

// Touching an exit records where it leads and changes scene there.
TEST_F(PlayerMovementTest, TouchingAnExitRecordsTheSceneAndSpawnPoint) {
    json exit =
        ObjectJson("Exit", json::array({{{"_type", "TransformComp"},
                                         {"local", {{"position", {0.0, -150.0, 0.0}}, {"scale", {200.0, 60.0}}}}},
                                        {{"_type", "Collider"},
                                         {"Owner", "Exit"},
                                         {"RigidBody", "null"},
                                         {"ColliderType", 8},
                                         {"Static", true},
                                         {"Ghost", true},
                                         {"local", {{"scale", {1.0, 1.0}}}}},
                                        {{"_type", "SceneHandler"},
                                         {"ChangesWithTime", false},
                                         {"TimeToChange", 0.0},
                                         {"TimeToFade", 0.0},
                                         {"ChangeToScene", "map-01"},
                                         {"SpawnPointID", 2}}}));
    StartWith(PlayerPrefab(), json::array({exit}));
    Hold('S');
    for (int i = 0; i < 60 && GetSystem<Scene>()->name != "map-01"; ++i) Frames(1);
    EXPECT_EQ(GetSystem<Scene>()->name, "map-01");
    Game::PlayerData saved;
    Game::LoadPlayerData(saved);
    EXPECT_EQ(saved.savedScene, "map-01");
    EXPECT_EQ(saved.savedSpawnId, 2);
}

} // namespace
} // namespace KTZTest

namespace KTZTest {
namespace {

// Each "Step" event of the walk plays "step.mp3" once: sounds are made looping, and a step that
// kept looping would be heard for ever.
TEST_F(PlayerMovementTest, StepEventPlaysTheStepSoundOnce) {
    harness.root.Write("data/Audio/step.mp3", ReadSourceFile("data/Audio/step.mp3"));
    Start();
    auto* audio = player->GetComp<AudioSourceComp>();
    ASSERT_NE(audio, nullptr);
    AudioDevice* device = GetSystem<AudioSystem>()->system.get();
    ASSERT_NE(device, nullptr);
    Hold('D');
    AudioChannel first{};
    for (int i = 0; i < 60 && !device->IsPlaying(first); ++i) {
        Frames(1);
        first = audio->channel;
    }
    ASSERT_TRUE(device->IsPlaying(first)) << "a step was heard while walking";
    EXPECT_FALSE(audio->paused);
    Release('D');
    Frames(3);
    const AudioChannel last = audio->channel;
    // The sound lasts well under a second; then its channels are done.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    Frames(1);
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_FALSE(device->IsPlaying(last));
}

} // namespace
} // namespace KTZTest
