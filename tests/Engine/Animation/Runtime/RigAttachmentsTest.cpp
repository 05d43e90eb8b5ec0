// Weighted mesh vertices are computed with vector instructions where the processor has them; the
// result must be the very same floats as the plain per-bone sum, deformed or not, so no pose or
// drawn vertex moves by a bit.
#include "RigSampleRig.h"

#include "Animation/Runtime/Rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace rig;

namespace {

// The sum of bind positions (plus offsets) through each bone's world transform, times the weight.
std::vector<float> Reference(const VertexAttachment& va, const Slot& slot, const std::vector<float>* deform) {
    std::vector<float> out;
    const auto& bones = slot.GetSkeleton().GetBones();
    size_t vi = 0, inf = 0;
    while (vi < va.bones.size()) {
        const int n = va.bones[vi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n; ++k, ++vi, ++inf) {
            const Bone& b = *bones[va.bones[vi]];
            float bx = va.vertices[inf * 3], by = va.vertices[inf * 3 + 1];
            if (deform) {
                bx += (*deform)[inf * 2];
                by += (*deform)[inf * 2 + 1];
            }
            const float w = va.vertices[inf * 3 + 2];
            wx += (bx * b.a + by * b.b + b.worldX) * w;
            wy += (bx * b.c + by * b.d + b.worldY) * w;
        }
        out.push_back(wx);
        out.push_back(wy);
    }
    return out;
}

TEST(RigAttachments, WeightedVerticesMatchThePlainSumToTheBit) {
    auto atlas = Atlas::FromText(rigtest::SampleRigAtlas(), "", nullptr, "sample.atlas");
    SkeletonJson reader(atlas.get());
    auto data = reader.ReadSkeletonData(rigtest::SampleRigJson(), "sample.json");
    ASSERT_TRUE(data) << reader.GetError();
    AnimationStateData stateData(data.get());
    Skeleton skeleton(*data);
    AnimationState state(&stateData);
    state.SetAnimation(0, "run", true);

    // The sample's weights are halves, which forgive a changed order of operations: make them odd.
    for (Slot* slot : skeleton.GetDrawOrder())
        if (auto* mesh = dynamic_cast<MeshAttachment*>(slot->GetAttachment()))
            for (size_t i = 2; i < mesh->vertices.size(); i += 3) mesh->vertices[i] = 0.3f + 0.07f * float(i % 11);

    for (bool deformed : {false, true}) {
        SCOPED_TRACE(deformed ? "deformed" : "plain");
        int meshes = 0;
        for (int frame = 0; frame < 12; ++frame) {
            state.Update(0.07f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            for (Slot* slot : skeleton.GetDrawOrder()) {
                auto* mesh = dynamic_cast<MeshAttachment*>(slot->GetAttachment());
                if (!mesh || !mesh->IsWeighted()) continue;
                ++meshes;
                if (deformed) {
                    // Offsets of every size and sign, and a few that cancel the bind position.
                    slot->deform.resize(mesh->DeformLength());
                    for (size_t i = 0; i < slot->deform.size(); ++i)
                        slot->deform[i] = i % 7 == 0 ? -mesh->vertices[i / 2 * 3 + i % 2]
                                                     : std::sin(float(i * 13 + frame)) * float(1 << (i % 5));
                } else {
                    slot->deform.clear();
                }
                const std::vector<float> expected = Reference(*mesh, *slot, deformed ? &slot->deform : nullptr);
                // Written with a stride and an offset, as the renderer lays vertices out.
                std::vector<float> written(3 + expected.size() / 2 * 8, -1.0f);
                mesh->ComputeWorldVertices(*slot, 0, mesh->worldVerticesLength, written.data(), 3, 8);
                ASSERT_EQ(expected.size(), mesh->worldVerticesLength);
                for (size_t v = 0; v < expected.size() / 2; ++v) {
                    const float got[2] = {written[3 + v * 8], written[3 + v * 8 + 1]};
                    ASSERT_EQ(std::memcmp(got, &expected[v * 2], sizeof got), 0)
                        << "vertex " << v << ": " << got[0] << ", " << got[1] << " instead of " << expected[v * 2]
                        << ", " << expected[v * 2 + 1];
                    EXPECT_EQ(written[3 + v * 8 + 2], -1.0f) << "written past the vertex's x, y";
                }
                // A part of the vertices, from an odd start, as path constraints ask.
                std::vector<float> part(6, 0.0f);
                mesh->ComputeWorldVertices(*slot, 10, 6, part.data(), 0, 2);
                EXPECT_EQ(std::memcmp(part.data(), &expected[10], sizeof(float) * 6), 0);
            }
        }
        EXPECT_GT(meshes, 0);
    }
}

} // namespace
