// KTZSkeletonRenderable.h
// Draws the posed skeleton of its object's SkeletonAnimComp: region and mesh attachments in draw
// order, cut by clipping attachments, through a private model of 4096 vertices (and as many
// triangle indices) that is allocated once. Consecutive attachments on the same page texture with the same blend mode go
// out as one upload and one draw call; the pixels are those of drawing them one by one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Animation/Runtime/RigClipping.h"
#include "Graphics/Components/KTZRenderable.h"

namespace KTZ {

class SkeletonAnimComp;

class SkeletonRenderable : public Renderable {
public:
    KTZ_RTTI(SkeletonRenderable, Renderable)

    static constexpr int kVertexCapacity = 4096;

    SkeletonRenderable();
    ~SkeletonRenderable() override;

    // Renderable's defaults, then the object's SkeletonAnimComp and the private model.
    void OnCreate() override;
    void Shutdown() override;
    void DrawModel() override;

    SkeletonAnimComp* animComp = nullptr;
    // Off: one draw call per attachment (for comparisons; the picture is the same).
    bool batchRuns = true;
    // Draw calls of the last DrawModel.
    unsigned lastDrawCalls = 0;

private:
    struct Run;
    void Flush(Run& run);
    // Reports an attachment too large for the buffer, once per attachment.
    void ReportOversized(const void* attachment, size_t vertices);

    std::unique_ptr<TResource<Model>> privateModel_;
    rig::SkeletonClipping clipper_;
    std::vector<float> scratch_;
    std::vector<const void*> reported_;
};

} // namespace KTZ
