/*
 * Turns attachment geometry into world-space vertices and page texture coordinates. Binding comes
 * first: the loader looks up an atlas region by path and hands it to SetRegion, which caches UVs
 * (and, for a region attachment, corner offsets), with a further set per sequence frame. Calls
 * that take a slot then pick a cached set through Sequence::Resolve, or push points through bone
 * matrices that must already hold the wanted pose. Edits to the public fields are not tracked, so
 * UpdateRegion must run before the caches are read again. Regions belong to the Atlas and are held
 * as raw pointers, so it must outlive the attachments.
 */
#include "Animation/Runtime/RigAttachments.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <atomic>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rig {

namespace {
// Atomic, so attachments constructed on several threads at once still draw different ids.
std::atomic<int> g_nextVertexAttachmentId{1};
std::atomic<int> g_nextSequenceId{1};
const uint32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// One weighted vertex: the sum over its n bones of (bind x, y through the bone's world
// transform) times the weight. `v` runs x, y, weight for each bone, `o` (or null) x, y offsets.
template <bool Deformed>
inline void WeightedVertex(const std::unique_ptr<Bone>* bones, const int* influence, int n, const float* v,
                           const float* o, float* out) {
#if defined(__SSE2__)
    // x and y side by side in one register: each lane does the scalar code's operations in its
    // order (a product pair's sum is commutative), so the result is the same to the bit.
    __m128 sum = _mm_setzero_ps();
    for (int k = 0; k < n; ++k, v += 3) {
        const Bone& b = *bones[influence[k]];
        float bx = v[0], by = v[1];
        if constexpr (Deformed) {
            bx += o[0];
            by += o[1];
            o += 2;
        }
        // Reads four floats starting at b.a, so Bone must keep a, b, c, d next to each other in
        // that order. The load of worldX below needs worldY directly behind it in the same way.
        const __m128 abcd = _mm_loadu_ps(&b.a);
        const __m128 xy = _mm_setr_ps(bx, by, bx, by);
        const __m128 p = _mm_mul_ps(abcd, xy);                                         // bx a, by b, bx c, by d
        const __m128 q = _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 3, 0, 1))); // lanes 0 and 2
        const __m128 r = _mm_shuffle_ps(q, q, _MM_SHUFFLE(2, 0, 2, 0));                // x, y, x, y
        const __m128 world = _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(&b.worldX)));
        // The bone's translation is weighted too, and weights are not normalised here. With
        // weights 0.25 and 0.75, and bones that put the vertex at x = 10 and x = 20, the result is
        // 2.5 + 15 = 17.5.
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_add_ps(r, world), _mm_set1_ps(v[2])));
    }
    // Stores only the low two lanes. A full four-float store would overwrite whatever follows x, y
    // in an interleaved output buffer.
    _mm_storel_pi(reinterpret_cast<__m64*>(out), sum);
#else
    float wx = 0, wy = 0;
    for (int k = 0; k < n; ++k, v += 3) {
        const Bone& b = *bones[influence[k]];
        float bx = v[0], by = v[1];
        if constexpr (Deformed) {
            bx += o[0];
            by += o[1];
            o += 2;
        }
        const float w = v[2];
        wx += (bx * b.a + by * b.b + b.worldX) * w;
        wy += (bx * b.c + by * b.d + b.worldY) * w;
    }
    out[0] = wx;
    out[1] = wy;
#endif
}
} // namespace

// ------------------------------------------------------------------------------------ Region

const uint32_t* RegionAttachment::GetTriangles() { return kQuadTriangles; }

void RegionAttachment::SetRegion(const AtlasRegion* region) {
    region_ = region;
    UpdateRegion();
}

void RegionAttachment::UpdateRegion() {
    Compute(region_, offsets_, uvs_);
    // The regions go in as a by-value copy, so moving them back into the sequence is fine. The
    // frames must be redone because their corners depend on the same position, rotation, scale and
    // size.
    if (sequence) SetSequenceRegions(sequence->regions);
}

void RegionAttachment::Compute(const AtlasRegion* region, float* offsets, float* uvs) const {
    // Without an atlas region the whole image is the packed rectangle.
    float OW = width, OH = height, ox = 0, oy = 0, rw = width, rh = height;
    if (region) {
        OW = (float)region->originalWidth;
        OH = (float)region->originalHeight;
        ox = (float)region->offsetX;
        oy = (float)region->offsetY;
        rw = (float)region->width;
        rh = (float)region->height;
    }
    // Scales image pixels to skeleton units; an original size of 0 gives scale 0 instead of a
    // division by zero. Example: width 200, originalWidth 100, offsetX 10 and packed width 60 give
    // kx = 2, left = -100 + 20 = -80 and right = -80 + 120 = 40, so the stripped blank margin
    // still takes up its space.
    float kx = OW != 0 ? width / OW : 0, ky = OH != 0 ? height / OH : 0;
    float left = -width / 2 + ox * kx, bottom = -height / 2 + oy * ky;
    float right = left + rw * kx, top = bottom + rh * ky;
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    float cr = CosDeg(rotation), sr = SinDeg(rotation);
    for (int i = 0; i < 4; ++i) {
        // Scale is applied before rotation, so it acts along the image's own axes; the x, y
        // position is added last and is neither scaled nor rotated.
        float qx = corners[i * 2] * scaleX, qy = corners[i * 2 + 1] * scaleY;
        offsets[i * 2] = x + qx * cr - qy * sr;
        offsets[i * 2 + 1] = y + qx * sr + qy * cr;
    }

    float u = 0, v = 0, u2 = 1, v2 = 1;
    bool rotated = false;
    if (region) {
        u = region->u;
        v = region->v;
        u2 = region->u2;
        v2 = region->v2;
        rotated = region->Rotated();
    }
    // Both tables follow the corner order bottom-left, top-left, top-right, bottom-right. Page v
    // runs down, so the bottom corners take v2. For a region stored rotated the same four page
    // corners are assigned one step further round.
    const float plain[8] = {u, v2, u, v, u2, v, u2, v2};
    const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
    std::copy(rotated ? turned : plain, (rotated ? turned : plain) + 8, uvs);
}

void RegionAttachment::SetSequenceRegions(std::vector<const AtlasRegion*> regions) {
    if (!sequence) return;
    sequence->regions = std::move(regions);
    // Each frame takes 16 floats: frame 2 has its offsets at 32 and its UVs at 40. Replace the
    // regions through this method only, because Resolve clamps to the region count and the result
    // indexes this array.
    frames_.assign(sequence->regions.size() * 16, 0.0f);
    for (size_t i = 0; i < sequence->regions.size(); ++i)
        Compute(sequence->regions[i], &frames_[i * 16], &frames_[i * 16 + 8]);
}

const float* RegionAttachment::OffsetsFor(const Slot& slot) const {
    if (!sequence || frames_.empty()) return offsets_;
    return &frames_[sequence->Resolve(slot.sequenceIndex) * 16];
}

const AtlasRegion* RegionAttachment::GetRegion(const Slot& slot) const {
    if (!sequence || sequence->regions.empty()) return region_;
    return sequence->regions[sequence->Resolve(slot.sequenceIndex)];
}

const float* RegionAttachment::GetUVs(const Slot& slot) const {
    if (!sequence || frames_.empty()) return uvs_;
    return &frames_[sequence->Resolve(slot.sequenceIndex) * 16 + 8];
}

namespace {
// Writes two floats per corner and then advances by `stride`, so a stride above 2 leaves room for
// other vertex data between the corners.
void RegionCorners(const float* offsets, const Bone& bone, float* out, size_t offset, size_t stride) {
    for (int i = 0; i < 4; ++i) {
        float ox = offsets[i * 2], oy = offsets[i * 2 + 1];
        out[offset] = bone.a * ox + bone.b * oy + bone.worldX;
        out[offset + 1] = bone.c * ox + bone.d * oy + bone.worldY;
        offset += stride;
    }
}
} // namespace

void RegionAttachment::ComputeWorldVertices(const Slot& slot, float* out, size_t offset, size_t stride) const {
    RegionCorners(OffsetsFor(slot), slot.GetBone(), out, offset, stride);
}

// A bone alone carries no sequence index, so this form uses the corners of the plain region even
// when a sequence is set.
void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const {
    for (int i = 0; i < 4; ++i) {
        float ox = offsets_[i * 2], oy = offsets_[i * 2 + 1];
        out[offset] = bone.a * ox + bone.b * oy + bone.worldX;
        out[offset + 1] = bone.c * ox + bone.d * oy + bone.worldY;
        offset += stride;
    }
}

// ------------------------------------------------------------------------------------ Vertex

VertexAttachment::VertexAttachment(std::string name)
    : Attachment(std::move(name)), timelineAttachment_(this), id_(g_nextVertexAttachmentId++) {}

const VertexAttachment* VertexAttachment::From(const Attachment* a) {
    if (!a) return nullptr;
    switch (a->GetType()) {
        case AttachmentType::Mesh:
        case AttachmentType::BoundingBox:
        case AttachmentType::Clipping:
        case AttachmentType::Path: return static_cast<const VertexAttachment*>(a);
        default: return nullptr;
    }
}

// A weighted vertex stores x, y, weight per influence but is deformed only in x, y: 9 stored
// floats are 3 influences and need 6 deform floats.
size_t VertexAttachment::DeformLength() const { return IsWeighted() ? vertices.size() / 3 * 2 : vertices.size(); }

void VertexAttachment::ComputeWorldVertices(const Slot& slot, size_t start, size_t count, float* out, size_t offset,
                                            size_t stride) const {
    if (start >= worldVerticesLength) return;
    // Cuts to the array's end and then to whole x, y pairs. With length 8, start 3 and count 10,
    // count becomes min(10, 5) = 5, then 4, and start becomes 2, so floats 2 to 5 are written.
    count = std::min(count, worldVerticesLength - start) & ~size_t(1);
    start &= ~size_t(1);
    const std::vector<float>* deform = nullptr;
    const VertexAttachment* current = From(slot.GetAttachment());
    // The slot's deform array belongs to whatever attachment it shows now. It is used only if that
    // one shares this attachment's timeline attachment and the length fits, which keeps the loops
    // below inside the array; otherwise the setup vertices are used.
    if (current && current->GetTimelineAttachment() == GetTimelineAttachment() &&
        slot.deform.size() == DeformLength() && !slot.deform.empty())
        deform = &slot.deform;

    if (!IsWeighted()) {
        const Bone& bone = slot.GetBone();
        // For unweighted vertices the deform array holds complete positions and replaces the setup
        // ones; in the weighted case below it holds offsets that are added to them.
        const float* v = deform ? deform->data() : vertices.data();
        for (size_t i = start, end = start + count; i < end; i += 2, offset += stride) {
            float lx = v[i], ly = v[i + 1];
            out[offset] = lx * bone.a + ly * bone.b + bone.worldX;
            out[offset + 1] = lx * bone.c + ly * bone.d + bone.worldY;
        }
        return;
    }

    const std::unique_ptr<Bone>* skeletonBones = slot.GetSkeleton().GetBones().data();
    const int* influence = bones.data();
    const float* bind = vertices.data();
    size_t vi = 0, inf = 0;
    // Influence counts vary, so the start can only be found by walking the vertices before it.
    // With bones {2, 0, 1, 1, 4}, skipping one vertex gives vi = 3 and inf = 2, so bind data is
    // read from float 6 and deform offsets from float 4.
    for (size_t skip = 0; skip < start / 2; ++skip) {
        int n = influence[vi];
        vi += n + 1;
        inf += n;
    }
    // This is the run-time's hottest code: the deform and plain loops are apart.
    if (deform) {
        const float* offsets = deform->data();
        for (size_t i = 0; i < count; i += 2, offset += stride) {
            const int n = influence[vi++];
            WeightedVertex<true>(skeletonBones, influence + vi, n, bind + inf * 3, offsets + inf * 2, out + offset);
            vi += n;
            inf += n;
        }
    } else {
        for (size_t i = 0; i < count; i += 2, offset += stride) {
            const int n = influence[vi++];
            WeightedVertex<false>(skeletonBones, influence + vi, n, bind + inf * 3, nullptr, out + offset);
            vi += n;
            inf += n;
        }
    }
}

// -------------------------------------------------------------------------------------- Mesh

void MeshAttachment::SetRegion(const AtlasRegion* region) {
    region_ = region;
    UpdateRegion();
}

void MeshAttachment::UpdateRegion() {
    ComputeUVs(region_, uvs_);
    UpdateSequenceUVs();
}

void MeshAttachment::ComputeUVs(const AtlasRegion* region, std::vector<float>& out) const {
    out.resize(regionUVs.size());
    // Without a usable page size the image UVs are passed through unchanged, which also avoids
    // dividing by zero.
    if (!region || region->page->width <= 0 || region->page->height <= 0) {
        out = regionUVs;
        return;
    }
    const AtlasRegion& r = *region;
    float W = (float)r.page->width, H = (float)r.page->height;
    float OW = (float)r.originalWidth, OH = (float)r.originalHeight;
    // In floats: the strips of a hostile atlas may not fit an int.
    float topStrip = OH - (float)r.offsetY - (float)r.height;
    float rightStrip = OW - (float)r.offsetX - (float)r.width;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        float ru = regionUVs[i], rv = regionUVs[i + 1];
        if (r.Rotated()) {
            // In a rotated region the image's v runs along the page's u, and its u runs backwards
            // along the page's v, hence 1 - ru. The image's height is therefore divided by the
            // page's width.
            out[i] = r.u - topStrip / W + rv * OH / W;
            out[i + 1] = r.v - rightStrip / H + (1 - ru) * OW / H;
        } else {
            // Steps back from the packed edge to where the unstripped image would begin, then
            // forward by ru. With r.u = 0.5, offsetX 10, originalWidth 40 and page width 100, ru =
            // 0.25 gives 0.5 - 0.1 + 0.1 = 0.5, the packed left edge.
            out[i] = r.u - (float)r.offsetX / W + ru * OW / W;
            out[i + 1] = r.v - topStrip / H + rv * OH / H;
        }
    }
}

void MeshAttachment::SetSequenceRegions(std::vector<const AtlasRegion*> regions) {
    if (!sequence) return;
    sequence->regions = std::move(regions);
    UpdateSequenceUVs();
}

void MeshAttachment::UpdateSequenceUVs() {
    if (!sequence) return;
    frameUVs_.resize(sequence->regions.size());
    for (size_t i = 0; i < frameUVs_.size(); ++i) ComputeUVs(sequence->regions[i], frameUVs_[i]);
}

const AtlasRegion* MeshAttachment::GetRegion(const Slot& slot) const {
    if (!sequence || sequence->regions.empty()) return region_;
    return sequence->regions[sequence->Resolve(slot.sequenceIndex)];
}

const std::vector<float>& MeshAttachment::GetUVs(const Slot& slot) const {
    if (!sequence || frameUVs_.empty()) return uvs_;
    return frameUVs_[sequence->Resolve(slot.sequenceIndex)];
}

// ---------------------------------------------------------------------------------- Sequence

Sequence::Sequence() : id_(g_nextSequenceId++) {}

std::string Sequence::FramePath(const std::string& path, int frame) const {
    std::string number = std::to_string((long long)start + frame);
    // Pads but never shortens: start 1, digits 4 and frame 2 give "0003", while a number longer
    // than `digits` stays whole.
    if ((int)number.size() < digits) number.insert(0, (size_t)(digits - (int)number.size()), '0');
    return path + number;
}

size_t Sequence::Resolve(int slotIndex) const {
    // Returns 0 even though there is no frame 0 here, so callers check for an empty list before
    // indexing.
    if (regions.empty()) return 0;
    long long i = slotIndex < 0 ? setupIndex : slotIndex;
    // With 5 regions, index 7 gives 4, and -1 with setupIndex 2 gives 2. A negative setupIndex
    // ends at frame 0.
    return (size_t)std::clamp<long long>(i, 0, (long long)regions.size() - 1);
}

// Copies the geometry, so the parent must be non-null and fully read by now, and later changes to
// it do not arrive here. Path, color, size, region and sequence stay this mesh's own.
void MeshAttachment::LinkTo(const MeshAttachment* parent, bool inheritTimelines) {
    parentMesh = parent;
    bones = parent->bones;
    vertices = parent->vertices;
    worldVerticesLength = parent->worldVerticesLength;
    regionUVs = parent->regionUVs;
    triangles = parent->triangles;
    hullLength = parent->hullLength;
    // Takes the parent's timeline attachment rather than the parent itself, so a chain of
    // inheriting meshes linked in order ends at the same source of deform keys.
    SetTimelineAttachment(inheritTimelines ? parent->GetTimelineAttachment() : this);
    // Has to follow the copy of regionUVs, from which the page UVs are computed.
    UpdateRegion();
}

// ------------------------------------------------------------------------------------- Point

void PointAttachment::ComputeWorldPosition(const Bone& bone, float& outX, float& outY) const {
    bone.LocalToWorld(x, y, outX, outY);
}

// Sends the point's direction vector through the bone's matrix without the translation and
// measures the resulting angle, so bone scale, shear and mirroring count. With a = -1, d = 1 and b
// = c = 0, a rotation of 0 comes out as 180 degrees.
float PointAttachment::ComputeWorldRotation(const Bone& bone) const {
    float cx = CosDeg(rotation), sy = SinDeg(rotation);
    return Atan2Deg(cx * bone.c + sy * bone.d, cx * bone.a + sy * bone.b);
}

// ------------------------------------------------------------------------------------ Loader

const AtlasRegion* AtlasAttachmentLoader::Find(const std::string& path) const {
    // A loader without an atlas takes the same path as an unknown name and throws. As the throw
    // comes before SetRegion, the attachment keeps its previous binding.
    const AtlasRegion* region = atlas_ ? atlas_->FindRegion(path) : nullptr;
    if (!region)
        throw RigError("region '" + path + "' not found in atlas" + (atlas_ ? " " + atlas_->GetName() : std::string()));
    return region;
}

void AtlasAttachmentLoader::BindRegion(RegionAttachment& attachment, const std::string& path) {
    attachment.SetRegion(Find(path));
}

void AtlasAttachmentLoader::BindMesh(MeshAttachment& attachment, const std::string& path) {
    attachment.SetRegion(Find(path));
}

} // namespace rig
