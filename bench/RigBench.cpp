// Skeleton run-time cost per frame: advance and apply the animation, compute world transforms and
// write every attachment's world vertices (stride 8, as the skeleton renderer lays them out).
#include "Animation/Runtime/Rig.h"
#include "Engine/Animation/Runtime/RigSampleRig.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Everything instances share: atlas, skeleton data and the animation state data built from it. A
// failed read throws, so a benchmark never runs on a missing skeleton.
struct SampleRigData {
    explicit SampleRigData(const rigtest::SampleRigSize& size = {}) {
        atlas = rig::Atlas::FromText(rigtest::SampleRigAtlas(), "", nullptr, "sample.atlas");
        rig::SkeletonJson reader(atlas.get());
        data = reader.ReadSkeletonData(rigtest::SampleRigJson(size), "sample.json");
        if (!data) throw std::runtime_error(reader.GetError());
        stateData = std::make_unique<rig::AnimationStateData>(data.get());
    }
    // Members are destroyed in reverse order, so the state data goes before the skeleton data it
    // was given a pointer to, and the atlas goes last.
    std::unique_ptr<rig::Atlas> atlas;
    std::unique_ptr<rig::SkeletonData> data;
    std::unique_ptr<rig::AnimationStateData> stateData;
};

// One animated skeleton with its own pose and track time, looping "run" on track 0. It is built on
// the shared data, which has to outlive it.
struct Instance {
    explicit Instance(const SampleRigData& d) : skeleton(*d.data), state(d.stateData.get()) {
        state.SetAnimation(0, "run", true);
    }
    rig::Skeleton skeleton;
    rig::AnimationState state;
};

// Returns the number of vertices written so the work cannot be optimised away.
size_t Frame(Instance& in, std::vector<float>& scratch, float dt) {
    // The order matters: Update advances the track time, Apply poses the skeleton from it, and the
    // world transforms are then computed from that pose. Vertices written before this would show
    // the previous frame.
    in.state.Update(dt);
    in.state.Apply(in.skeleton);
    in.skeleton.UpdateWorldTransform();
    size_t written = 0;
    for (rig::Slot* slot : in.skeleton.GetDrawOrder()) {
        rig::Attachment* a = slot->GetAttachment();
        if (!a) continue;
        if (a->GetType() == rig::AttachmentType::Region) {
            // Four corners at stride 8 take 32 floats, and `scratch` is not grown here, so callers
            // must pass at least that many. Each attachment writes from offset 0, over the one
            // before.
            static_cast<rig::RegionAttachment*>(a)->ComputeWorldVertices(*slot, scratch.data(), 0, 8);
            written += 4;
        } else if (a->GetType() == rig::AttachmentType::Mesh) {
            auto* m = static_cast<rig::MeshAttachment*>(a);
            // The length counts x and y separately, so half of it is the vertex count. A mesh of
            // length 300 has 150 vertices and needs 150 * 8 = 1,200 floats, more than the 800
            // callers start with. The buffer only grows, so later frames reuse it.
            size_t n = m->worldVerticesLength / 2;
            if (scratch.size() < n * 8) scratch.resize(n * 8);
            m->ComputeWorldVertices(*slot, 0, m->worldVerticesLength, scratch.data(), 0, 8);
            written += n;
        }
    }
    return written;
}

// Built on the first call and shared from then on by the benchmarks that use the default rig.
const SampleRigData& Data() {
    static SampleRigData data;
    return data;
}

void BM_RigPoseOneSkeleton(benchmark::State& st) {
    Instance in(Data());
    std::vector<float> scratch(100 * 8);
    for (auto _ : st) benchmark::DoNotOptimize(Frame(in, scratch, 1 / 60.0f));
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_RigPoseOneSkeleton)->Unit(benchmark::kMicrosecond);

void BM_RigPose200Skeletons(benchmark::State& st) {
    std::vector<std::unique_ptr<Instance>> all;
    for (int i = 0; i < 200; ++i) {
        all.push_back(std::make_unique<Instance>(Data()));
        // Start times are 0.013 s apart, up to 199 * 0.013 = 2.587 s, so the skeletons sample
        // different points of the animation in the same frame.
        all.back()->state.GetCurrent(0)->trackTime = i * 0.013f; // out of phase
    }
    std::vector<float> scratch(100 * 8);
    for (auto _ : st) {
        size_t n = 0;
        for (auto& in : all) n += Frame(*in, scratch, 1 / 60.0f);
        benchmark::DoNotOptimize(n);
    }
    // An item is one skeleton posed, so items per second compare directly with the single-skeleton
    // benchmark.
    st.SetItemsProcessed(st.iterations() * 200);
}
BENCHMARK(BM_RigPose200Skeletons)->Unit(benchmark::kMillisecond);

// The sample rig with 15 constraints (8 IK, 7 transform), like a hero rig with aiming and
// followers: the bones below each constrained bone are updated again after it.
const SampleRigData& ConstrainedData() {
    // The lambda is called on the spot to fill in the sizes before the static is constructed;
    // sizes it does not set keep their defaults.
    static SampleRigData data([] {
        rigtest::SampleRigSize size;
        size.ikConstraints = 8;
        size.transformConstraints = 7;
        return size;
    }());
    return data;
}

void BM_RigPoseOneSkeleton15Constraints(benchmark::State& st) {
    Instance in(ConstrainedData());
    std::vector<float> scratch(100 * 8);
    for (auto _ : st) benchmark::DoNotOptimize(Frame(in, scratch, 1 / 60.0f));
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_RigPoseOneSkeleton15Constraints)->Unit(benchmark::kMicrosecond);

void BM_RigLoadSampleSkeleton(benchmark::State& st) {
    const std::string json = rigtest::SampleRigJson();
    for (auto _ : st) {
        // The JSON text is made once outside the loop and the atlas is shared, so the time is for
        // reading the skeleton, plus freeing it, as the result is dropped at the end of the
        // statement.
        rig::SkeletonJson reader(Data().atlas.get());
        benchmark::DoNotOptimize(reader.ReadSkeletonData(json, "sample.json"));
    }
}
BENCHMARK(BM_RigLoadSampleSkeleton)->Unit(benchmark::kMillisecond);

// A clipping polygon shaped as a three-turn spiral strip of `n` points.
std::string SpiralClipJson(int n) {
    std::string v;
    // Half of the points go to each edge of the strip, and an odd `n` loses one. `n` must be at
    // least 4, or the divisions by perArm - 1 below divide by zero.
    const int perArm = n / 2;
    const float turns = 3 * 6.2831853f;
    auto add = [&](float t, float r) {
        if (!v.empty()) v += ",";
        v += std::to_string(r * std::cos(t)) + "," + std::to_string(r * std::sin(t));
    };
    // The outer edge runs outwards from radius 10 to 10 + 2 * 18.85 = 47.7. The inner edge then
    // comes back from 42.7 to 5, which closes the outline without crossing. The strip is 5 wide
    // and each turn moves it out by about 12.6, so the turns do not overlap.
    for (int i = 0; i < perArm; ++i) add(turns * i / (perArm - 1), 10 + 2 * turns * i / (perArm - 1));
    for (int i = perArm - 1; i >= 0; --i) add(turns * i / (perArm - 1), 5 + 2 * turns * i / (perArm - 1));
    return R"({"skeleton": {"spine": "4.1.24"}, "bones": [{"name": "root"}],
        "slots": [{"name": "clip", "bone": "root", "attachment": "c"}],
        "skins": [{"name": "default", "attachments": {"clip": {"c": {"type": "clipping", "vertexCount": )" +
           std::to_string(perArm * 2) + R"(, "vertices": [)" + v + "]}}}}]}";
}

// Starting a clip each frame with a 3,000-point concave polygon (split once, when read).
void BM_RigClipStartSpiral3000(benchmark::State& st) {
    // The cast selects the constructor that takes an attachment loader rather than the one that
    // takes an atlas. A clipping polygon has no texture to look up.
    rig::SkeletonJson reader(static_cast<rig::AttachmentLoader*>(nullptr));
    auto data = reader.ReadSkeletonData(SpiralClipJson(3000), "spiral.json");
    if (!data) throw std::runtime_error(reader.GetError());
    rig::Skeleton skeleton(*data);
    rig::Slot& slot = *skeleton.FindSlot("clip");
    // The cast is unchecked; it holds because the document gives this slot the clipping attachment
    // "c" as its only one.
    auto* clip = static_cast<const rig::ClippingAttachment*>(slot.GetAttachment());
    rig::SkeletonClipping clipper;
    for (auto _ : st) {
        benchmark::DoNotOptimize(clipper.ClipStart(slot, clip));
        // Each start is paired with an end, so the next iteration begins with no clip active.
        clipper.ClipEnd();
    }
}
BENCHMARK(BM_RigClipStartSpiral3000)->Unit(benchmark::kMicrosecond);

// Reading a skeleton whose clipping polygon is a 6,000-point spiral: the one convex split.
void BM_RigReadSpiralClip6000(benchmark::State& st) {
    // Building the text is left out of the time; the loop covers parsing, the split and freeing
    // the result.
    const std::string json = SpiralClipJson(6000);
    for (auto _ : st) {
        rig::SkeletonJson reader(static_cast<rig::AttachmentLoader*>(nullptr));
        benchmark::DoNotOptimize(reader.ReadSkeletonData(json, "spiral.json"));
    }
}
BENCHMARK(BM_RigReadSpiralClip6000)->Unit(benchmark::kMillisecond);

} // namespace
