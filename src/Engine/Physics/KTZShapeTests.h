// KTZShapeTests.h
// The shape-pair tests of the collision system, written over a small shape record so that they
// depend on nothing but the math library. A collider turns its world transform into a `Shape`;
// the tests fill the geometric part of a contact (normal, point, penetration).
//
// Shape values are bit flags: a pair is identified by the OR of its two values, and the table maps
// that key to the test. Except in the point tests the normal is a unit vector pointing from B
// towards A, and the penetration is the overlap along it.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Math/KTVec2.h"

namespace KTZ {

enum ColliderType : int {
    Point = 1,
    AxisBox = 2,
    Circle = 4,
    OrientedBox = 8,
};

// True for the four shape values; anything else is no shape and never touches.
inline bool IsKnownShape(int shape) {
    return shape == Point || shape == AxisBox || shape == Circle || shape == OrientedBox;
}

// What the tests read of a collider: its shape and its world transform's position, scale and
// rotation. The extent rules (absolute radius, rotation ignored for an AxisBox except against an
// OrientedBox, signed radius in the point test) belong to the tests, not to the record.
struct Shape {
    int type = OrientedBox;
    KTVec2 centre;
    KTVec2 scale{1.0f, 1.0f};
    float angle = 0.0f;
};

struct ContactGeometry {
    KTVec2 normal;
    KTVec2 point;
    float penetration = 0.0f;
};

// Returns whether the pair touches and, when it does, fills `out`.
using ShapeTest = bool (*)(const Shape& a, const Shape& b, ContactGeometry& out);
using ShapeTestTable = std::unordered_map<uint32_t, ShapeTest>;

// The nine tests under keys 2, 3, 4, 5, 6, 8, 9, 10 and 12 (replacing what was there).
void InstallShapeTests(ShapeTestTable& table);
// The test for a pair, or null when either shape is unknown or the key has no test (two points).
ShapeTest FindShapeTest(const ShapeTestTable& table, int shapeA, int shapeB);

// The fallback direction where the direction of a contact is undefined: two circles with the same
// centre, and a circle whose centre lies on the box it is tested against.
inline constexpr KTVec2 kFallbackNormal{0.0f, 1.0f};

namespace ShapeTests {
bool AxisBoxAxisBox(const Shape& a, const Shape& b, ContactGeometry& out);         // key 2
bool PointAxisBox(const Shape& a, const Shape& b, ContactGeometry& out);           // key 3
bool CircleCircle(const Shape& a, const Shape& b, ContactGeometry& out);           // key 4
bool PointCircle(const Shape& a, const Shape& b, ContactGeometry& out);            // key 5
bool AxisBoxCircle(const Shape& a, const Shape& b, ContactGeometry& out);          // key 6
bool OrientedBoxOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out); // key 8
bool PointOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out);       // key 9
bool AxisBoxOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out);     // key 10
bool CircleOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out);      // key 12

// Circle against an axis-aligned box; the normal points from the box towards the circle.
bool CircleBox(KTVec2 boxCentre, float width, float height, KTVec2 circleCentre, float radius, ContactGeometry& out);

struct Box {
    KTVec2 centre;
    float width = 0.0f;
    float height = 0.0f;
    float angle = 0.0f;
};
// Separating-axis test of two boxes; the normal points from P towards Q. Touching is no contact.
bool SeparatingAxis(const Box& p, const Box& q, ContactGeometry& out);
} // namespace ShapeTests

} // namespace KTZ
