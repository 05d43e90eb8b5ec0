/*
 * Draws a skeleton slot by slot in its draw order, gathering neighbouring attachments into runs so
 * that several share one draw call. DrawModel takes the pose from the animation component, cuts it
 * by the active clip, and appends vertices and indices to a staging area shared by all skeletons.
 * Flush copies that area into this skeleton's private model and draws it whenever texture,
 * blending or free space demands a new run. The staging area holds one run at a time, so a run
 * must be flushed before another skeleton begins to gather.
 */
#include "Animation/KTZSkeletonRenderable.h"

#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSpineData.h"
#include "Animation/Runtime/Rig.h"
#include "Core/KTZAssert.h"
#include "Core/KTZGameObject.h"
#include "Graphics/KTZGL.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZTexture.h"

#include <algorithm>
#include <cstddef>

namespace KTZ {

namespace {

// Source and destination factors of a slot's blend mode; premultiplied pages take colour as it is.
void BlendFactors(rig::BlendMode mode, bool pma, GLenum& source, GLenum& destination) {
    switch (mode) {
        case rig::BlendMode::Additive:
            source = pma ? GL_ONE : GL_SRC_ALPHA;
            destination = GL_ONE;
            break;
        case rig::BlendMode::Multiply:
            // Multiply and Screen use the same factors whether or not the page is premultiplied.
            source = GL_DST_COLOR;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        case rig::BlendMode::Screen:
            source = GL_ONE;
            destination = GL_ONE_MINUS_SRC_COLOR;
            break;
        default:
            source = pma ? GL_ONE : GL_SRC_ALPHA;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
    }
}

// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr uint32_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Where every skeleton gathers the run it is about to upload. One for all (the frame is drawn on
// one thread), so it stays in the processor's cache from one skeleton to the next; each skeleton
// uploads into its own private model.
struct Staging {
    std::vector<ModelVertex> vertices = std::vector<ModelVertex>(SkeletonRenderable::kVertexCapacity);
    // Indices have the same limit as vertices, so a run can fill up on either one.
    std::vector<uint16_t> indices = std::vector<uint16_t>(SkeletonRenderable::kVertexCapacity);
};
Staging& TheStaging() {
    static Staging staging;
    return staging;
}

} // namespace

// Vertices gathered in the private model since the last draw, and what they share.
struct SkeletonRenderable::Run {
    Model* model = nullptr;
    // Starts at 0, so the first attachment on a real texture opens a new run.
    GLuint texture = 0;
    rig::BlendMode blend = rig::BlendMode::Normal;
    bool pma = false;
    size_t vertices = 0;                                  // in the staging vertices
    size_t indices = 0;                                   // in the staging indices
    // Starting from Normal without premultiplied colour takes for granted that plain alpha
    // blending is set when drawing begins.
    rig::BlendMode appliedBlend = rig::BlendMode::Normal; // what glBlendFunc is set to now
    bool appliedPma = false;
};

SkeletonRenderable::SkeletonRenderable() = default;

SkeletonRenderable::~SkeletonRenderable() = default;

void SkeletonRenderable::OnCreate() {
    Renderable::OnCreate();
    animComp = owner ? owner->GetComp<SkeletonAnimComp>() : nullptr;
    if (!privateModel_) {
        privateModel_ = std::make_unique<TResource<Model>>();
        privateModel_->name = "null"; // not filed in the resource manager: written as no model
        auto* m = new Model();
        m->primitive = Model::Triangles;
        // Flush rewrites the buffers with glBufferSubData, which cannot enlarge them, so the
        // upload has to be made at full capacity.
        m->vertices.assign(kVertexCapacity, ModelVertex{{0, 0}, {0, 0}, {0, 0, 0, 1}});
        m->Upload();
        // Runs are gathered in the shared staging area: the model keeps its vertices on the GPU only.
        m->vertices.clear();
        m->vertices.shrink_to_fit();
        privateModel_->SetRaw(m, false);
    }
    model = privateModel_.get();
    // Room for 100 clipped vertices of two floats; DrawModel enlarges it for bigger meshes.
    scratch_.reserve(100 * 2);
}

void SkeletonRenderable::Shutdown() {
    RemoveFromSystem();
    // The base class pointer is cleared before the private model it may point to is freed; a model
    // set from elsewhere is left alone.
    if (model == privateModel_.get()) model = nullptr;
    privateModel_.reset();
}

void SkeletonRenderable::ReportOversized(const void* attachment, size_t vertices) {
    // Each attachment is reported once, known by its address, or the message would come back with
    // every frame.
    if (std::find(reported_.begin(), reported_.end(), attachment) != reported_.end()) return;
    reported_.push_back(attachment);
    std::string file = "(no file)";
    if (animComp && animComp->spineData && animComp->spineData->Get())
        file = animComp->spineData->Get()->skeletonFile.fullPath;
    KTZ_REPORT_ERROR(true,
                     "Skeleton \"%s\": an attachment needs %zu vertices, more than the %d a skeleton draws at once; "
                     "it is not drawn",
                     file.c_str(), vertices, kVertexCapacity);
}

void SkeletonRenderable::Flush(Run& run) {
    if (run.indices == 0) return;
    Model& m = *run.model;
    if (GLActive() && m.vertexArray) {
        // Each attachment's vertices once, and the triangles as indices into them: the private
        // model's index buffer is rewritten with every draw.
        GLState::BindTexture(run.texture);
        // The vertex array brings its index buffer with it, which is why only GL_ARRAY_BUFFER is
        // bound by hand. The index upload below would go elsewhere without this bind.
        GLState::BindVertexArray(m.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(run.vertices * sizeof(ModelVertex)),
                        TheStaging().vertices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(run.indices * sizeof(uint16_t)),
                        TheStaging().indices.data());
        glDrawElements(GL_TRIANGLES, GLsizei(run.indices), GL_UNSIGNED_SHORT, nullptr);
        KTZ_CHECK_GL();
    }
    // Counted without an active OpenGL too, so the number tells how many runs the skeleton needed.
    ++lastDrawCalls;
    run.vertices = 0;
    run.indices = 0;
}

void SkeletonRenderable::DrawModel() {
    lastDrawCalls = 0;
    // The animation component clears this pointer when it shuts down, so it is looked up again
    // here.
    if (!animComp && owner) animComp = owner->GetComp<SkeletonAnimComp>();
    if (!animComp || !animComp->HasSkeleton()) return;
    Model* m = privateModel_ ? privateModel_->Get() : nullptr;
    if (!m) {
        KTZ_ASSERT(false, "spine render: model is null");
        return;
    }

    rig::Skeleton& skeleton = *animComp->skeleton;
    if (GLActive()) glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    Staging& staging = TheStaging();
    Run run;
    run.model = m;
    for (rig::Slot* slot : skeleton.GetDrawOrder()) {
        rig::Attachment* attachment = slot->GetAttachment();
        if (!attachment) {
            // A clip can end at a slot that shows nothing, so the paths that skip a slot end it as
            // well; otherwise the clip would go on cutting later slots.
            clipper_.ClipEnd(*slot);
            continue;
        }
        rig::RegionAttachment* regionAttachment = nullptr;
        rig::MeshAttachment* mesh = nullptr;
        const rig::AtlasRegion* region = nullptr;
        const float* uvs = nullptr;
        const uint32_t* triangles = nullptr;
        size_t indexCount = 0, vertexCount = 0;
        rig::Color color;
        switch (attachment->GetType()) {
            case rig::AttachmentType::Region:
                regionAttachment = static_cast<rig::RegionAttachment*>(attachment);
                region = regionAttachment->GetRegion(*slot);
                vertexCount = 4;
                uvs = regionAttachment->GetUVs(*slot);
                triangles = kQuadTriangles;
                indexCount = 6;
                color = regionAttachment->color;
                break;
            case rig::AttachmentType::Mesh:
                mesh = static_cast<rig::MeshAttachment*>(attachment);
                region = mesh->GetRegion(*slot);
                // The length counts floats, two for a vertex: 10 floats are 5 vertices.
                vertexCount = mesh->worldVerticesLength / 2;
                uvs = mesh->GetUVs(*slot).data();
                triangles = mesh->triangles.data();
                indexCount = mesh->triangles.size();
                color = mesh->color;
                // UVs are made with the region; a mesh without them has nothing to show.
                if (mesh->GetUVs(*slot).size() < vertexCount * 2) indexCount = 0;
                break;
            case rig::AttachmentType::Clipping:
                clipper_.ClipStart(*slot, static_cast<rig::ClippingAttachment*>(attachment));
                continue; // a clip never ends on its own slot
            default: clipper_.ClipEnd(*slot); continue;
        }

        // The renderer object is an untyped pointer. The cast holds because
        // CustomTextureLoader::Load stores a texture resource there; any other loader would have
        // to do the same.
        auto* pageResource =
            region && region->page ? static_cast<TResource<Texture>*>(region->page->rendererObject) : nullptr;
        Texture* page = pageResource ? pageResource->Get() : nullptr;
        if (!page || indexCount == 0) {
            clipper_.ClipEnd(*slot);
            continue;
        }

        // World positions go straight into the staging vertices (8 floats a vertex, position
        // first), unless a clip has to cut them first.
        auto computeWorld = [&](float* out, size_t stride) {
            if (regionAttachment)
                regionAttachment->ComputeWorldVertices(*slot, out, 0, stride);
            else
                mesh->ComputeWorldVertices(*slot, 0, mesh->worldVerticesLength, out, 0, stride);
        };
        const float* clippedPositions = nullptr;
        if (clipper_.IsClipping()) {
            if (scratch_.size() < vertexCount * 2) scratch_.resize(vertexCount * 2);
            computeWorld(scratch_.data(), 2);
            // Clipping makes new vertices and triangles, so positions, texture coordinates,
            // indices and both counts must all change over to the clipper's results together. They
            // stay in the clipper's arrays and have to be copied before it cuts the next
            // attachment.
            clipper_.ClipTriangles(scratch_.data(), vertexCount, 2, triangles, indexCount, uvs, 2);
            clippedPositions = clipper_.GetClippedVertices().data();
            uvs = clipper_.GetClippedUVs().data();
            triangles = clipper_.GetClippedTriangles().data();
            indexCount = clipper_.GetClippedTriangles().size();
            vertexCount = clipper_.GetClippedVertices().size() / 2;
        }
        // An attachment is never split over two runs, so one that is larger than a whole run is
        // left out. The test comes after clipping, as that changes the counts.
        if (indexCount > size_t(kVertexCapacity) || vertexCount > size_t(kVertexCapacity)) {
            ReportOversized(attachment, std::max(indexCount, vertexCount));
            clipper_.ClipEnd(*slot);
            continue;
        }

        const rig::BlendMode blend = slot->GetData().blendMode;
        const bool pma = region->page->pma;
        // Neighbours join a run only with the same texture, blend mode and premultiplication, and
        // while both counts fit. Three attachments on textures 1, 1 and 2 make two draws; on 1, 2
        // and 1 they make three, since draw order is kept. With batchRuns off each attachment
        // starts its own run.
        if (!batchRuns || page->glName != run.texture || blend != run.blend || pma != run.pma ||
            run.vertices + vertexCount > size_t(kVertexCapacity) ||
            run.indices + indexCount > size_t(kVertexCapacity)) {
            // The gathered vertices must be drawn before the run takes its new texture and before
            // glBlendFunc changes below, or they would be drawn with the next attachment's state.
            Flush(run);
            run.texture = page->glName;
            run.blend = blend;
            run.pma = pma;
        }
        if (blend != run.appliedBlend || pma != run.appliedPma) {
            GLenum source, destination;
            BlendFactors(blend, pma, source, destination);
            if (GLActive()) glBlendFunc(source, destination);
            run.appliedBlend = blend;
            run.appliedPma = pma;
        }

        const rig::Color& slotColor = slot->color;
        const KTVec4 c(color.r * slotColor.r, color.g * slotColor.g, color.b * slotColor.b, color.a * slotColor.a);
        ModelVertex* first = staging.vertices.data() + run.vertices;
        // computeWorld writes x and y straight into the vertices with a stride of 8 floats. A
        // change to the layout of ModelVertex has to change that stride too.
        static_assert(offsetof(ModelVertex, position) == 0 && sizeof(ModelVertex) == 8 * sizeof(float));
        if (clippedPositions)
            for (size_t v = 0; v < vertexCount; ++v)
                first[v].position = KTVec2(clippedPositions[v * 2], clippedPositions[v * 2 + 1]);
        else
            computeWorld(&first->position.x, 8);
        for (size_t v = 0; v < vertexCount; ++v) {
            // The v coordinate is turned over: 0.25 in the atlas becomes 0.75 here.
            first[v].texCoord = KTVec2(uvs[v * 2], 1.0f - uvs[v * 2 + 1]);
            first[v].color = c;
        }
        uint16_t* index = staging.indices.data() + run.indices;
        // Attachment indices count from 0, so they are moved past the vertices already in the run:
        // after 4 vertices, the quad 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7, 4.
        const uint16_t base = uint16_t(run.vertices);
        // Whole triangles only: of 7 indices the last is ignored.
        for (size_t i = 0; i + 2 < indexCount; i += 3) {
            // A triangle naming a vertex the attachment lacks is dropped whole.
            const uint32_t a = triangles[i], b = triangles[i + 1], d = triangles[i + 2];
            if (a >= vertexCount || b >= vertexCount || d >= vertexCount) continue;
            index[0] = uint16_t(base + a);
            index[1] = uint16_t(base + b);
            index[2] = uint16_t(base + d);
            index += 3;
        }
        // Vertices count in full even when triangles were dropped, while indices count as far as
        // they were written.
        run.vertices += vertexCount;
        run.indices = size_t(index - staging.indices.data());
        clipper_.ClipEnd(*slot);
    }
    // The loop flushes only when a new run begins, so the last one is still waiting here.
    Flush(run);
    // Ends a clip whose end slot did not come up, so that it does not carry over into the next
    // draw.
    clipper_.ClipEnd();
    // The frame draws everything else with plain alpha blending.
    if ((run.appliedBlend != rig::BlendMode::Normal || run.appliedPma) && GLActive())
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace KTZ
