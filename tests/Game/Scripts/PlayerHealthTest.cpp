// The player's melee blow, damage, invulnerability, knock-back, death and respawn, frame by frame.
#include <cmath>

#include "Animation/KTZSkeletonAnimComp.h"
#include "Core/KTZMainEngine.h"
#include "Core/KTZSpace.h"
#include "Game/Scripts/BulletComp.h"
#include "Game/Scripts/PlayerSaves.h"
#include "Game/Scripts/PlayerTestFixture.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionEvents.h"
#include "Physics/KTZRigidbodyComp.h"

namespace KTZTest {

using namespace KTZ;

namespace {

// A stand-in for the enemy script: its damage is read on the parent of its attack collider.
struct TestEnemy : public IComp {
    KTZ_RTTI(TestEnemy, IComp)
    void FromJson(const json& value) override { damage = value.value("damage", 0.0f); }
    float damage = 0.0f;
};

json Transform(float x, float y, float sx = 1.0f, float sy = 1.0f) {
    return {{"_type", "TransformComp"}, {"local", {{"position", {x, y, 0.0}}, {"scale", {sx, sy}}}}};
}
json GhostCollider() {
    return {{"_type", "Collider"},
            {"Owner", "x"},
            {"RigidBody", "null"},
            {"ColliderType", 8},
            {"Static", false},
            {"Ghost", true},
            {"local", {{"scale", {1.0, 1.0}}}}};
}
// An enemy far away whose blow (a tag-2 ghost child) deals `damage`.
json Enemy(const std::string& name, float damage, float x = 5000.0f, float y = 5000.0f, float ringRadius = 1.0f,
           const std::string& blowName = "") {
    json blow = ObjectJson(blowName.empty() ? name + " blow" : blowName,
                           json::array({Transform(0, 0, ringRadius, ringRadius), GhostCollider()}), nullptr, kTagEnemy);
    return ObjectJson(name, json::array({Transform(x, y), {{"_type", "TestEnemy"}, {"damage", damage}}}),
                      json::array({blow}));
}

class PlayerHealthTest : public PlayerFixture {
protected:
    void StartScene(json others = json::array(), json player = PlayerPrefab()) {
        StartWith(player, std::move(others), [] {
            GetSystem<Factory>()->Register<TestEnemy>();
            Game::PlayerHealth::RegisterDamageSource("TestEnemy", true,
                                                     [](IComp* c) { return static_cast<TestEnemy*>(c)->damage; });
        });
    }
    GameObject* Object(const std::string& name) { return GetSystem<Scene>()->FindObjectByName(name); }
    // The contact the collision step would deliver when `other` touches the player.
    void Touch(GameObject* other) {
        CollisionEnterEvent event;
        event.otherObject = other;
        player->SendEvent(event);
    }
};

TEST_F(PlayerHealthTest, HealthStaysWithinZeroAndTheMaximum) {
    struct Case {
        float start, amount, expected;
    };
    const Case cases[] = {{100, 30, 70}, {20, 150, 0}, {50, -80, 100}, {100, -1, 100}, {10, 10, 0}};
    StartScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " - " << c.amount);
        health->dead = false;
        health->health = c.start;
        health->TakeDamage(c.amount);
        EXPECT_EQ(health->health, c.expected);
        EXPECT_EQ(health->dead, c.expected <= 0.0f);
    }
}

// Two hits 1.5 s apart with 2 s of invulnerability: the second does nothing; a third 2.1 s after
// the first lands.
TEST_F(PlayerHealthTest, InvulnerabilityAfterAHit) {
    StartScene(json::array({Enemy("Melee", 15)}));
    Frames(150); // past the invulnerability that starts with the game
    GameObject* blow = Object("Melee blow");
    Touch(blow);
    EXPECT_EQ(health->health, 85.0f);
    Frames(90);
    Touch(blow);
    EXPECT_EQ(health->health, 85.0f);
    Frames(36);
    Touch(blow);
    EXPECT_EQ(health->health, 70.0f);
}

TEST_F(PlayerHealthTest, OnlyTagTwoGhostsHurtAndShotsDealTheirOwnDamage) {
    json shot = ObjectJson("Shot", json::array({Transform(5000, 0), GhostCollider()}), nullptr, kTagEnemy);
    json friendly = ObjectJson("Friendly", json::array({Transform(5000, 0), GhostCollider()}));
    json bare = ObjectJson("Bare", json::array({Transform(5000, 0), GhostCollider()}), nullptr, kTagEnemy);
    StartScene(json::array({shot, friendly, bare}));
    // Shots carry their damage in their script, as whoever fires them sets it.
    for (const char* name : {"Shot", "Friendly"}) {
        auto* script = Object(name)->AddComp<Game::BulletComp>();
        script->damage = 7.0f;
        script->lifeStart = 1e12;
    }
    Frames(150);
    Touch(Object("Friendly"));
    Touch(Object("Bare")); // neither a shot nor an enemy's blow: nothing, and no crash
    EXPECT_EQ(health->health, 100.0f);
    Touch(Object("Shot"));
    EXPECT_EQ(health->health, 93.0f);
}

TEST_F(PlayerHealthTest, NoDamageWhileBlockingOrDashing) {
    StartScene(json::array({Enemy("Melee", 15)}));
    Frames(150);
    Hold(kKeyCtrl);
    Frames(2);
    ASSERT_TRUE(movement->blocking);
    Touch(Object("Melee blow"));
    EXPECT_EQ(health->health, 100.0f);
    Release(kKeyCtrl);
    Hold('D');
    Frames(3);
    Tap('Q');
    ASSERT_TRUE(movement->dashing);
    Touch(Object("Melee blow"));
    EXPECT_EQ(health->health, 100.0f);
    EXPECT_EQ(player->GetComp<RigidbodyComp>()->force.x, 0.0f);
}

// A hit pushes the player away from what hit it.
TEST_F(PlayerHealthTest, HitKnocksThePlayerBackAndPlaysTheImpact) {
    StartScene(json::array({Enemy("Melee", 15, 300.0f, 0.0f)}));
    Frames(150);
    Touch(Object("Melee blow"));
    auto* body = player->GetComp<RigidbodyComp>();
    EXPECT_NEAR(body->force.x, -5.0f * 50000.0f, 1.0f);
    EXPECT_NEAR(body->force.y, 0.0f, 1.0f);
    GameObject* vfx = player->FindChildByName("vfxHit");
    EXPECT_EQ(vfx->GetComp<SkeletonAnimComp>()->GetCurrentAnimationName(), "Impact");
}

// The fire boss's ring of world radius 200: safe inside 190, hurt beyond.
TEST_F(PlayerHealthTest, FireBossRingSparesThePlayerInsideIt) {
    struct Case {
        float distance;
        bool hurt;
    };
    const Case cases[] = {{150.0f, false}, {195.0f, true}};
    StartScene(json::array({Enemy("FireBoss", 20, 150.0f, 0.0f, 200.0f, "ring near"),
                            Enemy("FireBoss", 20, 195.0f, 0.0f, 200.0f, "ring far")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Frames(150);
        health->health = 100.0f;
        Touch(Object(c.hurt ? "ring far" : "ring near"));
        EXPECT_EQ(health->health, c.hurt ? 80.0f : 100.0f);
    }
}

// A real overlap in the collision step: the enemy's blow placed on the player.
TEST_F(PlayerHealthTest, OverlappingEnemyBlowHurtsThroughTheCollisionStep) {
    StartScene(json::array({Enemy("Melee", 25, 5000.0f, 5000.0f)}));
    Frames(150);
    auto* enemy = Object("Melee")->GetComp<TransformComp>();
    enemy->local.position = KTVec3(0.0f, 0.0f, 0.0f);
    Frames(2);
    EXPECT_EQ(health->health, 75.0f);
}

// Death plays the animation of the facing, then respawns through the player's scene handler at
// full health.
TEST_F(PlayerHealthTest, DeathAnimationByFacingThenRespawnAtFullHealth) {
    struct Case {
        uint8_t key;
        const char* animation;
    };
    const Case cases[] = {
        {'D', "Death/Death_side"}, {'A', "Death/Death_side"}, {'W', "Death/Death_back"}, {'S', "Death/Death_front"}};
    StartScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        Frames(5);
        Hold(c.key);
        Frames(3);
        health->TakeDamage(500.0f);
        EXPECT_TRUE(health->dead);
        EXPECT_EQ(Animation(), c.animation);
        EXPECT_FLOAT_EQ(health->deathTimer, 1.0f);
        const KTVec3 at = Position();
        Frames(30);
        EXPECT_EQ(Position().x, at.x) << "a dead player does not move";
        EXPECT_EQ(Position().y, at.y);
        Release(c.key);
        Frames(40);
        // The respawn handler names map-00; the player there starts at full health.
        EXPECT_EQ(GetSystem<Scene>()->name, "map-00");
        Find();
        ASSERT_NE(health, nullptr);
        EXPECT_FALSE(health->dead);
        EXPECT_EQ(health->health, 100.0f);
        Game::HealthData saved;
        Game::LoadHealth(saved);
        EXPECT_EQ(saved.health, 100.0f);
    }
}

TEST_F(PlayerHealthTest, WithoutARespawnHandlerDeathRestartsTheCurrentScene) {
    json player = PlayerPrefab();
    json& comps = player["components"];
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]["_type"] == "SceneHandler") comps.erase(i--);
    StartScene(json::array(), player);
    harness.root.Write("data/Scenes/map-00.json", SceneText("map-00", json::array({player})));
    harness.Engine()->spawnPointId = 0;
    harness.Engine()->nextSceneName = "map-00";
    harness.Engine()->changeScene = true;
    Frames(1);
    harness.root.Write("data/Scenes/map-00.json", SceneText("map-00", json::array({player, Enemy("Marker", 1)})));
    Find();
    health->TakeDamage(100.0f);
    Frames(70);
    EXPECT_EQ(GetSystem<Scene>()->name, "map-00");
    EXPECT_NE(Object("Marker"), nullptr) << "the scene was loaded again";
    Find();
    EXPECT_EQ(health->health, 100.0f);
}

// The first blow keeps the collider on for 1.0 s, every later one for 0.5 s; pressing again while
// it is on does not restart it.
TEST_F(PlayerHealthTest, AttackColliderIsOnForExactlyItsWindow) {
    StartScene();
    movement->items["baston"] = 1;
    Hold('D');
    Frames(3);
    Release('D');
    Frames(2);
    Collider* collider = attack->attackCollider;
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->enabled);
    auto onFrames = [&] {
        Tap(uint8_t(kKeySpace));
        int n = 1;
        while (collider->enabled && n < 200) {
            if (n == 10)
                Tap(uint8_t(kKeySpace)), ++n;
            else
                Frames(1), ++n;
        }
        return n;
    };
    EXPECT_NEAR(onFrames() * FrameTime(), 1.0f, 1.5f * FrameTime());
    EXPECT_EQ(Animation(), "Idle/Idle_side");
    EXPECT_NEAR(onFrames() * FrameTime(), 0.5f, 1.5f * FrameTime());
    // The blow's reach sits at the side the player faced.
    auto* reach = player->children.front()->GetComp<TransformComp>();
    EXPECT_EQ(reach->local.position.x, 200.0f);
    EXPECT_EQ(reach->local.position.y, 30.0f);
}

TEST_F(PlayerHealthTest, AttackPlaysTheAnimationOfTheFacingWithTheStaff) {
    struct Case {
        uint8_t key;
        const char* animation;
        float reachX, reachY;
    };
    const Case cases[] = {
        {'D', "Attack/Attack_side", 200, 30}, {'W', "Attack/Attack_up", 0, 250}, {'S', "Attack/Attack_down", 0, -70}};
    StartScene();
    movement->items["baston"] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        ReleaseAll();
        Frames(60);
        Hold(c.key);
        Frames(3);
        Tap(uint8_t(kKeySpace));
        EXPECT_EQ(Animation(), c.animation);
        auto* reach = player->children.front()->GetComp<TransformComp>();
        EXPECT_EQ(reach->local.position.x, c.reachX);
        EXPECT_EQ(reach->local.position.y, c.reachY);
        Frames(30); // the 0.4 s blow ends and the walk comes back
        EXPECT_NE(Animation(), c.animation);
    }
}

// A player whose first child is not "attakCol" is reported once and simply cannot strike.
TEST_F(PlayerHealthTest, PlayerWithoutAttackColliderIsReportedOnceAndCannotStrike) {
    json bare = PlayerPrefab();
    bare["name"] = "childless";
    bare["children"] = nullptr;
    json swapped = PlayerPrefab();
    swapped["name"] = "swapped";
    std::swap(swapped["children"][0], swapped["children"][1]);
    StartScene(json::array({bare, swapped}));
    for (const char* name : {"childless", "swapped"}) {
        SCOPED_TRACE(name);
        auto* broken = Object(name)->GetComp<Game::PlayerAttack>();
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->attackCollider, nullptr);
        int reports = 0;
        for (size_t at = startReports.find(std::string("\"") + name + "\" has no attack collider");
             at != std::string::npos;
             at = startReports.find(std::string("\"") + name + "\" has no attack collider", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1) << startReports;
    }
    EXPECT_EQ(startReports.find("\"pimlet\" has no attack"), std::string::npos) << startReports;
    Hold('D');
    Frames(3);
    Tap(uint8_t(kKeySpace));
    Frames(5);
    EXPECT_TRUE(harness.reports.reports.empty()) << harness.reports.All();
}

} // namespace
} // namespace KTZTest
