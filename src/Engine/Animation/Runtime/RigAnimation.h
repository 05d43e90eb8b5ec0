// Animations: keyed timelines sampled at a time and applied to a skeleton's local values.
#pragma once

#include "Animation/Runtime/RigCommon.h"
#include "Animation/Runtime/RigSkeletonData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace rig {

class Skeleton;

// A keyed user event: the setup values of its EventData with the key's overrides.
struct Event {
    const EventData* data = nullptr;
    float time = 0;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float volume = 1, balance = 0;
    const EventData& GetData() const { return *data; }
};

// Identifies what a timeline drives, so a cross-fade can tell which properties two animations share.
using PropertyId = uint64_t;
enum class PropertyKind : uint64_t {
    Rotate = 1,
    X,
    Y,
    ScaleX,
    ScaleY,
    ShearX,
    ShearY,
    Rgb,
    Alpha,
    Rgb2,
    Attachment,
    Deform,
    DrawOrder,
    Event,
    Ik,
    Transform,
    PathPosition,
    PathSpacing,
    PathMix,
    Sequence
};
inline PropertyId MakePropertyId(PropertyKind kind, uint64_t index) { return ((uint64_t)kind << 48) | index; }

// What the animation state must treat specially while mixing.
enum class TimelineKind { Other, Rotate, Attachment, DrawOrder, Event };

class Timeline {
public:
    virtual ~Timeline() = default;
    // Applies the value at `time` to the skeleton. `lastTime` matters only to events;
    // `events` may be null. `alpha` weights the result as `blend` and `direction` say.
    virtual void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<const Event*>* events, float alpha,
                       MixBlend blend, MixDirection direction) const = 0;
    size_t GetFrameCount() const { return frameCount_; }
    float GetFrameTime(size_t frame) const { return times_[frame]; }
    float GetDuration() const { return times_.empty() ? 0.0f : times_.back(); }
    const std::vector<PropertyId>& GetPropertyIds() const { return propertyIds_; }
    // Attachment and draw-order timelines switch values without weighting.
    bool IsInstant() const {
        return timelineKind_ == TimelineKind::Attachment || timelineKind_ == TimelineKind::DrawOrder;
    }
    TimelineKind GetKind() const { return timelineKind_; }

protected:
    explicit Timeline(size_t frameCount) : frameCount_(frameCount), times_(frameCount, 0.0f) {}
    // Index of the last frame with time <= t, or -1 when t is before the first frame.
    long Search(float t) const;

    size_t frameCount_;
    std::vector<float> times_;
    std::vector<PropertyId> propertyIds_;
    TimelineKind timelineKind_ = TimelineKind::Other;
};

// Timelines whose values are interpolated between keys: linear, stepped or Bézier per value.
class CurveTimeline : public Timeline {
public:
    CurveTimeline(size_t frameCount, int valueCount);
    int GetValueCount() const { return valueCount_; }
    void SetFrame(size_t frame, float time, const float* values);
    float GetValue(size_t frame, int value) const { return values_[frame * valueCount_ + value]; }
    void SetStepped(size_t frame);
    // Bézier from this frame to the next for one value; the handles are absolute (time, value).
    // (v1, v2) are the curve's end values: the keyed values, or 0 and 1 for normalised curves.
    void SetBezier(size_t frame, int value, float cx1, float cy1, float cx2, float cy2, float v1, float v2);
    // The curve's value for `value` at time t between `frame` and the next frame, given
    // the end values the curve was built with (linear and stepped use them directly).
    float Interpolate(size_t frame, int value, float t, float v1, float v2) const;
    // Sampled value at t (t at or after the first frame).
    float Sample(int value, float t) const;

protected:
    int valueCount_;
    std::vector<float> values_;
    std::vector<uint8_t> kind_; // per frame and value: 0 linear, 1 stepped, 2 Bézier
    std::vector<float> bezier_; // per frame and value: 11 (x, y) points, allocated on demand
};

enum class BoneProperty { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

// One local property of one bone, or two keyed together (translate, scale and shear keys: x, y).
class BoneTimeline : public CurveTimeline {
public:
    BoneTimeline(size_t frameCount, int boneIndex, BoneProperty property);
    BoneTimeline(size_t frameCount, int boneIndex, BoneProperty first, BoneProperty second);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;
    int GetBoneIndex() const { return boneIndex_; }
    BoneProperty GetProperty() const { return property_[0]; }

private:
    void AddProperty(BoneProperty property);
    int boneIndex_;
    BoneProperty property_[2];
};

enum class ColorChannels { Rgba, Rgb, Alpha, Rgba2, Rgb2 };

// Slot tint (and dark tint); values are absolute colours.
class ColorTimeline : public CurveTimeline {
public:
    ColorTimeline(size_t frameCount, int slotIndex, ColorChannels channels);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;
    static int ValueCount(ColorChannels channels);

private:
    int slotIndex_;
    ColorChannels channels_;
};

class AttachmentTimeline : public Timeline {
public:
    AttachmentTimeline(size_t frameCount, int slotIndex);
    void SetFrame(size_t frame, float time, std::optional<std::string> name);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;
    // The keyed name at `time` (an empty optional: no attachment), or null before the first key.
    const std::optional<std::string>* NameAt(float time) const;
    int GetSlotIndex() const { return slotIndex_; }

private:
    int slotIndex_;
    std::vector<std::optional<std::string>> names_;
};

// Mesh/vertex deformation. Frames hold full arrays: absolute positions for unweighted
// attachments, per-influence offsets for weighted ones.
class DeformTimeline : public CurveTimeline {
public:
    DeformTimeline(size_t frameCount, int slotIndex, const VertexAttachment* attachment);
    void SetVertices(size_t frame, float time, std::vector<float> vertices);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;
    const VertexAttachment* GetAttachment() const { return attachment_; }

private:
    int slotIndex_;
    const VertexAttachment* attachment_;
    std::vector<std::vector<float>> vertices_;
};

class DrawOrderTimeline : public Timeline {
public:
    explicit DrawOrderTimeline(size_t frameCount);
    // `order` lists slot indices in draw order; none restores the setup order.
    void SetFrame(size_t frame, float time, std::optional<std::vector<int>> order);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;

private:
    std::vector<std::optional<std::vector<int>>> orders_;
};

class EventTimeline : public Timeline {
public:
    explicit EventTimeline(size_t frameCount);
    void SetFrame(size_t frame, Event event);
    // Fires the keys in (lastTime, time]; when time < lastTime (a loop wrapped) also those after lastTime.
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;
    const std::vector<Event>& GetEvents() const { return events_; }

private:
    std::vector<Event> events_;
};

class IkConstraintTimeline : public CurveTimeline {
public:
    IkConstraintTimeline(size_t frameCount, int constraintIndex);
    // values: mix, softness; the rest switch at keys.
    void SetFrame(size_t frame, float time, float mix, float softness, int bendDirection, bool compress, bool stretch);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;

private:
    int index_;
    struct Flags {
        int bend;
        bool compress, stretch;
    };
    std::vector<Flags> flags_;
};

class TransformConstraintTimeline : public CurveTimeline {
public:
    TransformConstraintTimeline(size_t frameCount, int constraintIndex); // values: the 6 mixes
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;

private:
    int index_;
};

enum class SequenceMode { Hold, Once, Loop, Pingpong, OnceReverse, LoopReverse, PingpongReverse };

// Which frame of a region or mesh sequence its slot shows.
class SequenceTimeline : public Timeline {
public:
    // `attachment` is the region or mesh attachment whose `sequence` is keyed.
    SequenceTimeline(size_t frameCount, int slotIndex, const Attachment* attachment, const Sequence* sequence);
    void SetFrame(size_t frame, float time, SequenceMode mode, int index, float delay);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;

private:
    struct Key {
        SequenceMode mode;
        int index;
        float delay;
    };
    int slotIndex_;
    const Attachment* attachment_;
    const Sequence* sequence_;
    std::vector<Key> keys_;
};

enum class PathProperty { Position, Spacing, Mix };

// Path constraint position or spacing (one value), or its mixes (rotate, x, y).
class PathConstraintTimeline : public CurveTimeline {
public:
    PathConstraintTimeline(size_t frameCount, int constraintIndex, PathProperty property);
    void Apply(Skeleton&, float, float, std::vector<const Event*>*, float, MixBlend, MixDirection) const override;

private:
    int index_;
    PathProperty property_;
};

class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
    const std::string& GetName() const { return name_; }
    float GetDuration() const { return duration_; }
    void SetDuration(float d) { duration_ = d; }
    const std::vector<std::unique_ptr<Timeline>>& GetTimelines() const { return timelines_; }
    bool HasProperty(PropertyId id) const { return propertyIds_.count(id) != 0; }

    // Applies every timeline; with `loop` and a non-zero duration the times are wrapped first.
    void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* events,
               float alpha, MixBlend blend, MixDirection direction) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<Timeline>> timelines_;
    float duration_;
    std::unordered_set<PropertyId> propertyIds_;
};

} // namespace rig
