// The broad phase must give exactly what testing every pair gives: the same pairs, in the same
// order, with bit-identical normals, points and penetrations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "Engine/Physics/ExhaustiveDetect.h"
#include "Physics/KTZBroadPhase.h"

using namespace KTZ;

namespace {

bool SameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }

void ExpectIdentical(const std::vector<PairHit>& expected, const std::vector<PairHit>& actual, unsigned seed) {
    ASSERT_EQ(expected.size(), actual.size()) << "seed " << seed;
    for (size_t i = 0; i < expected.size(); ++i) {
        const PairHit& e = expected[i];
        const PairHit& a = actual[i];
        ASSERT_TRUE(e.a == a.a && e.b == a.b && e.bStatic == a.bStatic)
            << "seed " << seed << " contact " << i << ": expected (" << e.a << ", " << e.b << (e.bStatic ? "s" : "")
            << ") got (" << a.a << ", " << a.b << (a.bStatic ? "s" : "") << ")";
        const ContactGeometry& g = e.geometry;
        const ContactGeometry& h = a.geometry;
        ASSERT_TRUE(SameBits(g.normal.x, h.normal.x) && SameBits(g.normal.y, h.normal.y) &&
                    SameBits(g.point.x, h.point.x) && SameBits(g.point.y, h.point.y) &&
                    SameBits(g.penetration, h.penetration))
            << "seed " << seed << " contact " << i;
    }
}

// Random scenes: every shape kind (and a few values that are no shape), mixed sizes from points to
// walls wider than the scene, negative and zero scales, rotations, clusters on a coarse lattice so
// that exact touching happens on cell edges, owners shared between colliders, parent links,
// several spaces, disabled colliders and owners, and now and then a non-finite transform.
struct SceneMaker {
    std::mt19937 rng;
    float worldSize;
    explicit SceneMaker(unsigned seed) : rng(seed), worldSize(0) {
        const float sizes[] = {50.0f, 400.0f, 4000.0f, 100000.0f};
        worldSize = sizes[seed % 4];
    }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(float p) { return Uniform(0, 1) < p; }

    Shape RandomShape() {
        static const int types[] = {Point, AxisBox, Circle, OrientedBox};
        Shape s;
        s.type = Chance(0.03f) ? (Chance(0.5f) ? 3 : (Chance(0.5f) ? 0 : 16)) : types[Int(0, 3)];
        const float unit = worldSize / 50.0f;
        if (Chance(0.5f)) {
            // On a lattice of half units, sizes in whole units: exact touches.
            s.centre = KTVec2(std::round(Uniform(0, worldSize) / unit * 2) * unit / 2,
                              std::round(Uniform(0, worldSize) / unit * 2) * unit / 2);
            s.scale = KTVec2(static_cast<float>(Int(0, 3)) * unit, static_cast<float>(Int(0, 3)) * unit);
        } else {
            s.centre = KTVec2(Uniform(-0.1f, 1.1f) * worldSize, Uniform(-0.1f, 1.1f) * worldSize);
            const float big = Chance(0.03f) ? worldSize * 2 : unit * 3;
            s.scale = KTVec2(Uniform(-0.2f, 1) * big, Uniform(-0.2f, 1) * big);
        }
        s.angle = Chance(0.5f) ? 0.0f : (Chance(0.3f) ? 1.5707964f * static_cast<float>(Int(1, 3)) : Uniform(-7, 7));
        if (Chance(0.005f)) s.centre.x = std::numeric_limits<float>::quiet_NaN();
        if (Chance(0.005f)) s.scale.y = std::numeric_limits<float>::infinity();
        return s;
    }

    void Make(std::vector<DetectItem>& dyn, std::vector<DetectItem>& stat) {
        static char ids[100000]; // stable addresses standing in for colliders, owners and spaces
        const int owners = Int(5, 120);
        const int spaces = Int(1, 3);
        std::vector<const void*> ownerParent(owners);
        for (int o = 0; o < owners; ++o)
            ownerParent[o] = Chance(0.3f) && o > 0 ? &ids[1000 + Int(0, o - 1)] : &ids[900 + Int(0, 2)];
        std::vector<bool> ownerEnabled(owners);
        std::vector<const void*> ownerSpace(owners);
        for (int o = 0; o < owners; ++o) {
            ownerEnabled[o] = !Chance(0.1f);
            ownerSpace[o] = &ids[Int(0, spaces - 1)];
        }
        const int nDyn = Int(0, 250);
        const int nStat = Int(0, 250);
        int next = 10000;
        auto item = [&]() {
            DetectItem it;
            const int o = Int(0, owners - 1);
            it.collider = &ids[next++];
            it.owner = &ids[1000 + o];
            it.ownerParent = ownerParent[o];
            it.space = ownerSpace[o];
            it.ownerEnabled = ownerEnabled[o];
            it.enabled = !Chance(0.1f);
            it.shape = RandomShape();
            return it;
        };
        for (int i = 0; i < nDyn; ++i) dyn.push_back(item());
        for (int i = 0; i < nStat; ++i) stat.push_back(item());
        // A collider whose static flag changed behind the lists' back sits in both of them.
        if (!dyn.empty() && Chance(0.3f)) stat.push_back(dyn[Int(0, static_cast<int>(dyn.size()) - 1)]);
    }
};

TEST(BroadPhase, GivesExactlyTheExhaustiveContacts) {
    ShapeTestTable table;
    InstallShapeTests(table);
    BroadPhase broad; // one detector for every scene: scratch memory reused between frames
    size_t total = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        SceneMaker maker(seed);
        std::vector<DetectItem> dyn, stat;
        maker.Make(dyn, stat);
        const std::vector<PairHit> expected = KTZTest::ExhaustiveDetect(dyn, stat, table);
        std::vector<PairHit> actual;
        broad.Detect(dyn, stat, table, actual);
        ExpectIdentical(expected, actual, seed);
        if (HasFatalFailure()) return;
        total += expected.size();
    }
    // The scenes must actually touch a lot, or the comparison proves little.
    EXPECT_GT(total, 20000u);
}

TEST(BroadPhase, MovingScenesFrameAfterFrame) {
    ShapeTestTable table;
    InstallShapeTests(table);
    BroadPhase broad;
    for (unsigned seed = 1000; seed < 1020; ++seed) {
        SceneMaker maker(seed);
        std::vector<DetectItem> dyn, stat;
        maker.Make(dyn, stat);
        for (int frame = 0; frame < 20; ++frame) {
            for (DetectItem& d : dyn) {
                d.shape.centre.x += maker.Uniform(-1, 1) * maker.worldSize / 100;
                d.shape.centre.y += maker.Uniform(-1, 1) * maker.worldSize / 100;
            }
            std::vector<PairHit> actual;
            broad.Detect(dyn, stat, table, actual);
            ExpectIdentical(KTZTest::ExhaustiveDetect(dyn, stat, table), actual, seed * 100 + frame);
            if (HasFatalFailure()) return;
        }
    }
}

TEST(BroadPhase, BoundsHoldEveryTouchingPoint) {
    // Points placed just inside and just outside each shape's outline: whatever the tests count
    // as touching must lie within the bounds.
    ShapeTestTable table;
    InstallShapeTests(table);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        Shape s;
        s.type = (i % 3 == 0) ? AxisBox : (i % 3 == 1 ? Circle : OrientedBox);
        const float far = (i % 4) * 1000.0f;
        s.centre = KTVec2(u(rng) * far, u(rng) * far);
        s.scale = KTVec2(u(rng) * 10, u(rng) * 10);
        s.angle = u(rng) * 4;
        const Bounds b = ShapeBounds(s);
        Shape p;
        p.type = Point;
        const float reach = std::fabs(s.scale.x) + std::fabs(s.scale.y);
        p.centre = s.centre + KTVec2(u(rng) * reach, u(rng) * reach);
        ContactGeometry g;
        if (FindShapeTest(table, Point, s.type)(p, s, g)) {
            EXPECT_TRUE(p.centre.x >= b.minX && p.centre.x <= b.maxX && p.centre.y >= b.minY && p.centre.y <= b.maxY)
                << i;
        }
    }
}

} // namespace
