/*
 * Decides whether two shapes touch and, if so, fills in the contact's normal, point and
 * penetration. FindShapeTest picks a function from the table that InstallShapeTests fills; a
 * mixed-pair function first sorts out which argument is which shape. Circle-box pairs share
 * CircleBox, and pairs involving an oriented box without a circle or point share SeparatingAxis.
 * These helpers have their own normal direction, so the callers swap arguments or flip the result
 * to make it point from B to A.
 */
#include "Physics/KTZShapeTests.h"

#include <cmath>
#include <limits>

namespace KTZ {

namespace {

// Counter-clockwise for a positive angle in radians, with y up: (1, 0) turned by a quarter turn
// gives (0, 1).
KTVec2 Rotate(KTVec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

KTVec2 Abs(KTVec2 v) { return {std::fabs(v.x), std::fabs(v.y)}; }

// Inclusive containment of p in the axis-aligned box (centre, width, height).
bool InsideAxisBox(KTVec2 p, KTVec2 centre, float width, float height) {
    return width >= 2.0f * std::fabs(p.x - centre.x) && height >= 2.0f * std::fabs(p.y - centre.y);
}

ShapeTests::Box BoxOf(const Shape& s, bool withRotation) {
    return {s.centre, s.scale.x, s.scale.y, withRotation ? s.angle : 0.0f};
}

// Corners in the order the separating-axis test walks them.
void Corners(const ShapeTests::Box& b, KTVec2 out[4]) {
    const float hx = b.width / 2.0f;
    const float hy = b.height / 2.0f;
    const KTVec2 local[4] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}};
    for (int i = 0; i < 4; ++i) out[i] = Rotate(local[i], b.angle) + b.centre;
}

bool InsideBox(KTVec2 p, const ShapeTests::Box& b) {
    // Turning the offset back by the box's angle reduces the question to an axis-aligned one; a
    // point on the outline counts as inside.
    const KTVec2 local = Rotate(p - b.centre, -b.angle);
    return b.width >= 2.0f * std::fabs(local.x) && b.height >= 2.0f * std::fabs(local.y);
}

struct Projection {
    KTVec2 smallest;
    KTVec2 largest;
};

// Returns the two extreme corners as vectors along the axis, not as scalars, so the caller
// measures extents with Length. The axis must be a unit vector for those lengths to be true
// distances.
Projection Project(const KTVec2 corners[4], KTVec2 axis) {
    Projection p;
    float lo = 0.0f;
    float hi = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = corners[i].Dot(axis);
        const KTVec2 v = axis * d;
        // The first corner seeds both ends; starting from 0 alone would give a wrong end whenever
        // all the projections lie on one side of the origin.
        if (i == 0 || d < lo) {
            lo = d;
            p.smallest = v;
        }
        if (i == 0 || d > hi) {
            hi = d;
            p.largest = v;
        }
    }
    return p;
}

} // namespace

namespace ShapeTests {

bool CircleBox(KTVec2 b, float w, float h, KTVec2 c, float r, ContactGeometry& out) {
    const KTVec2 d = Abs(c - b);
    const float hw = w / 2.0f;
    const float hh = h / 2.0f;
    bool hit;
    // Strict comparison, so a circle that just touches a side passes on and can count as a hit
    // with penetration 0.
    if (d.x > hw + r || d.y > hh + r) {
        hit = false;
    } else if (d.x < hw || d.y < hh) {
        hit = true;
    } else {
        // The centre lies in a corner region: it touches when a corner is within the radius.
        const KTVec2 corners[4] = {
            {b.x + hw, b.y + hh}, {b.x - hw, b.y + hh}, {b.x + hw, b.y - hh}, {b.x - hw, b.y - hh}};
        hit = false;
        for (const KTVec2& k : corners)
            if (r >= c.Distance(k)) {
                hit = true;
                break;
            }
    }
    if (!hit) return false;

    // The centre is inside the box or on its outline, so the nearest point would give no usable
    // direction. The circle leaves through the closest side instead, and must travel its radius
    // beyond it. For a 4 by 2 box at the origin and a circle of radius 0.5 at (1.5, 0), e is 0.5
    // and f is 1, giving normal (1, 0) and penetration 1.
    if (w >= 2.0f * d.x && h >= 2.0f * d.y) {
        const float e = hw - std::fabs(c.x - b.x);
        const float f = hh - std::fabs(c.y - b.y);
        KTVec2 axis = e < f ? KTVec2(1.0f, 0.0f) : KTVec2(0.0f, 1.0f);
        if (axis.Dot(c - b) < 0.0f) axis = -axis;
        out.normal = axis;
        out.penetration = (e < f ? e : f) + r;
        out.point = c;
        return true;
    }
    // Clamping the centre to the box yields the box point nearest to it. With the same 4 by 2 box
    // and a circle of radius 1 at (2.5, 0), q is (2, 0), the distance 0.5 and the penetration 0.5.
    const KTVec2 q(Clamp(c.x, b.x - hw, b.x + hw), Clamp(c.y, b.y - hh, b.y + hh));
    const float dist = c.Distance(q);
    // A centre that rounds onto the box outline has no direction of its own.
    out.normal = dist > 0.0f ? (c - q) / dist : kFallbackNormal;
    out.penetration = r - dist;
    out.point = q;
    return true;
}

bool SeparatingAxis(const Box& p, const Box& q, ContactGeometry& out) {
    KTVec2 pc[4];
    KTVec2 qc[4];
    Corners(p, pc);
    Corners(q, qc);
    // Opposite sides of a box are parallel, so two axes per box cover every direction that could
    // separate them.
    const KTVec2 axes[4] = {Rotate({1.0f, 0.0f}, p.angle), Rotate({0.0f, 1.0f}, p.angle), Rotate({1.0f, 0.0f}, q.angle),
                            Rotate({0.0f, 1.0f}, q.angle)};
    float best = std::numeric_limits<float>::infinity();
    KTVec2 bestAxis = axes[0];
    for (const KTVec2& axis : axes) {
        const Projection pp = Project(pc, axis);
        const Projection qp = Project(qc, axis);
        const float extentP = (pp.largest - pp.smallest).Length();
        const float extentQ = (qp.largest - qp.smallest).Length();
        const KTVec2 s1 = qp.largest - pp.smallest;
        const KTVec2 s2 = qp.smallest - pp.largest;
        // The longer of the two end-to-end vectors spans both intervals or, when one lies within
        // the other, measures the cheaper way out. Intervals [0, 4] and [3, 5] give extents 4 and
        // 2, span 5 and overlap 1; with [6, 8] as the second, the span is 8 and the overlap -2, so
        // the boxes are apart.
        const KTVec2 span = s1.LengthSq() >= s2.LengthSq() ? s1 : s2;
        const float overlap = extentP + extentQ - span.Length();
        if (overlap <= 0.0f) return false;
        // On equal overlaps the earlier axis stays, so P's axes win over Q's.
        if (overlap < best) {
            best = overlap;
            bestAxis = axis;
        }
    }
    // An axis has no inherent sign; this one is turned to point from P to Q.
    if (bestAxis.Dot(q.centre - p.centre) < 0.0f) bestAxis = -bestAxis;
    out.normal = bestAxis.Normalize();
    out.penetration = best;
    out.point = KTVec2(0.0f, 0.0f);
    for (const KTVec2& k : qc)
        if (InsideBox(k, p)) {
            out.point = k;
            break;
        }
    // Runs after the search over Q's corners, so a corner of P inside Q replaces a corner of Q
    // found inside P.
    for (const KTVec2& k : pc)
        if (InsideBox(k, q)) {
            out.point = k;
            break;
        }
    return true;
}

bool AxisBoxAxisBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    const float wA = a.scale.x, hA = a.scale.y, wB = b.scale.x, hB = b.scale.y;
    const KTVec2 d = b.centre - a.centre;
    // Written as a negated >= so that a NaN coordinate ends in no contact. Boxes that share only
    // an edge do touch here, with penetration 0, unlike in SeparatingAxis.
    if (!(wA + wB >= 2.0f * std::fabs(d.x) && hA + hB >= 2.0f * std::fabs(d.y))) return false;
    const float ox = (wA + wB) / 2.0f - std::fabs(d.x);
    const float oy = (hA + hB) / 2.0f - std::fabs(d.y);
    // The axis with the smaller overlap is the shortest way out; a tie goes to y.
    KTVec2 axis = oy > ox ? KTVec2(1.0f, 0.0f) : KTVec2(0.0f, 1.0f);
    if (axis.Dot(d) < 0.0f) axis = -axis;
    out.normal = -axis;
    out.penetration = ox < oy ? ox : oy;

    const float order[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // Corners of B inside A are tried before corners of A inside B, and the first match ends the
    // search, so the order decides which point is reported.
    for (const auto& o : order) {
        const KTVec2 k = b.centre + KTVec2(o[0] * wB / 2.0f, o[1] * hB / 2.0f);
        if (InsideAxisBox(k, a.centre, wA, hA)) {
            out.point = k;
            return true;
        }
    }
    for (const auto& o : order) {
        const KTVec2 k = a.centre + KTVec2(o[0] * wA / 2.0f, o[1] * hA / 2.0f);
        if (InsideAxisBox(k, b.centre, wB, hB)) {
            out.point = k;
            return true;
        }
    }
    // Boxes can overlap without holding each other's corners, as a 10 by 2 and a 2 by 10 box
    // crossing at one centre do; A's lower-left corner then stands in as the point.
    out.point = a.centre + KTVec2(-wA / 2.0f, -hA / 2.0f);
    return true;
}

bool CircleCircle(const Shape& a, const Shape& b, ContactGeometry& out) {
    const float rA = std::fabs(a.scale.x);
    const float rB = std::fabs(b.scale.x);
    const KTVec2 delta = b.centre - a.centre;
    const float dist = delta.Length();
    if (!(rA + rB >= dist)) return false;
    // Same centre: A is pushed up and B down.
    const KTVec2 n = dist > 0.0f ? delta / dist : -kFallbackNormal;
    out.normal = -n;
    // n points from A to B, so this is the spot on A's outline facing B. For A at (0, 0) and B at
    // (3, 0), both with radius 2, the point is (2, 0), the normal (-1, 0) and the penetration 1.
    out.point = a.centre + n * rA;
    out.penetration = rA + rB - dist;
    return true;
}

bool AxisBoxCircle(const Shape& a, const Shape& b, ContactGeometry& out) {
    const bool boxIsA = a.type == AxisBox;
    const Shape& box = boxIsA ? a : b;
    const Shape& circle = boxIsA ? b : a;
    if (!CircleBox(box.centre, box.scale.x, box.scale.y, circle.centre, std::fabs(circle.scale.x), out)) return false;
    // CircleBox points from box to circle, which is already B to A when the circle is A; only the
    // other order needs the flip.
    if (boxIsA) out.normal = -out.normal;
    return true;
}

bool CircleOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    const bool boxIsA = a.type == OrientedBox;
    const Shape& box = boxIsA ? a : b;
    const Shape& circle = boxIsA ? b : a;
    // Both centres are turned about the world origin by the same angle, which keeps their distance
    // and makes the box axis-aligned. Normal and point are turned back afterwards; the penetration
    // is a length and needs no change.
    const KTVec2 c = Rotate(circle.centre, -box.angle);
    const KTVec2 centre = Rotate(box.centre, -box.angle);
    if (!CircleBox(centre, box.scale.x, box.scale.y, c, std::fabs(circle.scale.x), out)) return false;
    out.normal = Rotate(out.normal, box.angle);
    out.point = Rotate(out.point, box.angle);
    if (boxIsA) out.normal = -out.normal;
    return true;
}

bool OrientedBoxOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    // B is passed as P on purpose: the P-to-Q normal then already points from B to A.
    return SeparatingAxis(BoxOf(b, true), BoxOf(a, true), out);
}

bool AxisBoxOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    const bool axisIsA = a.type == AxisBox;
    const Shape& axisBox = axisIsA ? a : b;
    const Shape& oriented = axisIsA ? b : a;
    // The axis box's own angle is used here too, so a rotated one is tested as rotated.
    if (!SeparatingAxis(BoxOf(axisBox, true), BoxOf(oriented, true), out)) return false;
    if (axisIsA) out.normal = -out.normal;
    return true;
}

namespace {
// The point-shape tests report the raw offset from the shape's centre, not a unit normal.
void PointContact(KTVec2 p, KTVec2 centre, ContactGeometry& out) {
    // Points from the shape's centre to the point whichever of the two is A, so the caller's
    // argument order does not change its sign.
    out.normal = p - centre;
    out.point = p;
    out.penetration = p.Distance(centre);
}
} // namespace

bool PointAxisBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    const Shape& point = a.type == Point ? a : b;
    const Shape& box = a.type == Point ? b : a;
    if (!InsideAxisBox(point.centre, box.centre, box.scale.x, box.scale.y)) return false;
    PointContact(point.centre, box.centre, out);
    return true;
}

bool PointCircle(const Shape& a, const Shape& b, ContactGeometry& out) {
    const Shape& point = a.type == Point ? a : b;
    const Shape& circle = a.type == Point ? b : a;
    if (!(circle.scale.x >= point.centre.Distance(circle.centre))) return false;
    PointContact(point.centre, circle.centre, out);
    return true;
}

bool PointOrientedBox(const Shape& a, const Shape& b, ContactGeometry& out) {
    const Shape& point = a.type == Point ? a : b;
    const Shape& box = a.type == Point ? b : a;
    const KTVec2 p = Rotate(point.centre, -box.angle);
    const KTVec2 centre = Rotate(box.centre, -box.angle);
    if (!InsideAxisBox(p, centre, box.scale.x, box.scale.y)) return false;
    // Only the containment check needs the turned coordinates; the contact is built from the world
    // positions, so nothing has to be turned back.
    PointContact(point.centre, box.centre, out);
    return true;
}

} // namespace ShapeTests

// Because OR ignores order, (AxisBox, Circle) and (Circle, AxisBox) both give key 6 and reach one
// function, which is why the mixed tests look at a.type.
void InstallShapeTests(ShapeTestTable& table) {
    table[AxisBox | AxisBox] = &ShapeTests::AxisBoxAxisBox;
    table[Point | AxisBox] = &ShapeTests::PointAxisBox;
    table[Circle | Circle] = &ShapeTests::CircleCircle;
    table[Point | Circle] = &ShapeTests::PointCircle;
    table[AxisBox | Circle] = &ShapeTests::AxisBoxCircle;
    table[OrientedBox | OrientedBox] = &ShapeTests::OrientedBoxOrientedBox;
    table[Point | OrientedBox] = &ShapeTests::PointOrientedBox;
    table[AxisBox | OrientedBox] = &ShapeTests::AxisBoxOrientedBox;
    table[Circle | OrientedBox] = &ShapeTests::CircleOrientedBox;
}

ShapeTest FindShapeTest(const ShapeTestTable& table, int shapeA, int shapeB) {
    // Checked before combining, since a value that is no single shape could still form a valid
    // key: 6 with AxisBox gives 6 and would run the box-circle test.
    if (!IsKnownShape(shapeA) || !IsKnownShape(shapeB)) return nullptr;
    auto it = table.find(static_cast<uint32_t>(shapeA | shapeB));
    return it == table.end() ? nullptr : it->second;
}

} // namespace KTZ
