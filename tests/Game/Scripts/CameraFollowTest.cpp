// The camera on the player: held inside its margins, cut to whole units, shaken on request and
// back on the player when the shake ends; and the fade, which covers the screen before the scene
// handler lets the scene go.
#include "Game/Scripts/MenuFixture.h"

#include "Core/KTZFrc.h"
#include "Game/Scripts/CameraFollow.h"
#include "Game/Scripts/Fade.h"
#include "Game/Scripts/SceneHandler.h"
#include "Graphics/Components/KTZRenderable.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// In these nested braces a list of pairs that each begin with a string becomes a JSON object,
// while a list of numbers such as the position becomes an array.
json At(float x, float y) {
    return {{"_type", "TransformComp"},
            {"local", {{"position", {x, y, 0.0}}, {"scale", {1.0, 1.0}}, {"rotationZ", 0.0}}}};
}
// The resources are named with the text "null", not with JSON null. The colour is black with alpha
// 1, so the sprite starts opaque.
json Sprite() {
    return {{"_type", "Renderable"},
            {"model", "null"},
            {"texture", "null"},
            {"shader", "null"},
            {"textureatlas", "null"},
            {"atlasregion", "null"},
            {"modulationColor", {0, 0, 0, 1}}};
}

class CameraFollowTest : public MenuFixture {
protected:
    // Loads a level with a camera and a player. The horizontal margin lets the camera go from -100
    // to 100; the vertical margin of 0 to 0 pins its y at 0.
    void Start(float playerX, float playerY) {
        json camera = ObjectJson(
            "FollowCamera",
            json::array({At(0.0f, 0.0f),
                         {{"_type", "Camera"}, {"viewportClear", false}, {"drawOrder", 0}},
                         {{"_type", "CameraFollow"}, {"Horizontal margin", {-100, 100}}, {"Vertical margin", {0, 0}}}}),
            nullptr, 3);
        json player = ObjectJson("pimlet", json::array({At(playerX, playerY)}), nullptr, 1);
        StartIn(LevelScene("Level", json::array({camera, player})));
        // Both pointers lead into the scene just loaded and are good only as long as it stays.
        follow = Find("FollowCamera")->GetComp<Game::CameraFollow>();
        playerTransform = Find("pimlet")->GetComp<TransformComp>();
    }
    float CameraX() const { return follow->transform->local.position.x; }
    float CameraY() const { return follow->transform->local.position.y; }
    void MovePlayer(float x, float y) {
        // The local position is set, not the world one: the transform pass works out the world
        // position, and that is what the camera follows.
        playerTransform->local.position.x = x;
        playerTransform->local.position.y = y;
        harness.Frames(2); // moved by the transform pass, then followed
    }

    // Null until Start or the test itself finds the camera; CameraX and CameraY read through it
    // unchecked.
    Game::CameraFollow* follow = nullptr;
    TransformComp* playerTransform = nullptr;
};

TEST_F(CameraFollowTest, TheCameraStaysOnThePlayerInsideTheMarginsInWholeUnits) {
    Start(0.0f, 0.0f);
    struct Case {
        float x, y;
        float cameraX, cameraY;
    };
    // 250.7 is held at the margin, 100. 50.9 is cut to 50, and -50.9 to -50 rather than -51, so
    // the cut goes towards zero. -400 is held at -100. Y stays 0 even for 900, because of the
    // empty vertical margin.
    for (const Case& c : {Case{250.7f, 30.0f, 100.0f, 0.0f}, Case{50.9f, -20.0f, 50.0f, 0.0f},
                          Case{-50.9f, 0.0f, -50.0f, 0.0f}, Case{-400.0f, 900.0f, -100.0f, 0.0f}}) {
        MovePlayer(c.x, c.y);
        EXPECT_FLOAT_EQ(CameraX(), c.cameraX) << "player at " << c.x;
        EXPECT_FLOAT_EQ(CameraY(), c.cameraY) << "player at " << c.y;
    }
}

TEST_F(CameraFollowTest, InitializeSnapsTheCameraToThePlayer) {
    Start(70.2f, 0.0f);
    // Only the world position changes and no frame runs before Initialize, so -30 can't come from
    // ordinary following. A frame here would work out the world position again from the local
    // 70.2.
    playerTransform->world.position.x = -30.0f; // as a walk-in places him
    follow->Initialize();
    EXPECT_FLOAT_EQ(CameraX(), -30.0f);
}

TEST_F(CameraFollowTest, AShakeSwingsAroundTheFollowedPlaceAndEnds) {
    Start(50.9f, 0.0f);
    harness.Frames(1);
    // The place the shake swings around: 50.9 cut to 50. If this is off, the numbers below mean
    // nothing, hence the assert.
    ASSERT_FLOAT_EQ(CameraX(), 50.0f);
    // Swings 5 units along x and none along y.
    follow->Shake(0.2f, 5.0f, 0.0f);
    std::vector<float> xs;
    // One frame at a time, because each frame gives one position. The four make a full swing: 50,
    // 55, 50, 45.
    for (int i = 0; i < 4; ++i) {
        harness.Frames(1);
        xs.push_back(CameraX());
    }
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[0], 50.0f, 1e-3f);
    EXPECT_NEAR(xs[1], 55.0f, 1e-3f);
    EXPECT_NEAR(xs[2], 50.0f, 1e-3f);
    EXPECT_NEAR(xs[3], 45.0f, 1e-3f);
    // Moves the clock on without running frames, far enough for the shake to be over. The next
    // frames must notice that and put the camera back on exactly 50, not leave it at 45.
    harness.platform.AdvanceSeconds(0.5);
    harness.Frames(2);
    EXPECT_FALSE(follow->shaking);
    EXPECT_FLOAT_EQ(CameraX(), 50.0f);
}

TEST_F(CameraFollowTest, WithoutAPlayerItWaitsAndFindsHimLater) {
    StartIn(LevelScene(
        "Level", json::array({ObjectJson("FollowCamera",
                                         json::array({At(5.0f, 0.0f),
                                                      {{"_type", "Camera"}, {"viewportClear", false}, {"drawOrder", 0}},
                                                      {{"_type", "CameraFollow"},
                                                       {"Horizontal margin", {-100, 100}},
                                                       {"Vertical margin", {-100, 100}}}}),
                                         nullptr, 3)})));
    harness.Frames(2);
    follow = Find("FollowCamera")->GetComp<Game::CameraFollow>();
    // With nobody to follow, the camera keeps the place it was loaded with.
    EXPECT_FLOAT_EQ(CameraX(), 5.0f);
    // A player appears.
    GameObject* player = GetSystem<Factory>()->Create<GameObject>();
    // Not the name used in Start, so finding him can't depend on "pimlet".
    player->name = "late";
    player->tag = 1;
    Space* pimlet = scene()->FindSpace("Pimlet");
    // He is put into the space and given his transform before OnCreate and Initialize, so those
    // hooks find both in place.
    player->space = pimlet;
    pimlet->AddChild(player);
    player->AddComp<TransformComp>()->local.position = KTVec3(60.0f, -30.0f, 0.0f);
    player->OnCreate();
    player->Initialize();
    // One frame more than MovePlayer needs, as the camera must first find him. (60, -30) lies
    // inside both margins and is followed unchanged.
    harness.Frames(3);
    EXPECT_FLOAT_EQ(CameraX(), 60.0f);
    EXPECT_FLOAT_EQ(CameraY(), -30.0f);
}

TEST(FadeTest, FadesOutOverAHundredFramesAndStopsAtOpaqueWhenFadingIn) {
    // The systems the renderable reaches are made here and go with the test.
    struct Teardown {
        // Locals are destroyed in reverse order. Being declared first, this one runs last, after
        // the fade, the object and its renderable are gone, so nothing outlives the systems it
        // uses.
        ~Teardown() { DestroyAllSystems(); }
    } teardown;
    GameObject object;
    auto* renderable = object.AddComp<Renderable>();
    Game::Fade fade;
    // The fade isn't added to the object as a component, so its owner is set by hand; it has to be
    // there before Initialize, which reaches the renderable through it.
    fade.owner = &object;
    fade.Initialize();
    EXPECT_FLOAT_EQ(renderable->modulationColor.w, 1.0f);
    // After 99 updates the fade is still running; the hundredth ends it and brings alpha to 0.
    for (int i = 0; i < 99; ++i) fade.Update();
    EXPECT_TRUE(fade.fadingOut);
    fade.Update();
    EXPECT_FALSE(fade.fadingOut);
    EXPECT_FLOAT_EQ(renderable->modulationColor.w, 0.0f);
    fade.StartFadeIn();
    // More updates than the fade needs, so an alpha that kept growing would show as a value above
    // 1.
    for (int i = 0; i < 150; ++i) fade.Update();
    EXPECT_FLOAT_EQ(renderable->modulationColor.w, 1.0f); // never beyond opaque
    EXPECT_TRUE(fade.Covered());
    EXPECT_FALSE(fade.fadingIn);
}

TEST_F(CameraFollowTest, TheFadeCoversTheScreenBeforeTheSceneChanges) {
    // The fade starts before the change is due: 0.5 against 0.6 seconds. The scene may go only
    // when both the time is up and the screen is covered.
    json handler = {{"_type", "SceneHandler"}, {"ChangesWithTime", true}, {"TimeToChange", 0.6},
                    {"TimeToFade", 0.5},       {"ChangeToScene", "Next"}, {"SpawnPointID", 0}};
    // The sprite belongs to the same object because the fade works on the alpha of its renderable.
    json fadeObject = ObjectJson("Fade", json::array({At(0.0f, 0.0f), Sprite(), {{"_type", "Fade"}}}));
    json gate = ObjectJson("Gate", json::array({handler}));
    // The target must be on disk before the change is asked for, as the following frame loads it.
    harness.root.Write("data/Scenes/Next.json", LevelScene("Next"));
    StartIn(LevelScene("Level", json::array({fadeObject, gate})));
    Game::Fade* fade = Find("Fade")->GetComp<Game::Fade>();
    Game::SceneHandler* sceneHandler = Find("Gate")->GetComp<Game::SceneHandler>();
    float lowest = 1.0f;
    int frames = 0;
    // The limit of 400 turns a change that never comes into a failed assert instead of an endless
    // loop.
    while (!harness.Engine()->changeScene && frames < 400) {
        harness.Frames(1);
        ++frames;
        // Sampled only while no change is pending, so `lowest` shows how clear the screen became
        // during the wait.
        if (!harness.Engine()->changeScene) lowest = std::min(lowest, fade->Alpha());
    }
    ASSERT_TRUE(harness.Engine()->changeScene);
    EXPECT_LT(lowest, 0.9f);                 // it had faded out meanwhile
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);    // and covers the screen when the change is asked for
    EXPECT_GT(sceneHandler->Elapsed(), 0.6); // not before its time
    EXPECT_GT(frames, 36);                   // the 0.6 s alone would have been 36 frames
    // This frame carries out the change. `fade` and `sceneHandler` belong to the old scene, which
    // is why they are checked before it.
    harness.Frames(1);
    EXPECT_EQ(scene()->name, "Next");
}

} // namespace
} // namespace KTZTest
