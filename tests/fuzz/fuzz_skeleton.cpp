// A skeleton file (JSON export) read by the run-time and then posed: every animation applied at a
// few times, world transforms, world vertices of every attachment and clipping of every mesh, as
// a frame draws them.
#include "FuzzSupport.h"

#include <string_view>
#include <vector>

#include "Animation/Runtime/Rig.h"

namespace {
// Slots are walked in draw order because a clip opened by one slot applies to those after it. The
// caller keeps one clipper for all frames, so no clip may stay open on return.
void PoseFrame(rig::Skeleton& skeleton, rig::SkeletonClipping& clipper) {
    skeleton.UpdateWorldTransform();
    std::vector<float> world;
    for (rig::Slot* slot : skeleton.GetDrawOrder()) {
        rig::Attachment* attachment = slot->GetAttachment();
        if (!attachment) {
            // The continue skips the ClipEnd at the bottom of the loop, yet an empty slot may be
            // the one that ends the clip.
            clipper.ClipEnd(*slot);
            continue;
        }
        switch (attachment->GetType()) {
            case rig::AttachmentType::Region:
                // Four corners of x and y, written from offset 0 with stride 2, fill 8 floats.
                world.resize(8);
                static_cast<rig::RegionAttachment*>(attachment)->ComputeWorldVertices(*slot, world.data(), 0, 2);
                break;
            case rig::AttachmentType::Clipping:
                clipper.ClipStart(*slot, static_cast<rig::ClippingAttachment*>(attachment));
                break;
            case rig::AttachmentType::Point: break;
            // Other types are cast to VertexAttachment unchecked, so a type not derived from it
            // needs its own case.
            default: {
                auto* vertices = static_cast<rig::VertexAttachment*>(attachment);
                world.resize(size_t(vertices->worldVerticesLength));
                vertices->ComputeWorldVertices(*slot, world.data());
                if (attachment->GetType() == rig::AttachmentType::Mesh && clipper.IsClipping()) {
                    auto* mesh = static_cast<rig::MeshAttachment*>(attachment);
                    const size_t count = world.size() / 2;
                    // ClipTriangles gets no UV length, so it is checked here: 8 world floats give
                    // count 4, which needs 8 UV floats.
                    if (mesh->regionUVs.size() >= count * 2)
                        clipper.ClipTriangles(world.data(), count, 2, mesh->triangles.data(), mesh->triangles.size(),
                                              mesh->regionUVs.data(), 2);
                }
            }
        }
        clipper.ClipEnd(*slot);
    }
    // Closes a clip whose end slot never came up in the draw order.
    clipper.ClipEnd();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KTZFuzz::EnterSourceRoot();
    const std::string path = KTZFuzz::WriteInput("skeleton.json", data, size);
    rig::SkeletonJson reader(static_cast<rig::AttachmentLoader*>(nullptr));
    auto skeletonData = reader.ReadSkeletonData(std::string_view(reinterpret_cast<const char*>(data), size), path);
    if (!skeletonData) {
        KTZFuzz::ExpectNamesInput(reader.GetError(), "skeleton error");
        return 0;
    }
    rig::Skeleton skeleton(*skeletonData);
    rig::SkeletonClipping clipper;
    skeleton.SetToSetupPose();
    PoseFrame(skeleton, clipper);
    // Takes a raw pointer, so skeletonData must outlive it; being declared earlier, it is
    // destroyed later.
    rig::AnimationStateData stateData(skeletonData.get());
    rig::AnimationState state(&stateData);
    for (const auto& animation : skeletonData->GetAnimations()) {
        state.SetAnimation(0, animation.get(), true);
        // These are steps, not absolute times: they add up to 0, 0.1, 0.35, 0.85 and 1.85.
        for (float delta : {0.0f, 0.1f, 0.25f, 0.5f, 1.0f}) {
            state.Update(delta);
            state.Apply(skeleton);
            PoseFrame(skeleton, clipper);
        }
    }
    return 0;
}
