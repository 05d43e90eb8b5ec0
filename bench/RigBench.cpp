// Skeleton run-time cost per frame: advance and apply the animation, compute world transforms and
// write every attachment's world vertices (stride 8, as the skeleton renderer lays them out).
#include "Animation/Runtime/Rig.h"
#include "Engine/Animation/Runtime/RigSampleRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct SampleRigData {
    SampleRigData() {
        atlas = rig::Atlas::FromText(rigtest::SampleRigAtlas(), "", nullptr, "sample.atlas");
        rig::SkeletonJson reader(atlas.get());
        data = reader.ReadSkeletonData(rigtest::SampleRigJson(), "sample.json");
        if (!data) throw std::runtime_error(reader.GetError());
        stateData = std::make_unique<rig::AnimationStateData>(data.get());
    }
    std::unique_ptr<rig::Atlas> atlas;
    std::unique_ptr<rig::SkeletonData> data;
    std::unique_ptr<rig::AnimationStateData> stateData;
};

struct Instance {
    explicit Instance(const SampleRigData& d) : skeleton(*d.data), state(d.stateData.get()) {
        state.SetAnimation(0, "run", true);
    }
    rig::Skeleton skeleton;
    rig::AnimationState state;
};

// Returns the number of vertices written so the work cannot be optimised away.
size_t Frame(Instance& in, std::vector<float>& scratch, float dt) {
    in.state.Update(dt);
    in.state.Apply(in.skeleton);
    in.skeleton.UpdateWorldTransform();
    size_t written = 0;
    for (rig::Slot* slot : in.skeleton.GetDrawOrder()) {
        rig::Attachment* a = slot->GetAttachment();
        if (!a) continue;
        if (a->GetType() == rig::AttachmentType::Region) {
            static_cast<rig::RegionAttachment*>(a)->ComputeWorldVertices(*slot, scratch.data(), 0, 8);
            written += 4;
        } else if (a->GetType() == rig::AttachmentType::Mesh) {
            auto* m = static_cast<rig::MeshAttachment*>(a);
            size_t n = m->worldVerticesLength / 2;
            if (scratch.size() < n * 8) scratch.resize(n * 8);
            m->ComputeWorldVertices(*slot, 0, m->worldVerticesLength, scratch.data(), 0, 8);
            written += n;
        }
    }
    return written;
}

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
        all.back()->state.GetCurrent(0)->trackTime = i * 0.013f; // out of phase
    }
    std::vector<float> scratch(100 * 8);
    for (auto _ : st) {
        size_t n = 0;
        for (auto& in : all) n += Frame(*in, scratch, 1 / 60.0f);
        benchmark::DoNotOptimize(n);
    }
    st.SetItemsProcessed(st.iterations() * 200);
}
BENCHMARK(BM_RigPose200Skeletons)->Unit(benchmark::kMillisecond);

void BM_RigLoadSampleSkeleton(benchmark::State& st) {
    const std::string json = rigtest::SampleRigJson();
    for (auto _ : st) {
        rig::SkeletonJson reader(Data().atlas.get());
        benchmark::DoNotOptimize(reader.ReadSkeletonData(json, "sample.json"));
    }
}
BENCHMARK(BM_RigLoadSampleSkeleton)->Unit(benchmark::kMillisecond);

} // namespace
