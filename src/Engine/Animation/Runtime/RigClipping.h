// Clips triangles of region and mesh attachments against a clipping attachment's polygon.
#pragma once

#include "Animation/Runtime/RigAttachments.h"

#include <cstdint>
#include <span>
#include <vector>

namespace rig {

class SkeletonClipping {
public:
    // Starts clipping with `clip` (the attachment of `slot`); the polygon is taken in world space and
    // split into convex parts. Ignored while a clip is active. Returns the number of convex parts.
    size_t ClipStart(const Slot& slot, const ClippingAttachment* clip);
    // Ends the clip when `slot` is the active clip's end slot.
    void ClipEnd(const Slot& slot);
    // Ends any active clip (at the end of the draw order).
    void ClipEnd();
    bool IsClipping() const { return clip_ != nullptr; }

    // Clips triangles. Vertex i has its position at vertices[i * vertexStride] and its texture
    // coordinate at uvs[i * uvStride]; triangles index them (indexCount a multiple of 3).
    // Triangles with an index at or past vertexCount are skipped. Results replace the last ones.
    void ClipTriangles(const float* vertices, size_t vertexCount, size_t vertexStride, const uint32_t* triangles,
                       size_t indexCount, const float* uvs, size_t uvStride);

    const std::vector<float>& GetClippedVertices() const { return clippedVertices_; } // x, y
    const std::vector<float>& GetClippedUVs() const { return clippedUVs_; }           // u, v
    const std::vector<uint32_t>& GetClippedTriangles() const { return clippedTriangles_; }
    // The convex parts of the active clip, counter-clockwise x, y lists.
    std::span<const std::vector<float>> GetClippingPolygons() const { return {polygons_.data(), polygonCount_}; }

    // Splits a simple polygon (x, y pairs, either winding) into counter-clockwise convex parts.
    static std::vector<std::vector<float>> MakeConvex(const std::vector<float>& polygon);
    // The same as index lists into the n points; `clockwise` tells the input's winding (the
    // parts run counter-clockwise for it). O(n^2) at worst.
    static std::vector<std::vector<uint32_t>> ConvexParts(const float* xy, size_t n, bool* clockwise);

private:
    const ClippingAttachment* clip_ = nullptr;
    // Only the first polygonCount_ are the active clip's; the rest keep their buffers for the next
    // clip, so starting a clip each frame allocates nothing once warmed up.
    std::vector<std::vector<float>> polygons_;
    size_t polygonCount_ = 0;
    std::vector<float> clippedVertices_, clippedUVs_;
    std::vector<uint32_t> clippedTriangles_;
    std::vector<float> scratchA_, scratchB_, world_;
};

} // namespace rig
