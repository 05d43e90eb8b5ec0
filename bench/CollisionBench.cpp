// One collision step (collider updates, detection, resolution, events) on large scenes, and the
// all-pairs detection of the same scenes beside it for comparison.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Engine/Physics/ExhaustiveDetect.h"
#include "Physics/KTZCollider.h"
#include "Physics/KTZCollisionSystem.h"
#include "Physics/KTZPhysicsSystem.h"
#include "Physics/KTZRigidbodyComp.h"

using namespace KTZ;

namespace {

constexpr float kWorld = 4000.0f;

struct Mover {
    TransformComp* transform;
    KTVec2 velocity; // world units per frame
};

// A scene of `dynamicCount` solid circles of radius 8 with bodies, scattered over the world and
// moving, and `staticCount` static boxes of 16 to 48 units.
class CollisionScene {
public:
    CollisionScene(int dynamicCount, int staticCount) : rng_(42) {
        DestroyAllSystems();
        GetSystem<Factory>()->RegisterAll();
        GetSystem<CollisionSystem>()->InstallCollisionTests();
        space_ = GetSystem<Scene>()->AddSpace("Main");
        std::uniform_real_distribution<float> pos(0.0f, kWorld), speed(-2.0f, 2.0f), size(16.0f, 48.0f);
        for (int i = 0; i < staticCount; ++i)
            Make(KTVec2(pos(rng_), pos(rng_)), AxisBox, KTVec2(size(rng_), size(rng_)), true);
        for (int i = 0; i < dynamicCount; ++i) {
            TransformComp* t = Make(KTVec2(pos(rng_), pos(rng_)), Circle, KTVec2(8, 8), false);
            movers_.push_back({t, KTVec2(speed(rng_), speed(rng_))});
        }
        GetSystem<Scene>()->UpdateTransforms();
    }
    ~CollisionScene() {
        GetSystem<Scene>()->ShutdownAll();
        DestroyAllSystems();
    }

    // Scripts' share of a frame: every circle moves on, turning back at the world's edge.
    void Move() {
        for (Mover& m : movers_) {
            KTVec3& p = m.transform->local.position;
            p.x += m.velocity.x;
            p.y += m.velocity.y;
            if (p.x < 0 || p.x > kWorld) m.velocity.x = -m.velocity.x;
            if (p.y < 0 || p.y > kWorld) m.velocity.y = -m.velocity.y;
        }
        GetSystem<Scene>()->UpdateTransforms();
    }

    // The records detection reads, for the all-pairs reference.
    static void Items(const std::vector<Collider*>& list, std::vector<DetectItem>& items) {
        items.resize(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const Collider* c = list[i];
            items[i] = DetectItem{c,          c->owner,     c->owner->parent, c->owner->space, c->owner->enabled,
                                  c->enabled, c->GetShape()};
        }
    }

private:
    TransformComp* Make(KTVec2 at, int shape, KTVec2 size, bool isStatic) {
        GameObject* o = GetSystem<Factory>()->Create<GameObject>();
        space_->AddChild(o);
        auto* t = o->AddComp<TransformComp>();
        t->local.position = KTVec3(at.x, at.y, 0);
        if (!isStatic) o->AddComp<RigidbodyComp>();
        auto* c = o->AddComp<Collider>();
        c->shape = shape;
        c->local.scale = size;
        c->isStatic = isStatic;
        c->ghost = false;
        o->OnCreate();
        o->Initialize();
        return t;
    }

    std::mt19937 rng_;
    Space* space_ = nullptr;
    std::vector<Mover> movers_;
};

void BM_CollisionStep(benchmark::State& state, int dynamicCount, int staticCount) {
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    size_t contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move();
        state.ResumeTiming();
        collision->Update();
        contacts += collision->PreviousContacts().size();
    }
    state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts) / state.iterations());
    state.counters["colliders"] = dynamicCount + staticCount;
}

// Detection alone, all pairs, on the same scene (what the step cost before the grid).
void BM_ExhaustiveDetect(benchmark::State& state, int dynamicCount, int staticCount) {
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    collision->Update(); // world transforms of the colliders
    std::vector<DetectItem> dyn, stat;
    CollisionScene::Items(collision->dynamicColliders, dyn);
    CollisionScene::Items(collision->staticColliders, stat);
    size_t contacts = 0;
    for (auto _ : state) {
        std::vector<PairHit> hits = KTZTest::ExhaustiveDetect(dyn, stat, collision->shapeTests);
        contacts += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts) / state.iterations());
}

// Detection alone through the grid, for a like-for-like comparison with the reference.
void BM_BroadPhaseDetect(benchmark::State& state, int dynamicCount, int staticCount) {
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    collision->Update();
    std::vector<DetectItem> dyn, stat;
    CollisionScene::Items(collision->dynamicColliders, dyn);
    CollisionScene::Items(collision->staticColliders, stat);
    BroadPhase broad;
    std::vector<PairHit> hits;
    for (auto _ : state) {
        hits.clear();
        broad.Detect(dyn, stat, collision->shapeTests, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["contacts/step"] = static_cast<double>(hits.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_CollisionStep, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);
