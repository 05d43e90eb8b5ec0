/*
 * Checks SkeletonClipping on small rigs read from JSON and on polygons generated in code. A
 * clipping test poses the skeleton, starts the clip from its slot, feeds triangles through the
 * clipper and reads back the clipped vertices, UVs and indices. World transforms are updated
 * before the clip starts, since the clip polygon is placed in world space. Results are judged
 * mostly by area, because a shape can be cut into triangles in many ways while the area it covers
 * stays the same. One area helper is signed, so it checks winding too; the other ignores winding.
 */
#include "RigTestUtil.h"

#include <cmath>

using namespace rig;
using rigtest::Doc;
using rigtest::Read;

namespace {

// Half the absolute cross product of two edges, so the winding of a clipped triangle does not
// matter. The argument i is a position in the index list, not a triangle number: callers step it
// by 3, and t[i + 2] must exist.
float TriangleArea(const std::vector<float>& v, const std::vector<uint32_t>& t, size_t i) {
    float x1 = v[t[i] * 2], y1 = v[t[i] * 2 + 1], x2 = v[t[i + 1] * 2], y2 = v[t[i + 1] * 2 + 1];
    float x3 = v[t[i + 2] * 2], y3 = v[t[i + 2] * 2 + 1];
    return std::fabs((x2 - x1) * (y3 - y1) - (x3 - x1) * (y2 - y1)) / 2;
}

// Shoelace sum over a flat x, y list: positive for counter-clockwise with y up, negative for
// clockwise. For example (0, 0) (10, 0) (0, 10) sums to 0 + 100 + 0 and gives 50. An empty list
// gives 0.
float PolygonArea(const std::vector<float>& p) {
    float a = 0;
    size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        // The last point pairs with the first, so the list must not repeat its first point to
        // close the polygon.
        size_t j = (i + 1) % n;
        a += p[i * 2] * p[j * 2 + 1] - p[j * 2] * p[i * 2 + 1];
    }
    return a / 2;
}

// Slot "clip" holds a triangle (0,0) (10,0) (0,10) ending at slot "a"; "a" and "b" show a 10 x 10 quad.
const char* kClipRig = R"("bones": [{"name": "root"}],
    "slots": [{"name": "clip", "bone": "root", "attachment": "c"}, {"name": "a", "bone": "root", "attachment": "q"},
              {"name": "b", "bone": "root", "attachment": "q"}],
    "skins": [{"name": "default", "attachments": {
        "clip": {"c": {"type": "clipping", "end": "a", "vertexCount": 3, "vertices": [0, 10, 0, 0, 10, 0]}},
        "a": {"q": {"x": 5, "y": 5, "width": 10, "height": 10}},
        "b": {"q": {"x": 5, "y": 5, "width": 10, "height": 10}}}}])";

TEST(SkeletonClipping, ClipsAQuadByATriangleKeepingUVs) {
    auto loaded = Read(Doc(kClipRig));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    SkeletonClipping clipper;

    Slot& clipSlot = *skeleton.FindSlot("clip");
    ASSERT_EQ(clipSlot.GetAttachment()->GetType(), AttachmentType::Clipping);
    // The return value is the number of convex parts the polygon was split into; a triangle is
    // convex already, so it is 1.
    EXPECT_EQ(clipper.ClipStart(clipSlot, static_cast<ClippingAttachment*>(clipSlot.GetAttachment())), 1u);
    ASSERT_TRUE(clipper.IsClipping());
    EXPECT_GT(PolygonArea(clipper.GetClippingPolygons()[0]), 0); // counter-clockwise, though given clockwise

    Slot& a = *skeleton.FindSlot("a");
    auto& quad = static_cast<RegionAttachment&>(*a.GetAttachment());
    // Four corners, eight floats apart as in an interleaved vertex buffer. The quad fills in x and
    // y of each corner, and the clipper is given the same stride of 8, while the UVs stay in their
    // own array with a stride of 2.
    float verts[4 * 8];
    quad.ComputeWorldVertices(a, verts, 0, 8);
    // Without an atlas the UVs span 0..1 with v down, so u = x / 10 and v = 1 - y / 10.
    clipper.ClipTriangles(verts, 4, 8, RegionAttachment::GetTriangles(), 6, quad.GetUVs(), 2);

    const auto& cv = clipper.GetClippedVertices();
    const auto& cu = clipper.GetClippedUVs();
    const auto& ct = clipper.GetClippedTriangles();
    // Positions and UVs are parallel lists, so one index reads both; the checks below depend on
    // that.
    ASSERT_EQ(cv.size(), cu.size());
    ASSERT_FALSE(ct.empty());
    float area = 0;
    for (size_t i = 0; i < ct.size(); i += 3) {
        ASSERT_LT(ct[i + 2] * 2 + 1, cv.size());
        area += TriangleArea(cv, ct, i);
    }
    // The quad covers 100 and the triangle, which lies wholly inside it, covers 10 * 10 / 2 = 50.
    EXPECT_NEAR(area, 50, 1e-3f);
    for (size_t i = 0; i < cv.size(); i += 2) {
        EXPECT_LE(cv[i] + cv[i + 1], 10 + 1e-4f); // inside the triangle
        // New corners made by the cut need interpolated UVs: a point at (5, 5) must get (0.5,
        // 0.5).
        EXPECT_NEAR(cu[i], cv[i] / 10, 1e-5f);
        EXPECT_NEAR(cu[i + 1], 1 - cv[i + 1] / 10, 1e-5f);
    }

    // The clip ends after its end slot; "b" draws unclipped.
    clipper.ClipEnd(clipSlot);
    // Ending is requested for each slot after it is drawn. The clip names "a" as its end, so the
    // call for the clip's own slot leaves it running.
    EXPECT_TRUE(clipper.IsClipping());
    clipper.ClipEnd(a);
    EXPECT_FALSE(clipper.IsClipping());
}

TEST(SkeletonClipping, TrianglesInsideOrOutsidePassOrDropWhole) {
    SkeletonClipping clipper;
    auto loaded = Read(Doc(kClipRig));
    ASSERT_TRUE(loaded.data);
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Slot& clipSlot = *skeleton.FindSlot("clip");
    clipper.ClipStart(clipSlot, static_cast<ClippingAttachment*>(clipSlot.GetAttachment()));
    // The first triangle lies well within the clip (x + y is at most 3, the slanted edge is at
    // 10); the second starts at (20, 20), beyond it.
    const float v[] = {1, 1, 2, 1, 1, 2, 20, 20, 21, 20, 20, 21};
    const float uv[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0, 0, 0, 0, 0, 0};
    const uint32_t tris[] = {0, 1, 2, 3, 4, 5, 0, 1, 9}; // the last one indexes past the vertices
    clipper.ClipTriangles(v, 6, 2, tris, 9, uv, 2);
    ASSERT_EQ(clipper.GetClippedTriangles().size(), 3u);
    // Compared exactly, not within a tolerance: a triangle wholly inside keeps its input floats,
    // and the dropped ones leave no vertices behind.
    EXPECT_EQ(clipper.GetClippedVertices(), std::vector<float>(v, v + 6));
    EXPECT_EQ(clipper.GetClippedUVs(), std::vector<float>(uv, uv + 6));
}

TEST(SkeletonClipping, ConcavePolygonSplitsIntoConvexPartsCoveringIt) {
    // An L: 2 x 2 square without its top-right quarter, area 3.
    const std::vector<float> l = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    auto parts = SkeletonClipping::MakeConvex(l);
    ASSERT_GE(parts.size(), 2u);
    float total = 0;
    for (auto& p : parts) {
        float a = PolygonArea(p);
        // A part with the wrong winding would have a negative area and could hide an overlap in
        // the total.
        EXPECT_GT(a, 0);
        total += a;
    }
    EXPECT_NEAR(total, 3, 1e-5f);

    // Clipping a quad over the whole L keeps exactly the L's area.
    SkeletonClipping clipper;
    auto loaded =
        Read(Doc(R"("bones": [{"name": "root"}], "slots": [{"name": "clip", "bone": "root", "attachment": "c"}],
        "skins": [{"name": "default", "attachments": {"clip": {"c": {"type": "clipping", "vertexCount": 6,
            "vertices": [0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2]}}}}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    skeleton.UpdateWorldTransform();
    Slot& clipSlot = *skeleton.FindSlot("clip");
    EXPECT_GE(clipper.ClipStart(clipSlot, static_cast<ClippingAttachment*>(clipSlot.GetAttachment())), 2u);
    // The quad spans -1 to 3 on both axes, an area of 16, so the L alone decides the result. The
    // UVs are zero because this test does not look at them.
    const float quad[] = {-1, -1, -1, 3, 3, 3, 3, -1};
    const float uv[8] = {};
    clipper.ClipTriangles(quad, 4, 2, RegionAttachment::GetTriangles(), 6, uv, 2);
    float area = 0;
    // Each convex part clips the quad separately, so the output is the union of their pieces. The
    // sum is 3 only if the parts neither overlap nor leave gaps.
    for (size_t i = 0; i < clipper.GetClippedTriangles().size(); i += 3)
        area += TriangleArea(clipper.GetClippedVertices(), clipper.GetClippedTriangles(), i);
    EXPECT_NEAR(area, 3, 1e-4f);
    // Only one clip at a time: a second start is ignored.
    EXPECT_EQ(clipper.ClipStart(clipSlot, static_cast<ClippingAttachment*>(clipSlot.GetAttachment())), 0u);
}

// A star and a three-turn spiral strip: many reflex points, the hard case for ear clipping.
std::vector<float> Star(int points) {
    // The count is of vertices, not tips: even ones lie at radius 10, odd ones at 4. It must be
    // even for the two radii to alternate across the closing edge as well. Star(2000) has 1000
    // tips.
    std::vector<float> p;
    for (int i = 0; i < points; ++i) {
        const float a = 6.2831853f * i / points, r = i % 2 ? 4.0f : 10.0f;
        p.push_back(r * std::cos(a));
        p.push_back(r * std::sin(a));
    }
    return p;
}

std::vector<float> Spiral(int perArm) {
    std::vector<float> p;
    // The radius grows by 2 per radian, about 12.57 per turn, while the strip is 5 wide, so
    // neighbouring turns never touch and the polygon stays simple.
    const float turns = 3 * 6.2831853f;
    for (int i = 0; i < perArm; ++i) { // outward along the outer edge
        // Dividing by perArm - 1 puts samples on both ends of the arm, so perArm must be at least
        // 2. The polygon has 2 * perArm vertices.
        const float t = turns * i / (perArm - 1), r = 10 + 2 * t;
        p.push_back(r * std::cos(t));
        p.push_back(r * std::sin(t));
    }
    for (int i = perArm - 1; i >= 0; --i) { // back along the inner edge, 5 units in
        const float t = turns * i / (perArm - 1), r = 5 + 2 * t;
        p.push_back(r * std::cos(t));
        p.push_back(r * std::sin(t));
    }
    return p;
}

TEST(SkeletonClipping, ManyReflexPointsSplitIntoConvexPartsOfTheSameArea) {
    for (const auto& polygon : {Star(2000), Spiral(600)}) {
        SCOPED_TRACE(polygon.size() / 2);
        auto parts = SkeletonClipping::MakeConvex(polygon);
        ASSERT_FALSE(parts.empty());
        // Summed in double, as adding up very many small parts in float would lose precision.
        double total = 0;
        for (auto& part : parts) {
            const size_t n = part.size() / 2;
            for (size_t i = 0; i < n; ++i) { // every turn is to the left: convex, counter-clockwise
                const size_t j = (i + 1) % n, k = (i + 2) % n;
                const float turn = (part[j * 2] - part[i * 2]) * (part[k * 2 + 1] - part[i * 2 + 1]) -
                                   (part[j * 2 + 1] - part[i * 2 + 1]) * (part[k * 2] - part[i * 2]);
                // The cross product is twice the signed area of three consecutive corners. The
                // small negative limit lets through straight corners and rounding.
                ASSERT_GE(turn, -1e-3f);
            }
            total += PolygonArea(part);
        }
        // The tolerance is relative, 0.1 %, because the star covers about 126 units and the spiral
        // far more. The input's own winding is ignored.
        EXPECT_NEAR(total, std::fabs(PolygonArea(polygon)), 1e-3 * std::fabs(PolygonArea(polygon)));
    }
}

// The split is made once when the file is read; a mirrored skeleton only turns its winding.
TEST(SkeletonClipping, MirroredSkeletonClipsWithTheSplitMadeWhenRead) {
    auto loaded =
        Read(Doc(R"("bones": [{"name": "root"}], "slots": [{"name": "clip", "bone": "root", "attachment": "c"}],
        "skins": [{"name": "default", "attachments": {"clip": {"c": {"type": "clipping", "vertexCount": 6,
            "vertices": [0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2]}}}}])"));
    ASSERT_TRUE(loaded.data) << loaded.error;
    Skeleton skeleton(*loaded.data);
    // Must be set before the world transforms are updated. The L then covers x from -2 to 0, which
    // is why the quad below reaches from -3 to 1.
    skeleton.scaleX = -1;
    skeleton.UpdateWorldTransform();
    Slot& clipSlot = *skeleton.FindSlot("clip");
    auto* clip = static_cast<ClippingAttachment*>(clipSlot.GetAttachment());
    ASSERT_TRUE(clip->HasConvexParts());
    SkeletonClipping clipper;
    // The same number of parts as stored on the attachment, and below each has a positive area
    // although mirroring reverses the order of its points.
    ASSERT_EQ(clipper.ClipStart(clipSlot, clip), clip->GetConvexParts().size());
    for (auto& part : clipper.GetClippingPolygons()) EXPECT_GT(PolygonArea(part), 0);
    const float quad[] = {-3, -1, -3, 3, 1, 3, 1, -1};
    const float uv[8] = {};
    clipper.ClipTriangles(quad, 4, 2, RegionAttachment::GetTriangles(), 6, uv, 2);
    float area = 0;
    for (size_t i = 0; i < clipper.GetClippedTriangles().size(); i += 3)
        area += TriangleArea(clipper.GetClippedVertices(), clipper.GetClippedTriangles(), i);
    EXPECT_NEAR(area, 3, 1e-4f);
}

} // namespace
