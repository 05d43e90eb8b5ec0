// The collision step beside a general physics engine's (Box2D 2.4) on the same scene: circles of
// radius 8 scattered over 4000 x 4000, moving at the same speeds, as sensor fixtures on dynamic
// bodies without gravity (the peer finds the touching pairs and reports begin and end, but solves
// nothing). Each iteration steps the engine and then the peer, each timed on its own, so both see
// the same machine load; the medians and their ratio are the counters. Built when the peer's
// development package is installed.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "CollisionScene.h"

using namespace KTZ;
using KTZBench::CollisionScene;

namespace {

using Clock = std::chrono::steady_clock;

class SensorCount : public b2ContactListener {
public:
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    long begins = 0;
    long ends = 0;
};

// The peer's copy of the scene's moving circles.
class PeerWorld {
public:
    explicit PeerWorld(const std::vector<KTZBench::Mover>& movers) : world_(b2Vec2(0.0f, 0.0f)) {
        world_.SetContactListener(&listener_);
        b2CircleShape circle;
        circle.m_radius = 8.0f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.isSensor = true;
        fixture.density = 1.0f;
        for (const KTZBench::Mover& m : movers) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(m.transform->local.position.x, m.transform->local.position.y);
            def.linearVelocity.Set(m.velocity.x * 60.0f, m.velocity.y * 60.0f); // units per second
            b2Body* body = world_.CreateBody(&def);
            body->CreateFixture(&fixture);
            bodies_.push_back(body);
        }
    }

    void Step() { world_.Step(1.0f / 60.0f, 8, 3); }

    // Turns circles back at the world's edge, as the scene's own movers do.
    void Bounce() {
        for (b2Body* body : bodies_) {
            const b2Vec2 p = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (p.x < 0.0f || p.x > KTZBench::kWorld) v.x = -v.x;
            if (p.y < 0.0f || p.y > KTZBench::kWorld) v.y = -v.y;
            body->SetLinearVelocity(v);
        }
    }

    long Touching() const { return listener_.begins - listener_.ends; }

private:
    b2World world_;
    SensorCount listener_;
    std::vector<b2Body*> bodies_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_CollisionBesideBox2d(benchmark::State& state, int count) {
    CollisionScene scene(count, 0);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    PeerWorld peer(scene.Movers());
    for (int i = 0; i < 3; ++i) { // both warm up
        scene.Move();
        collision->Update();
        peer.Step();
    }
    std::vector<double> engine, box2d;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Move();
        peer.Bounce();
        const Clock::time_point t0 = Clock::now();
        collision->Update();
        const Clock::time_point t1 = Clock::now();
        peer.Step();
        const Clock::time_point t2 = Clock::now();
        engine.push_back(Millis(t1 - t0));
        box2d.push_back(Millis(t2 - t1));
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        state.ResumeTiming();
    }
    const double e = Median(engine);
    const double b = Median(box2d);
    state.counters["engine_ms"] = e;
    state.counters["box2d_ms"] = b;
    state.counters["ratio"] = b > 0.0 ? e / b : 0.0;
    state.counters["engine_contacts"] = double(collision->PreviousContacts().size());
    state.counters["box2d_touching"] = double(peer.Touching());
}

} // namespace

BENCHMARK_CAPTURE(BM_CollisionBesideBox2d, circles_1000, 1000)->Iterations(200)->UseManualTime();
BENCHMARK_CAPTURE(BM_CollisionBesideBox2d, circles_5000, 5000)->Iterations(100)->UseManualTime();
BENCHMARK_CAPTURE(BM_CollisionBesideBox2d, circles_20000, 20000)->Iterations(40)->UseManualTime();
