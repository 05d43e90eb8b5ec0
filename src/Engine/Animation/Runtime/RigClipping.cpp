#include "Animation/Runtime/RigClipping.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rig {

namespace {

float SignedArea(const std::vector<float>& p) {
    float area = 0;
    size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        area += p[i * 2] * p[j * 2 + 1] - p[j * 2] * p[i * 2 + 1];
    }
    return area / 2;
}

float Cross(float ax, float ay, float bx, float by, float cx, float cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Counter-clockwise polygon: every turn is left (or straight).
bool IsConvex(const std::vector<float>& p) {
    size_t n = p.size() / 2;
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n, k = (i + 2) % n;
        if (Cross(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1], p[k * 2], p[k * 2 + 1]) < -1e-6f) return false;
    }
    return true;
}

bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    return Cross(ax, ay, bx, by, px, py) >= 0 && Cross(bx, by, cx, cy, px, py) >= 0 &&
           Cross(cx, cy, ax, ay, px, py) >= 0;
}

bool InsideConvex(const std::vector<float>& poly, float x, float y) {
    size_t n = poly.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        if (Cross(poly[i * 2], poly[i * 2 + 1], poly[j * 2], poly[j * 2 + 1], x, y) < 0) return false;
    }
    return true;
}

} // namespace

std::vector<std::vector<float>> SkeletonClipping::MakeConvex(const std::vector<float>& input) {
    std::vector<float> poly;
    // Drop repeated points (a closed polygon may list its first point again).
    for (size_t i = 0; i + 1 < input.size(); i += 2) {
        if (!poly.empty()) {
            float lx = poly[poly.size() - 2], ly = poly.back();
            if (std::fabs(lx - input[i]) < 1e-6f && std::fabs(ly - input[i + 1]) < 1e-6f) continue;
        }
        poly.push_back(input[i]);
        poly.push_back(input[i + 1]);
    }
    while (poly.size() >= 6 && std::fabs(poly[0] - poly[poly.size() - 2]) < 1e-6f &&
           std::fabs(poly[1] - poly.back()) < 1e-6f)
        poly.resize(poly.size() - 2);
    if (poly.size() < 6) return {};
    if (SignedArea(poly) < 0) {
        std::vector<float> rev;
        for (size_t i = poly.size(); i >= 2; i -= 2) {
            rev.push_back(poly[i - 2]);
            rev.push_back(poly[i - 1]);
        }
        poly.swap(rev);
    }
    if (IsConvex(poly)) return {poly};

    // Ear clipping, then greedy merging of triangles that share an edge while the result stays convex.
    std::vector<size_t> idx;
    for (size_t i = 0; i < poly.size() / 2; ++i) idx.push_back(i);
    auto X = [&](size_t i) { return poly[i * 2]; };
    auto Y = [&](size_t i) { return poly[i * 2 + 1]; };
    std::vector<std::array<size_t, 3>> tris;
    while (idx.size() > 3) {
        size_t n = idx.size();
        bool clipped = false;
        for (size_t k = 0; k < n; ++k) {
            size_t a = idx[(k + n - 1) % n], b = idx[k], c = idx[(k + 1) % n];
            if (Cross(X(a), Y(a), X(b), Y(b), X(c), Y(c)) <= 0) continue;
            bool empty = true;
            for (size_t o : idx) {
                if (o == a || o == b || o == c) continue;
                if (InTriangle(X(o), Y(o), X(a), Y(a), X(b), Y(b), X(c), Y(c))) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.push_back({a, b, c});
            idx.erase(idx.begin() + (long)k);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate (collinear or self-touching) input: drop a vertex so the loop ends.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3 && Cross(X(idx[0]), Y(idx[0]), X(idx[1]), Y(idx[1]), X(idx[2]), Y(idx[2])) > 0)
        tris.push_back({idx[0], idx[1], idx[2]});

    std::vector<std::vector<size_t>> parts;
    for (auto& t : tris) {
        bool merged = false;
        for (auto& part : parts) {
            size_t m = part.size();
            for (size_t e = 0; e < m && !merged; ++e) {
                size_t u = part[e], v = part[(e + 1) % m];
                for (int s = 0; s < 3; ++s) {
                    // The triangle runs the shared edge the other way: v -> u, third vertex w.
                    if (t[s] == v && t[(s + 1) % 3] == u) {
                        std::vector<size_t> cand = part;
                        cand.insert(cand.begin() + (long)(e + 1), t[(s + 2) % 3]);
                        std::vector<float> pts;
                        for (size_t q : cand) {
                            pts.push_back(X(q));
                            pts.push_back(Y(q));
                        }
                        if (IsConvex(pts)) {
                            part = std::move(cand);
                            merged = true;
                        }
                        break;
                    }
                }
            }
            if (merged) break;
        }
        if (!merged) parts.push_back({t[0], t[1], t[2]});
    }
    std::vector<std::vector<float>> out;
    for (auto& part : parts) {
        std::vector<float> pts;
        for (size_t q : part) {
            pts.push_back(X(q));
            pts.push_back(Y(q));
        }
        out.push_back(std::move(pts));
    }
    return out;
}

size_t SkeletonClipping::ClipStart(const Slot& slot, const ClippingAttachment* clip) {
    if (clip_ || !clip) return 0;
    size_t n = clip->worldVerticesLength / 2;
    if (n < 3) return 0;
    std::vector<float> world(n * 2);
    clip->ComputeWorldVertices(slot, world.data(), 0, 2);
    polygons_ = MakeConvex(world);
    if (polygons_.empty()) return 0;
    clip_ = clip;
    return polygons_.size();
}

void SkeletonClipping::ClipEnd(const Slot& slot) {
    if (clip_ && clip_->endSlot == &slot.GetData()) ClipEnd();
}

void SkeletonClipping::ClipEnd() {
    clip_ = nullptr;
    polygons_.clear();
    clippedVertices_.clear();
    clippedUVs_.clear();
    clippedTriangles_.clear();
}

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
        const float det = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3);
        if (std::fabs(det) < 1e-12f) continue;

        for (const auto& poly : polygons_) {
            const uint32_t base = (uint32_t)(clippedVertices_.size() / 2);
            if (InsideConvex(poly, x1, y1) && InsideConvex(poly, x2, y2) && InsideConvex(poly, x3, y3)) {
                clippedVertices_.insert(clippedVertices_.end(), {x1, y1, x2, y2, x3, y3});
                clippedUVs_.insert(clippedUVs_.end(), {u1, v1, u2, v2, u3, v3});
                clippedTriangles_.insert(clippedTriangles_.end(), {base, base + 1, base + 2});
                break; // the parts do not overlap
            }
            // Sutherland-Hodgman against each edge of the convex part.
            scratchA_.assign({x1, y1, x2, y2, x3, y3});
            const size_t pn = poly.size() / 2;
            for (size_t e = 0; e < pn && scratchA_.size() >= 6; ++e) {
                const float ex0 = poly[e * 2], ey0 = poly[e * 2 + 1];
                const float ex1 = poly[((e + 1) % pn) * 2], ey1 = poly[((e + 1) % pn) * 2 + 1];
                scratchB_.clear();
                const size_t sn = scratchA_.size() / 2;
                for (size_t k = 0; k < sn; ++k) {
                    const float ax = scratchA_[k * 2], ay = scratchA_[k * 2 + 1];
                    const float bx = scratchA_[((k + 1) % sn) * 2], by = scratchA_[((k + 1) % sn) * 2 + 1];
                    const float sa = Cross(ex0, ey0, ex1, ey1, ax, ay), sb = Cross(ex0, ey0, ex1, ey1, bx, by);
                    if (sa >= 0) {
                        scratchB_.push_back(ax);
                        scratchB_.push_back(ay);
                    }
                    if ((sa >= 0) != (sb >= 0)) {
                        const float s = sa / (sa - sb);
                        scratchB_.push_back(ax + (bx - ax) * s);
                        scratchB_.push_back(ay + (by - ay) * s);
                    }
                }
                scratchA_.swap(scratchB_);
            }
            if (scratchA_.size() < 6 || std::fabs(SignedArea(scratchA_)) < 1e-9f) continue;
            const size_t cn = scratchA_.size() / 2;
            for (size_t k = 0; k < cn; ++k) {
                const float px = scratchA_[k * 2], py = scratchA_[k * 2 + 1];
                const float a = ((y2 - y3) * (px - x3) + (x3 - x2) * (py - y3)) / det;
                const float b = ((y3 - y1) * (px - x3) + (x1 - x3) * (py - y3)) / det;
                const float c = 1 - a - b;
                clippedVertices_.push_back(px);
                clippedVertices_.push_back(py);
                clippedUVs_.push_back(u1 * a + u2 * b + u3 * c);
                clippedUVs_.push_back(v1 * a + v2 * b + v3 * c);
            }
            for (size_t k = 1; k + 1 < cn; ++k)
                clippedTriangles_.insert(clippedTriangles_.end(), {base, base + (uint32_t)k, base + (uint32_t)k + 1});
        }
    }
}

} // namespace rig
