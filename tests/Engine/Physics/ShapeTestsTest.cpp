#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Physics/KTZShapeTests.h"

using namespace KTZ;

namespace {

Shape Make(int type, KTVec2 centre, KTVec2 scale, float angle = 0.0f) {
    Shape s;
    s.type = type;
    s.centre = centre;
    s.scale = scale;
    s.angle = angle;
    return s;
}

class ShapeTestTableTest : public testing::Test {
protected:
    void SetUp() override { InstallShapeTests(table); }
    bool Hit(const Shape& a, const Shape& b, ContactGeometry& out) {
        ShapeTest t = FindShapeTest(table, a.type, b.type);
        return t && t(a, b, out);
    }
    ShapeTestTable table;
};

void ExpectVec(KTVec2 actual, KTVec2 expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

TEST_F(ShapeTestTableTest, KeysAndUnknownShapes) {
    EXPECT_EQ(table.size(), 9u);
    for (uint32_t key : {2u, 3u, 4u, 5u, 6u, 8u, 9u, 10u, 12u}) EXPECT_TRUE(table.count(key)) << key;
    EXPECT_EQ(FindShapeTest(table, Point, Point), nullptr);
    // Values that are not one shape flag are no shape: 3 | 2 would otherwise reach the point test.
    EXPECT_EQ(FindShapeTest(table, 3, AxisBox), nullptr);
    EXPECT_EQ(FindShapeTest(table, 0, Circle), nullptr);
    EXPECT_EQ(FindShapeTest(table, 16, Circle), nullptr);
    EXPECT_EQ(FindShapeTest(table, -1, OrientedBox), nullptr);
}

TEST_F(ShapeTestTableTest, CirclesExactlyTouchingAndApart) {
    ContactGeometry c;
    ASSERT_TRUE(Hit(Make(Circle, {0, 0}, {1, 1}), Make(Circle, {2, 0}, {1, 1}), c));
    EXPECT_EQ(c.penetration, 0.0f);
    EXPECT_EQ(c.normal, KTVec2(-1, 0)); // from B towards A
    EXPECT_EQ(c.point, KTVec2(1, 0));
    EXPECT_FALSE(Hit(Make(Circle, {0, 0}, {1, 1}), Make(Circle, {2.001f, 0}, {1, 1}), c));
    // The radius is the absolute world scale x.
    ASSERT_TRUE(Hit(Make(Circle, {0, 0}, {-3, 1}), Make(Circle, {0, 4}, {2, 1}), c));
    EXPECT_FLOAT_EQ(c.penetration, 1.0f);
    EXPECT_EQ(c.normal, KTVec2(0, -1));
    EXPECT_EQ(c.point, KTVec2(0, 3));
}

TEST_F(ShapeTestTableTest, CirclesWithTheSameCentrePushAUp) {
    ContactGeometry c;
    ASSERT_TRUE(Hit(Make(Circle, {5, 5}, {2, 2}), Make(Circle, {5, 5}, {1, 1}), c));
    EXPECT_EQ(c.normal, kFallbackNormal);
    EXPECT_EQ(c.normal, KTVec2(0, 1));
    EXPECT_EQ(c.penetration, 3.0f);
    EXPECT_EQ(c.point, KTVec2(5, 3)); // A's centre + radius along the direction to B
    EXPECT_TRUE(std::isfinite(c.point.x) && std::isfinite(c.point.y));
}

struct AxisBoxCase {
    const char* name;
    Shape a, b;
    bool hit;
    KTVec2 normal, point;
    float penetration;
};

TEST_F(ShapeTestTableTest, AxisBoxPairs) {
    const AxisBoxCase cases[] = {
        // B right of A, more overlap in y: the x axis, normal from B to A.
        {"side", Make(AxisBox, {0, 0}, {4, 4}), Make(AxisBox, {3, 0.5f}, {4, 4}), true, {-1, 0}, {1, -1.5f}, 1.0f},
        // B above: the y axis.
        {"above", Make(AxisBox, {0, 0}, {4, 4}), Make(AxisBox, {0.5f, 3}, {4, 4}), true, {0, -1}, {-1.5f, 1}, 1.0f},
        // A tie of the overlaps takes y, flipped towards B below; B's (+hx, +hy) corner is inside A.
        {"tie",
         Make(AxisBox, {0, 0}, {2, 2}),
         Make(AxisBox, {-1.5f, -1.5f}, {2, 2}),
         true,
         {0, 1},
         {-0.5f, -0.5f},
         0.5f},
        // Edges exactly touching count.
        {"touch", Make(AxisBox, {0, 0}, {2, 2}), Make(AxisBox, {2, 0}, {2, 2}), true, {-1, 0}, {1, 1}, 0.0f},
        {"apart", Make(AxisBox, {0, 0}, {2, 2}), Make(AxisBox, {2.01f, 0}, {2, 2}), false, {}, {}, 0},
        // The rotation of an AxisBox is ignored here.
        {"rotated ignored",
         Make(AxisBox, {0, 0}, {2, 2}, 0.7f),
         Make(AxisBox, {2, 0}, {2, 2}, 0.3f),
         true,
         {-1, 0},
         {1, 1},
         0.0f},
        // Neither box has a corner inside the other (a cross): A's (-hx, -hy) corner.
        {"cross", Make(AxisBox, {0, 0}, {6, 2}), Make(AxisBox, {0, 0}, {2, 6}), true, {0, -1}, {-3, -1}, 4.0f},
    };
    for (const AxisBoxCase& k : cases) {
        SCOPED_TRACE(k.name);
        ContactGeometry c;
        ASSERT_EQ(Hit(k.a, k.b, c), k.hit);
        if (!k.hit) continue;
        ExpectVec(c.normal, k.normal);
        ExpectVec(c.point, k.point);
        EXPECT_NEAR(c.penetration, k.penetration, 1e-6f);
    }
}

TEST_F(ShapeTestTableTest, CircleAgainstAxisBox) {
    const Shape box = Make(AxisBox, {0, 0}, {4, 2}, 1.0f); // rotation ignored
    ContactGeometry c;
    // Side region: clamped point on the right edge, normal towards the circle.
    ASSERT_TRUE(Hit(Make(Circle, {2.5f, 0.5f}, {1, 1}), box, c));
    ExpectVec(c.normal, {1, 0});
    ExpectVec(c.point, {2, 0.5f});
    EXPECT_NEAR(c.penetration, 0.5f, 1e-6f);
    // With the box as A the normal is negated (it points from B, the circle, towards A).
    ASSERT_TRUE(Hit(box, Make(Circle, {2.5f, 0.5f}, {1, 1}), c));
    ExpectVec(c.normal, {-1, 0});
    // Corner region: inside the expanded box but beyond the radius of the corner.
    EXPECT_FALSE(Hit(Make(Circle, {2.8f, 1.8f}, {1, 1}), box, c));
    ASSERT_TRUE(Hit(Make(Circle, {2.5f, 1.5f}, {1, 1}), box, c));
    ExpectVec(c.normal, KTVec2(1, 1).Normalize());
    ExpectVec(c.point, {2, 1});
    // Centre inside: the nearer face (y here), flipped towards the circle, penetration + radius.
    ASSERT_TRUE(Hit(Make(Circle, {0.5f, -0.75f}, {0.5f, 1}), box, c));
    ExpectVec(c.normal, {0, -1});
    ExpectVec(c.point, {0.5f, -0.75f});
    EXPECT_NEAR(c.penetration, 0.25f + 0.5f, 1e-6f);
    // A centre on the outline counts as inside (both comparisons are inclusive).
    ASSERT_TRUE(Hit(Make(Circle, {2, 0}, {1, 1}), box, c));
    ExpectVec(c.normal, {1, 0});
    EXPECT_NEAR(c.penetration, 1.0f, 1e-6f);
}

TEST(CircleBoxFallback, CentreRoundingOntoTheOutlineUsesTheUpVector) {
    // b + w/2 rounds so that the centre tests outside the box but clamps onto itself: the
    // distance to the box is 0 and the direction undefined.
    const float b = 44.0649109f, w = 9.33231735f;
    const float cx = b + w / 2.0f;
    ASSERT_GT(2.0f * std::fabs(cx - b), w);
    ContactGeometry c;
    ASSERT_TRUE(ShapeTests::CircleBox({b, 0}, w, 2, {cx, 0}, 1, c));
    EXPECT_EQ(c.normal, kFallbackNormal);
    EXPECT_EQ(c.penetration, 1.0f);
    EXPECT_EQ(c.point, KTVec2(cx, 0));
}

TEST_F(ShapeTestTableTest, CircleAgainstOrientedBoxMatchesTheRotatedFrame) {
    const float quarter = 1.5707964f;
    // A box 4 x 2 turned by 90 degrees is 2 wide and 4 high in the world.
    const Shape box = Make(OrientedBox, {0, 0}, {4, 2}, quarter);
    ContactGeometry c;
    ASSERT_TRUE(Hit(Make(Circle, {1.5f, 0.5f}, {1, 1}), box, c));
    ExpectVec(c.normal, {1, 0});
    ExpectVec(c.point, {1, 0.5f});
    EXPECT_NEAR(c.penetration, 0.5f, 1e-5f);
    EXPECT_FALSE(Hit(Make(Circle, {2.5f, 0}, {1, 1}), box, c));
    ASSERT_TRUE(Hit(box, Make(Circle, {0, 2.5f}, {1, 1}), c));
    ExpectVec(c.normal, {0, -1});
    ExpectVec(c.point, {0, 2});
}

TEST_F(ShapeTestTableTest, OrientedBoxesTouchingAtZeroOverlapDoNotCollide) {
    ContactGeometry c;
    EXPECT_FALSE(Hit(Make(OrientedBox, {0, 0}, {2, 2}), Make(OrientedBox, {2, 0}, {2, 2}), c));
    EXPECT_FALSE(Hit(Make(OrientedBox, {0, 0}, {2, 2}), Make(OrientedBox, {0.5f, 2}, {2, 2}), c));
}

TEST_F(ShapeTestTableTest, OrientedBoxOverlap) {
    ContactGeometry c;
    // B is P and A is Q: the normal points from B to A.
    ASSERT_TRUE(Hit(Make(OrientedBox, {0, 0}, {2, 2}), Make(OrientedBox, {1.5f, 0.25f}, {2, 2}), c));
    ExpectVec(c.normal, {-1, 0});
    EXPECT_NEAR(c.penetration, 0.5f, 1e-5f);
    // The corner of P (B) inside Q (A) wins over Q's corner inside P.
    ExpectVec(c.point, {0.5f, -0.75f});
    // A corner turned into a face: the diamond's tip enters the square.
    const float diag = std::sqrt(2.0f);
    ASSERT_TRUE(Hit(Make(OrientedBox, {1.8f, 0}, {diag, diag}, 0.7853982f), Make(OrientedBox, {0, 0}, {2, 2}), c));
    ExpectVec(c.normal, {1, 0});
    EXPECT_NEAR(c.penetration, 0.2f, 1e-5f);
    ExpectVec(c.point, {0.8f, 0});
}

TEST_F(ShapeTestTableTest, AxisBoxAgainstOrientedBoxUsesBothRotations) {
    ContactGeometry c;
    // A long thin AxisBox turned upright reaches a box above it only through its rotation.
    const Shape axis = Make(AxisBox, {0, 0}, {6, 0.5f}, 1.5707964f);
    const Shape oriented = Make(OrientedBox, {0, 3.5f}, {2, 2});
    ASSERT_TRUE(Hit(axis, oriented, c));
    ExpectVec(c.normal, {0, -1}); // negated: from B (the OrientedBox) towards A
    EXPECT_NEAR(c.penetration, 0.5f, 1e-5f);
    ASSERT_TRUE(Hit(oriented, axis, c));
    ExpectVec(c.normal, {0, 1});
    // The same AxisBox against an AxisBox ignores its rotation and misses.
    EXPECT_FALSE(Hit(axis, Make(AxisBox, {0, 3.5f}, {2, 2}), c));
}

TEST_F(ShapeTestTableTest, PointTestsReportTheRawOffset) {
    ContactGeometry c;
    // Key 3, the point as A or as B: the normal is the unnormalised offset from the box centre.
    for (bool pointFirst : {true, false}) {
        const Shape p = Make(Point, {1.5f, -1}, {9, 9});
        const Shape box = Make(AxisBox, {0.5f, 0}, {2, 2}, 2.0f);
        ASSERT_TRUE(pointFirst ? Hit(p, box, c) : Hit(box, p, c));
        EXPECT_EQ(c.normal, KTVec2(1, -1));
        EXPECT_EQ(c.point, KTVec2(1.5f, -1));
        EXPECT_FLOAT_EQ(c.penetration, std::sqrt(2.0f));
    }
    EXPECT_FALSE(Hit(Make(Point, {1.6f, 0}, {1, 1}), Make(AxisBox, {0.5f, 0}, {2, 2}), c));
    // Key 5: inclusive, and the radius keeps its sign (a negative radius never touches).
    ASSERT_TRUE(Hit(Make(Circle, {0, 0}, {2, 2}), Make(Point, {0, 2}, {1, 1}), c));
    EXPECT_EQ(c.normal, KTVec2(0, 2));
    EXPECT_EQ(c.penetration, 2.0f);
    EXPECT_FALSE(Hit(Make(Circle, {0, 0}, {-2, 2}), Make(Point, {0, 1}, {1, 1}), c));
    // Key 9: inside the turned box only.
    const Shape turned = Make(OrientedBox, {0, 0}, {4, 1}, 1.5707964f);
    ASSERT_TRUE(Hit(Make(Point, {0, 1.8f}, {1, 1}), turned, c));
    ExpectVec(c.normal, {0, 1.8f});
    EXPECT_FALSE(Hit(Make(Point, {1.8f, 0}, {1, 1}), turned, c));
    // Key 1 has no test.
    EXPECT_FALSE(Hit(Make(Point, {0, 0}, {1, 1}), Make(Point, {0, 0}, {1, 1}), c));
}

} // namespace
