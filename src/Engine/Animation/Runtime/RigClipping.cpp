/*
 * Splits a clipping polygon into counter-clockwise convex parts and cuts textured triangles
 * against them. ConvexParts drops repeated points, passes a convex outline through whole and
 * otherwise cuts ears and merges them; it returns indices, so one split can serve later poses.
 * ClipStart turns the lists into world-space polygons, ClipTriangles cuts against them and ClipEnd
 * drops them. The inside tests need counter-clockwise parts, so winding is tracked from the split
 * up to ClipStart. Results live in reused buffers and must be read before the next ClipTriangles
 * or ClipEnd.
 */
#include "Animation/Runtime/RigClipping.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rig {

namespace {

// Shoelace sum, positive for counter-clockwise points: a unit square in that order sums to 2 and
// gives 1.
float SignedArea(const std::vector<float>& p) {
    float area = 0;
    size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        area += p[i * 2] * p[j * 2 + 1] - p[j * 2] * p[i * 2 + 1];
    }
    return area / 2;
}

// Twice the signed area of triangle a, b, c: positive when c lies left of the line from a to b,
// zero when the three are in line.
float Cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Counter-clockwise polygon: every turn is left (or straight).
bool IsConvex(const std::vector<float>& p) {
    size_t n = p.size() / 2;
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n, k = (i + 2) % n;
        // The small negative limit lets a nearly straight corner pass despite rounding.
        if (Cross(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1], p[k * 2], p[k * 2 + 1]) < -1e-6f) return false;
    }
    return true;
}

// Needs a counter-clockwise triangle. Its border counts as inside, so a reflex vertex that just
// touches a candidate ear blocks it.
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    return Cross(ax, ay, bx, by, px, py) >= 0 && Cross(bx, by, cx, cy, px, py) >= 0 &&
           Cross(cx, cy, ax, ay, px, py) >= 0;
}

// Tests that the point is left of or on each edge, which is right only for a convex
// counter-clockwise polygon.
bool InsideConvex(const std::vector<float>& poly, float x, float y) {
    size_t n = poly.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        if (Cross(poly[i * 2], poly[i * 2 + 1], poly[j * 2], poly[j * 2 + 1], x, y) < 0) return false;
    }
    return true;
}

} // namespace

namespace {

// Ear clipping with a kept set of ears: cutting an ear changes only its two neighbours, and only
// reflex vertices can lie inside a candidate ear, so the whole split costs O(n * reflex count) at
// worst, and about O(n) when the reflex vertices spread over the polygon's box.
// `xy` is a simple counter-clockwise polygon of n points; the parts index into it.
std::vector<std::vector<uint32_t>> ConvexPartsCcw(const float* xy, uint32_t n) {
    std::vector<std::vector<uint32_t>> parts;
    if (n < 3) return parts;
    auto X = [&](uint32_t i) { return xy[i * 2]; };
    auto Y = [&](uint32_t i) { return xy[i * 2 + 1]; };
    auto turn = [&](uint32_t a, uint32_t b, uint32_t c) { return Cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)); };
    std::vector<uint32_t> prev(n), next(n);
    for (uint32_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    // The candidate stack is never searched to remove old entries; alive and ear tell whether a
    // popped entry still holds.
    std::vector<uint8_t> alive(n, 1), reflex(n, 0), ear(n, 0);
    // Reflex vertices in a grid over the polygon's box: an ear test looks only at the cells its
    // triangle's box covers. Vertices that turn convex or are cut stay listed and are skipped.
    uint32_t reflexCount = 0;
    float minX = X(0), minY = Y(0), maxX = minX, maxY = minY;
    for (uint32_t i = 0; i < n; ++i) {
        minX = std::min(minX, X(i));
        maxX = std::max(maxX, X(i));
        minY = std::min(minY, Y(i));
        maxY = std::max(maxY, Y(i));
        // Straight corners (turn 0) count as reflex too: they cannot be ears, but they can lie on
        // the border of one.
        if (turn(prev[i], i, next[i]) <= 0) {
            reflex[i] = 1;
            ++reflexCount;
        }
    }
    // Aims at about one reflex vertex per cell: 100 of them give a 10 by 10 grid. The cap bounds
    // the memory for huge inputs.
    const int side = std::max(1, std::min(1024, (int)std::sqrt((float)reflexCount)));
    // The lower limit avoids a division by zero when the box is flat in one direction.
    const float cellW = std::max((maxX - minX) / side, 1e-12f), cellH = std::max((maxY - minY) / side, 1e-12f);
    // Clamped before the conversion, so huge or not-finite coordinates convert safely.
    auto cell = [&](float v, float lo, float size) {
        const float f = (v - lo) / size;
        // NaN fails the first comparison and lands in cell 0; values past the far side land in the
        // last cell.
        return f >= 0 ? (f < (float)side ? (int)f : side - 1) : 0;
    };
    auto cellX = [&](float x) { return cell(x, minX, cellW); };
    auto cellY = [&](float y) { return cell(y, minY, cellH); };
    std::vector<std::vector<uint32_t>> cells((size_t)side * side);
    for (uint32_t i = 0; i < n; ++i)
        if (reflex[i]) cells[(size_t)cellY(Y(i)) * side + cellX(X(i))].push_back(i);
    // An ear is a strictly convex corner whose triangle holds no other live reflex vertex. It
    // reads the current prev and next links, so a cut must relink before it is called.
    auto isEar = [&](uint32_t i) {
        const uint32_t a = prev[i], c = next[i];
        if (turn(a, i, c) <= 0) return false;
        const int x0 = cellX(std::min({X(a), X(i), X(c)})), x1 = cellX(std::max({X(a), X(i), X(c)}));
        const int y0 = cellY(std::min({Y(a), Y(i), Y(c)})), y1 = cellY(std::max({Y(a), Y(i), Y(c)}));
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (uint32_t r : cells[(size_t)cy * side + cx]) {
                    if (!alive[r] || !reflex[r] || r == a || r == i || r == c) continue;
                    if (InTriangle(X(r), Y(r), X(a), Y(a), X(i), Y(i), X(c), Y(c))) return false;
                }
        return true;
    };
    std::vector<uint32_t> candidates;
    // Pushed from high to low, so the lowest index is popped first.
    for (uint32_t i = n; i-- > 0;)
        if ((ear[i] = isEar(i))) candidates.push_back(i);

    std::vector<std::array<uint32_t, 3>> triangles;
    uint32_t remaining = n, scan = 0;
    while (remaining > 3) {
        uint32_t v = n;
        while (!candidates.empty()) {
            const uint32_t c = candidates.back();
            candidates.pop_back();
            if (alive[c] && ear[c]) {
                v = c;
                break;
            }
        }
        // v still being n means that no candidate was left.
        const bool degenerate = v == n;
        if (degenerate) {
            // No ear (collinear or self-touching input): drop a vertex so the loop ends.
            while (!alive[scan]) scan = (scan + 1) % n;
            v = scan;
        }
        const uint32_t a = prev[v], c = next[v];
        // A dropped vertex adds no triangle, as its corner was not a proper ear.
        if (!degenerate) triangles.push_back({a, v, c});
        alive[v] = 0;
        next[a] = c;
        prev[c] = a;
        --remaining;
        // a is pushed last and so is tried first. Its new ear and that of c both contain the edge
        // a-c just cut, which keeps consecutive triangles adjacent for the merge below.
        for (uint32_t w : {c, a}) {
            if (reflex[w] && turn(prev[w], w, next[w]) > 0) {
                reflex[w] = 0; // a vertex only ever turns from reflex to convex here
            }
            ear[w] = isEar(w);
            if (ear[w]) candidates.push_back(w);
        }
    }
    for (uint32_t i = 0; i < n; ++i)
        if (alive[i]) {
            // Three linked vertices remain, so the first live one and its neighbours are the whole
            // last triangle. A flat one is left out.
            const uint32_t a = prev[i], c = next[i];
            if (turn(a, i, c) > 0) triangles.push_back({a, i, c});
            break;
        }

    // Consecutive ears mostly share an edge: grow the last part while it stays convex.
    auto convexAt = [&](uint32_t a, uint32_t b, uint32_t c) { return turn(a, b, c) >= -1e-6f; };
    // Only the newest part is tried, so the merge stays cheap but does not promise the fewest
    // parts.
    for (const auto& t : triangles) {
        bool merged = false;
        if (!parts.empty()) {
            std::vector<uint32_t>& part = parts.back();
            const size_t m = part.size();
            for (size_t e = 0; e < m && !merged; ++e) {
                // Edge u to v of the part. For part {0, 1, 2} and triangle {2, 3, 0}, the match is
                // u = 2, v = 0, so w = 3 and the part becomes {0, 1, 2, 3}.
                const uint32_t u = part[e], v = part[(e + 1) % m];
                for (int s = 0; s < 3; ++s) {
                    if (t[s] != v || t[(s + 1) % 3] != u) continue;
                    // The triangle runs the shared edge the other way: insert its third point w.
                    const uint32_t w = t[(s + 2) % 3], pu = part[(e + m - 1) % m], nv = part[(e + 2) % m];
                    // Inserting w changes the corners at u and v alone; the corner at w is the
                    // triangle's own and already convex.
                    if (convexAt(pu, u, w) && convexAt(w, v, nv)) {
                        part.insert(part.begin() + (long)(e + 1), w);
                        merged = true;
                    }
                    break;
                }
            }
        }
        if (!merged) parts.push_back({t[0], t[1], t[2]});
    }
    return parts;
}

// Drops repeated points and returns the indices kept, in counter-clockwise order, with whether
// the input ran clockwise.
std::vector<uint32_t> CleanCcw(const float* xy, size_t n, bool& clockwise) {
    std::vector<uint32_t> keep;
    keep.reserve(n);
    auto same = [&](uint32_t i, uint32_t j) {
        return std::fabs(xy[i * 2] - xy[j * 2]) < 1e-6f && std::fabs(xy[i * 2 + 1] - xy[j * 2 + 1]) < 1e-6f;
    };
    // Each point is compared with the last one kept, and then the end with the start, since an
    // outline may repeat its first point to close itself. Equal points further apart in the list
    // stay.
    for (uint32_t i = 0; i < n; ++i)
        if (keep.empty() || !same(keep.back(), i)) keep.push_back(i);
    while (keep.size() >= 3 && same(keep.front(), keep.back())) keep.pop_back();
    // Twice the area, as only the sign matters. An area of zero counts as counter-clockwise.
    float area = 0;
    for (size_t i = 0, m = keep.size(); i < m; ++i) {
        const uint32_t p = keep[i], q = keep[(i + 1) % m];
        area += xy[p * 2] * xy[q * 2 + 1] - xy[q * 2] * xy[p * 2 + 1];
    }
    clockwise = area < 0;
    // Only the order is turned; the entries still index the caller's points.
    if (clockwise) std::reverse(keep.begin(), keep.end());
    return keep;
}

} // namespace

// The splitter works on a compact copy of the kept points, so its indices have to be mapped back
// before returning. `clockwise` is written even when fewer than three points remain and the result
// is empty.
std::vector<std::vector<uint32_t>> SkeletonClipping::ConvexParts(const float* xy, size_t n, bool* clockwise) {
    bool cw = false;
    std::vector<uint32_t> keep = CleanCcw(xy, n, cw);
    if (clockwise) *clockwise = cw;
    std::vector<std::vector<uint32_t>> parts;
    if (keep.size() < 3) return parts;
    std::vector<float> clean;
    clean.reserve(keep.size() * 2);
    for (uint32_t i : keep) {
        clean.push_back(xy[i * 2]);
        clean.push_back(xy[i * 2 + 1]);
    }
    // A convex outline needs no split, so it goes back as one part with its original indices.
    if (IsConvex(clean)) {
        parts.push_back(std::move(keep));
        return parts;
    }
    parts = ConvexPartsCcw(clean.data(), (uint32_t)keep.size());
    // With keep = {0, 1, 2, 4}, index 3 of the compact copy becomes point 4 of the input.
    for (auto& part : parts)
        for (uint32_t& i : part) i = keep[i];
    return parts;
}

std::vector<std::vector<float>> SkeletonClipping::MakeConvex(const std::vector<float>& polygon) {
    std::vector<std::vector<float>> out;
    for (const auto& part : ConvexParts(polygon.data(), polygon.size() / 2, nullptr)) {
        std::vector<float> pts;
        pts.reserve(part.size() * 2);
        for (uint32_t i : part) {
            pts.push_back(polygon[i * 2]);
            pts.push_back(polygon[i * 2 + 1]);
        }
        out.push_back(std::move(pts));
    }
    return out;
}

// Splits the polygon in the pose `slot` has now and stores the parts with their winding. ClipStart
// later applies these indices to other poses, so it must run while the slot is in the setup pose.
void ClippingAttachment::ComputeConvexParts(const Slot& slot) {
    // worldVerticesLength counts floats, two to a point.
    const size_t n = worldVerticesLength / 2;
    std::vector<float> world(n * 2);
    ComputeWorldVertices(slot, world.data(), 0, 2);
    convexParts_ = SkeletonClipping::ConvexParts(world.data(), n, &partsClockwise_);
    partsComputed_ = true;
}

// Fills polygons_ with the clip's parts at their current world positions. clip_ is set last, so a
// null clip, too few points or an empty split returns 0 and starts nothing.
size_t SkeletonClipping::ClipStart(const Slot& slot, const ClippingAttachment* clip) {
    if (clip_ || !clip) return 0;
    const size_t n = clip->worldVerticesLength / 2;
    if (n < 3) return 0;
    world_.resize(n * 2);
    clip->ComputeWorldVertices(slot, world_.data(), 0, 2);
    // The split is made once, in the setup pose; a mirrored pose only turns the winding round.
    // (A clip made in code without its split is split here, which allocates.)
    std::vector<std::vector<uint32_t>> computed;
    // Points at the stored parts to avoid a copy; `computed` is declared outside the branch below
    // because the pointer may refer to it until the loop ends.
    const std::vector<std::vector<uint32_t>>* parts = &clip->GetConvexParts();
    bool setupClockwise = clip->PartsClockwise();
    if (!clip->HasConvexParts()) {
        computed = ConvexParts(world_.data(), n, &setupClockwise);
        parts = &computed;
    }
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += world_[i * 2] * world_[j * 2 + 1] - world_[j * 2] * world_[i * 2 + 1];
    }
    // The stored order is counter-clockwise for the setup winding. If setup was counter-clockwise
    // and the area is now negative, the pose is mirrored and the parts must be read backwards; if
    // both are clockwise, the stored order is already right.
    const bool reverse = (area < 0) != setupClockwise;
    // Only grows, so buffers from a clip with more parts are kept.
    if (polygons_.size() < parts->size()) polygons_.resize(parts->size());
    polygonCount_ = 0;
    for (const auto& part : *parts) {
        std::vector<float>& pts = polygons_[polygonCount_++];
        pts.clear();
        for (size_t k = 0; k < part.size(); ++k) {
            const uint32_t i = reverse ? part[part.size() - 1 - k] : part[k];
            pts.push_back(world_[i * 2]);
            pts.push_back(world_[i * 2 + 1]);
        }
    }
    if (polygonCount_ == 0) return 0;
    clip_ = clip;
    return polygonCount_;
}

void SkeletonClipping::ClipEnd(const Slot& slot) {
    // Slots are matched by the address of their data, as endSlot refers to the slot data and not
    // to a posed slot.
    if (clip_ && clip_->endSlot == &slot.GetData()) ClipEnd();
}

// Leaves polygons_ allocated; a polygonCount_ of 0 is what hides the old parts.
void SkeletonClipping::ClipEnd() {
    clip_ = nullptr;
    polygonCount_ = 0;
    clippedVertices_.clear();
    clippedUVs_.clear();
    clippedTriangles_.clear();
}

// Tries each triangle against each convex part and adds one piece per part it overlaps. Pieces
// share no vertices, so the output indices are new and unrelated to the input ones. Without an
// active clip there are no parts and the output is empty.
void SkeletonClipping::ClipTriangles(const float* vertices, size_t vertexCount, size_t vertexStride,
                                     const uint32_t* triangles, size_t indexCount, const float* uvs, size_t uvStride) {
    clippedVertices_.clear();
    clippedUVs_.clear();
    clippedTriangles_.clear();
    for (size_t t = 0; t + 2 < indexCount; t += 3) {
        const uint32_t i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
        const float x1 = vertices[i0 * vertexStride], y1 = vertices[i0 * vertexStride + 1];
        const float x2 = vertices[i1 * vertexStride], y2 = vertices[i1 * vertexStride + 1];
        const float x3 = vertices[i2 * vertexStride], y3 = vertices[i2 * vertexStride + 1];
        const float u1 = uvs[i0 * uvStride], v1 = uvs[i0 * uvStride + 1];
        const float u2 = uvs[i1 * uvStride], v2 = uvs[i1 * uvStride + 1];
        const float u3 = uvs[i2 * uvStride], v3 = uvs[i2 * uvStride + 1];
        // Twice the signed area of the source triangle. The weights below divide by it, so a flat
        // triangle is skipped.
        const float det = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
        if (std::fabs(det) < 1e-12f) continue;

        for (const auto& poly : GetClippingPolygons()) {
            // Index of the first vertex this piece will add.
            const uint32_t base = (uint32_t)(clippedVertices_.size() / 2);
            // With all three corners inside a convex part the whole triangle is inside, so it is
            // copied uncut.
            if (InsideConvex(poly, x1, y1) && InsideConvex(poly, x2, y2) && InsideConvex(poly, x3, y3)) {
                clippedVertices_.insert(clippedVertices_.end(), {x1, y1, x2, y2, x3, y3});
                clippedUVs_.insert(clippedUVs_.end(), {u1, v1, u2, v2, u3, v3});
                clippedTriangles_.insert(clippedTriangles_.end(), {base, base + 1, base + 2});
                break; // the parts do not overlap
            }
            // Sutherland-Hodgman against each edge of the convex part.
            scratchA_.assign({x1, y1, x2, y2, x3, y3});
            const size_t pn = poly.size() / 2;
            // Each pass cuts the remainder by one edge line and stops early once fewer than three
            // points are left.
            for (size_t e = 0; e < pn && scratchA_.size() >= 6; ++e) {
                const float ex0 = poly[e * 2], ey0 = poly[e * 2 + 1];
                const float ex1 = poly[((e + 1) % pn) * 2], ey1 = poly[((e + 1) % pn) * 2 + 1];
                scratchB_.clear();
                const size_t sn = scratchA_.size() / 2;
                for (size_t k = 0; k < sn; ++k) {
                    const float ax = scratchA_[k * 2], ay = scratchA_[k * 2 + 1];
                    const float bx = scratchA_[((k + 1) % sn) * 2], by = scratchA_[((k + 1) % sn) * 2 + 1];
                    // Signed distances from the edge line, both scaled by the edge length; zero or
                    // more is the kept side.
                    const float sa = Cross(ex0, ey0, ex1, ey1, ax, ay), sb = Cross(ex0, ey0, ex1, ey1, bx, by);
                    if (sa >= 0) {
                        scratchB_.push_back(ax);
                        scratchB_.push_back(ay);
                    }
                    if ((sa >= 0) != (sb >= 0)) {
                        // Fraction of the way from a to b where the line is crossed: sa = 3 and sb
                        // = -1 give 0.75. The signs differ here, so the divisor is not zero.
                        const float s = sa / (sa - sb);
                        scratchB_.push_back(ax + (bx - ax) * s);
                        scratchB_.push_back(ay + (by - ay) * s);
                    }
                }
                // The output becomes the input of the next edge, and both buffers are kept.
                scratchA_.swap(scratchB_);
            }
            // Drops slivers. The absolute value is needed because source triangles may have either
            // winding.
            if (scratchA_.size() < 6 || std::fabs(SignedArea(scratchA_)) < 1e-9f) continue;
            const size_t cn = scratchA_.size() / 2;
            for (size_t k = 0; k < cn; ++k) {
                const float px = scratchA_[k * 2], py = scratchA_[k * 2 + 1];
                // Weights of the three source corners at this point: at corner 1 they are 1, 0 and
                // 0. Dividing by det cancels the winding, and the same weights then blend the
                // texture coordinates.
                const float a = ((y2 - y3) * (px - x3) + (x3 - x2) * (py - y3)) / det;
                const float b = ((y3 - y1) * (px - x3) + (x1 - x3) * (py - y3)) / det;
                const float c = 1 - a - b;
                clippedVertices_.push_back(px);
                clippedVertices_.push_back(py);
                clippedUVs_.push_back(u1 * a + u2 * b + u3 * c);
                clippedUVs_.push_back(v1 * a + v2 * b + v3 * c);
            }
            // The piece is convex, so a fan from its first point covers it: four points give (0,
            // 1, 2) and (0, 2, 3).
            for (size_t k = 1; k + 1 < cn; ++k)
                clippedTriangles_.insert(clippedTriangles_.end(), {base, base + (uint32_t)k, base + (uint32_t)k + 1});
        }
    }
}

} // namespace rig
