// Attachments: what a slot shows (region, mesh, clipping polygon, point, bounding box).
// They are shared, read-only data of the skeleton data; per-instance state lives in the slot.
#pragma once

#include "Animation/Runtime/RigAtlas.h"
#include "Animation/Runtime/RigCommon.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rig {

class Slot;
class Bone;
struct SlotData;

enum class AttachmentType { Region, Mesh, BoundingBox, Clipping, Point, Path };

class Attachment {
public:
    explicit Attachment(std::string name) : name_(std::move(name)) {}
    virtual ~Attachment() = default;
    virtual AttachmentType GetType() const = 0;
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

// Frames of a region or mesh attachment: each its own atlas region, named by the attachment's
// path and the frame number (start + i) padded with zeros to `digits`.
struct Sequence {
    Sequence();
    int start = 1, digits = 0, setupIndex = 0;
    std::vector<const AtlasRegion*> regions; // one per frame (null without an atlas)
    std::string FramePath(const std::string& path, int frame) const;
    // Frame shown for a slot's sequence index (-1: the setup frame), held to the last frame.
    size_t Resolve(int slotIndex) const;
    int GetId() const { return id_; }

private:
    int id_;
};

// A textured rectangle placed in the slot bone's space.
class RegionAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType GetType() const override { return AttachmentType::Region; }

    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0; // original (unstripped) image size in skeleton units
    Color color;

    // Binds the atlas region and recomputes the cached corner offsets and UVs.
    void SetRegion(const AtlasRegion* region);
    const AtlasRegion* GetRegion() const { return region_; }
    // Recomputes the corner offsets after x, y, rotation, scale or size changed.
    void UpdateRegion();

    // Writes the 4 world corners (bottom-left, top-left, top-right, bottom-right) as x, y pairs:
    // corner i goes to out[offset + i * stride]. `out` must hold offset + 3 * stride + 2 floats.
    void ComputeWorldVertices(const Slot& slot, float* out, size_t offset, size_t stride) const;
    void ComputeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const;

    // Page texture coordinates of the 4 corners, same order, u, v pairs (v down).
    const float* GetUVs() const { return uvs_; }
    const float* GetOffsets() const { return offsets_; }
    // Triangles over the corners: 0, 1, 2 and 2, 3, 0.
    static const uint32_t* GetTriangles();

    // With a sequence, the frame the slot shows decides the region, corners and UVs.
    std::unique_ptr<Sequence> sequence;
    // Binds the sequence's frame regions and works out each frame's corners and UVs.
    void SetSequenceRegions(std::vector<const AtlasRegion*> regions);
    const AtlasRegion* GetRegion(const Slot& slot) const;
    const float* GetUVs(const Slot& slot) const;

private:
    void Compute(const AtlasRegion* region, float* offsets, float* uvs) const;
    const float* OffsetsFor(const Slot& slot) const;

    const AtlasRegion* region_ = nullptr;
    float offsets_[8] = {};
    float uvs_[8] = {};
    std::vector<float> frames_; // per sequence frame: 8 offsets, then 8 UVs
};

// Shared base of attachments that have vertices, weighted to bones or in the slot bone's space.
class VertexAttachment : public Attachment {
public:
    explicit VertexAttachment(std::string name);

    // Unweighted: `vertices` holds x, y per vertex and `bones` is empty.
    // Weighted: `bones` holds, per vertex, the influence count n followed by n bone indices;
    // `vertices` holds bind x, bind y, weight per influence.
    std::vector<int> bones;
    std::vector<float> vertices;
    size_t worldVerticesLength = 0; // 2 * vertex count

    bool IsWeighted() const { return !bones.empty(); }
    // Region and mesh, bounding box, clipping and path attachments have vertices.
    static const VertexAttachment* From(const Attachment* attachment);
    // Number of floats a deform array has for this attachment (setup x, y or per-influence dx, dy).
    size_t DeformLength() const;

    // Writes world positions of the floats [start, start + count) of the world vertex array
    // (x, y pairs, count even) to out[offset], out[offset + stride], ... Uses the slot's deform
    // array when it matches the attachment. Out-of-range requests are cut to the valid range.
    void ComputeWorldVertices(const Slot& slot, size_t start, size_t count, float* out, size_t offset,
                              size_t stride) const;
    void ComputeWorldVertices(const Slot& slot, float* out, size_t offset = 0, size_t stride = 2) const {
        ComputeWorldVertices(slot, 0, worldVerticesLength, out, offset, stride);
    }

    // The attachment whose deform keys drive this one (itself, or a linked mesh's parent).
    const VertexAttachment* GetTimelineAttachment() const { return timelineAttachment_; }
    void SetTimelineAttachment(const VertexAttachment* a) { timelineAttachment_ = a; }
    int GetId() const { return id_; }

private:
    const VertexAttachment* timelineAttachment_;
    int id_;
};

class MeshAttachment : public VertexAttachment {
public:
    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::Mesh; }

    std::string path;
    std::vector<float> regionUVs; // u, v per vertex over the image, 0..1, v down
    std::vector<uint32_t> triangles;
    int hullLength = 0; // hull vertex count
    Color color;
    float width = 0, height = 0;
    const MeshAttachment* parentMesh = nullptr; // set for linked meshes

    void SetRegion(const AtlasRegion* region);
    const AtlasRegion* GetRegion() const { return region_; }
    // Page texture coordinates per vertex, u, v pairs (v down), from the region.
    const std::vector<float>& GetUVs() const { return uvs_; }
    void UpdateRegion();

    // Makes this mesh share the parent's geometry (linked meshes).
    void LinkTo(const MeshAttachment* parent, bool inheritTimelines);

    std::unique_ptr<Sequence> sequence;
    void SetSequenceRegions(std::vector<const AtlasRegion*> regions);
    const AtlasRegion* GetRegion(const Slot& slot) const;
    const std::vector<float>& GetUVs(const Slot& slot) const;

private:
    void ComputeUVs(const AtlasRegion* region, std::vector<float>& out) const;
    void UpdateSequenceUVs();

    const AtlasRegion* region_ = nullptr;
    std::vector<float> uvs_;
    std::vector<std::vector<float>> frameUVs_; // per sequence frame
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::BoundingBox; }
    Color color;
};

class ClippingAttachment : public VertexAttachment {
public:
    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::Clipping; }
    const SlotData* endSlot = nullptr; // clipping stops after this slot; null = end of draw order
    Color color;

    // Splits the polygon, as `slot` shows it, into convex parts once (the skeleton reader does it
    // in the setup pose); clipping then only reorders their points when the pose mirrors them.
    void ComputeConvexParts(const Slot& slot);
    bool HasConvexParts() const { return partsComputed_; }
    const std::vector<std::vector<uint32_t>>& GetConvexParts() const { return convexParts_; }
    bool PartsClockwise() const { return partsClockwise_; }

private:
    std::vector<std::vector<uint32_t>> convexParts_;
    bool partsClockwise_ = false, partsComputed_ = false;
};

// A Bézier path for path constraints: 3 control points per knot (in-handle, point, out-handle).
class PathAttachment : public VertexAttachment {
public:
    using VertexAttachment::VertexAttachment;
    AttachmentType GetType() const override { return AttachmentType::Path; }
    bool closed = false;
    bool constantSpeed = true;
    std::vector<float> lengths; // cumulative curve lengths in the setup pose, one per knot
    Color color;
};

class PointAttachment : public Attachment {
public:
    using Attachment::Attachment;
    AttachmentType GetType() const override { return AttachmentType::Point; }
    float x = 0, y = 0, rotation = 0;
    Color color;
    void ComputeWorldPosition(const Bone& bone, float& outX, float& outY) const;
    float ComputeWorldRotation(const Bone& bone) const;
};

// Creates attachments while skeleton data is read and binds them to atlas regions.
class AttachmentLoader {
public:
    virtual ~AttachmentLoader() = default;
    // Bind the texture of a new region or mesh attachment; throw RigError when it cannot.
    virtual void BindRegion(RegionAttachment& attachment, const std::string& path) = 0;
    virtual void BindMesh(MeshAttachment& attachment, const std::string& path) = 0;
};

// Finds region and mesh images in an atlas; a missing region refuses the skeleton file.
class AtlasAttachmentLoader : public AttachmentLoader {
public:
    explicit AtlasAttachmentLoader(const Atlas* atlas) : atlas_(atlas) {}
    void BindRegion(RegionAttachment& attachment, const std::string& path) override;
    void BindMesh(MeshAttachment& attachment, const std::string& path) override;

private:
    const AtlasRegion* Find(const std::string& path) const;
    const Atlas* atlas_;
};

} // namespace rig
