/*
 * Turns keyed tracks into poses: an Animation wraps the time into its loop and hands it to its
 * timelines in order, and each finds its key, interpolates and writes into the Skeleton. Keys are
 * filled in beforehand and only read while applying, so the changing state lives in the skeleton.
 * Blending follows one pattern: Setup computes from the setup pose, First and Replace from the
 * current value. Those two differ only before the first key, where First heads back to the setup
 * value and Replace changes nothing.
 */
#include "Animation/Runtime/RigAnimation.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <limits>

namespace rig {

namespace {
constexpr int kBezierPoints = 11; // both ends plus 9 inner points, (x, y) each

bool IsVertexType(const Attachment* a) { return VertexAttachment::From(a) != nullptr; }

// An empty name in the setup data means the slot starts with nothing shown, so the slot is cleared
// without a lookup.
void SetSetupAttachment(Skeleton& skeleton, Slot& slot) {
    const std::string& name = slot.GetData().attachmentName;
    slot.SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slot.GetData().index, name));
}

// Rebuilds the list in slot index order. The entries are plain pointers; the skeleton's slot list
// keeps ownership.
void SetSetupDrawOrder(Skeleton& skeleton) {
    auto& order = skeleton.GetDrawOrder();
    const auto& slots = skeleton.GetSlots();
    order.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) order[i] = slots[i].get();
}
} // namespace

// ------------------------------------------------------------------------------- Timeline

long Timeline::Search(float t) const {
    // Finds the last key at or before t by stepping back from the first later one; times must
    // ascend. With keys at 0, 0.5 and 1, t = 0.5 gives 1 and t = 2 gives 2. A time before the
    // first key gives -1, which callers must handle before using the result as an index.
    auto it = std::upper_bound(times_.begin(), times_.end(), t);
    return (long)(it - times_.begin()) - 1;
}

// Values lie key by key, so value i of a key is at frame * valueCount_ + i, and kind_ is indexed
// the same way. Kind 0 is linear, 1 stepped and 2 Bezier, so a key without a curve call is linear.
CurveTimeline::CurveTimeline(size_t frameCount, int valueCount)
    : Timeline(frameCount),
      valueCount_(valueCount),
      values_(frameCount * valueCount, 0.0f),
      kind_(frameCount * valueCount, 0) {}

void CurveTimeline::SetFrame(size_t frame, float time, const float* values) {
    times_[frame] = time;
    for (int i = 0; i < valueCount_; ++i) values_[frame * valueCount_ + i] = values ? values[i] : 0.0f;
}

// Steps every value of the key at once, whereas SetBezier curves a single value.
void CurveTimeline::SetStepped(size_t frame) {
    for (int i = 0; i < valueCount_; ++i) kind_[frame * valueCount_ + i] = 1;
}

// Bakes the curve from this key to the next into a table of points. The times of both keys must
// already be set, because they are read here as the curve's ends; v1 and v2 are the values at
// those ends.
void CurveTimeline::SetBezier(size_t frame, int value, float cx1, float cy1, float cx2, float cy2, float v1, float v2) {
    // The last key has no following key to curve towards, so the request is dropped.
    if (frame + 1 >= frameCount_) return;
    // The table is allocated on the first curve only, so timelines without Bezier keys carry no
    // storage for it.
    if (bezier_.empty()) bezier_.assign(frameCount_ * valueCount_ * kBezierPoints * 2, 0.0f);
    size_t slot = frame * valueCount_ + value;
    kind_[slot] = 2;
    float* p = &bezier_[slot * kBezierPoints * 2];
    const float t1 = times_[frame], t2 = times_[frame + 1];
    // Sampled at s = 0, 0.1, ..., 1 and evaluated piecewise linearly, which is what editor exports expect.
    for (int i = 0; i < kBezierPoints; ++i) {
        float s = i / 10.0f, u = 1 - s;
        // Cubic Bernstein weights, which sum to 1: at s = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        float w0 = u * u * u, w1 = 3 * u * u * s, w2 = 3 * u * s * s, w3 = s * s * s;
        p[i * 2] = w0 * t1 + w1 * cx1 + w2 * cx2 + w3 * t2;
        p[i * 2 + 1] = w0 * v1 + w1 * cy1 + w2 * cy2 + w3 * v2;
    }
}

// Gives the value between a key and its successor by the kind of the key on the left. A Bezier key
// answers from its baked table and ignores v1 and v2, so changing a key's value or time afterwards
// requires calling SetBezier again.
float CurveTimeline::Interpolate(size_t frame, int value, float t, float v1, float v2) const {
    if (frame + 1 >= frameCount_) return v1;
    size_t slot = frame * valueCount_ + value;
    switch (kind_[slot]) {
        case 1: return v1;
        case 2: {
            const float* p = &bezier_[slot * kBezierPoints * 2];
            // Times outside the table take its end values; the return after the loop does the same
            // at the far end.
            if (t <= p[0]) return p[1];
            for (int i = 1; i < kBezierPoints; ++i) {
                float x0 = p[(i - 1) * 2], x1 = p[i * 2];
                if (t <= x1) {
                    float y0 = p[(i - 1) * 2 + 1], y1 = p[i * 2 + 1];
                    // Two samples may share one time when the curve rises vertically; taking the
                    // later value avoids a division by zero.
                    return x1 > x0 ? y0 + (y1 - y0) * (t - x0) / (x1 - x0) : y1;
                }
            }
            return p[(kBezierPoints - 1) * 2 + 1];
        }
        default: {
            float t1 = times_[frame], t2 = times_[frame + 1];
            // Keys at the same time have no span to divide by, so the later value wins. Otherwise
            // keys of 10 at 1 s and 20 at 2 s give 12.5 at 1.25 s.
            if (t2 <= t1) return v2;
            return v1 + (v2 - v1) * (t - t1) / (t2 - t1);
        }
    }
}

// Needs at least one key and a time not before the first: the clamp to key 0 keeps the index
// valid, but a linear key would then be extended backwards. The Apply methods that call this deal
// with earlier times first. From the last key on, its value holds.
float CurveTimeline::Sample(int value, float t) const {
    long frame = std::max(0L, Search(t));
    if ((size_t)frame + 1 >= frameCount_) return GetValue(frame, value);
    return Interpolate(frame, value, t, GetValue(frame, value), GetValue(frame + 1, value));
}

// ---------------------------------------------------------------------------------- Bones

BoneTimeline::BoneTimeline(size_t frameCount, int boneIndex, BoneProperty property)
    : CurveTimeline(frameCount, 1), boneIndex_(boneIndex), property_{property, property} {
    // With a single value the second entry of property_ is just a copy that Apply does not reach,
    // since it loops over valueCount_.
    AddProperty(property);
    if (property == BoneProperty::Rotate) timelineKind_ = TimelineKind::Rotate;
}

BoneTimeline::BoneTimeline(size_t frameCount, int boneIndex, BoneProperty first, BoneProperty second)
    : CurveTimeline(frameCount, 2), boneIndex_(boneIndex), property_{first, second} {
    AddProperty(first);
    AddProperty(second);
}

void BoneTimeline::AddProperty(BoneProperty property) {
    // Shear x and y count as one property when fades decide what to hold.
    BoneProperty id = property == BoneProperty::ShearY ? BoneProperty::ShearX : property;
    // The cast relies on PropertyKind listing the bone kinds from Rotate on in the same order as
    // BoneProperty; reordering either enum alone would give wrong ids.
    PropertyId pid = MakePropertyId(PropertyKind((int)PropertyKind::Rotate + (int)id), boneIndex_);
    // A timeline of both shears maps to the same id twice, and it is stored once.
    if (std::find(propertyIds_.begin(), propertyIds_.end(), pid) == propertyIds_.end()) propertyIds_.push_back(pid);
}

namespace {
// Applies one sampled bone value `tv` (an offset, or a factor for scales) to `cur`.
void ApplyBoneValue(BoneProperty property, float* cur, float setup, float tv, float alpha, MixBlend blend,
                    MixDirection direction) {
    if (property == BoneProperty::ScaleX || property == BoneProperty::ScaleY) {
        const float x = setup * tv; // scale keys are factors of the setup scale
        // At full weight the key is written directly. Add puts only the difference from setup on
        // top: with setup 2 and a key of 1.5, x is 3 and the current scale grows by 1.
        if (alpha == 1) {
            *cur = blend == MixBlend::Add ? *cur + x - setup : x;
            return;
        }
        if (blend == MixBlend::Add) {
            *cur += (x - setup) * alpha;
            return;
        }
        // Keep one side's sign and fade the size, so a mirrored part turns over instead of
        // shrinking through zero.
        const float s = blend == MixBlend::Setup ? setup : *cur;
        auto sign = [](float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
        // Fading out keeps the sign of the starting scale, fading in takes that of the key. From a
        // scale of 1 towards -2 at alpha 0.5, out gives 1 + (2 - 1) * 0.5 = 1.5, while in flips
        // first and gives -1 + (-2 + 1) * 0.5 = -1.5.
        if (direction == MixDirection::Out) {
            *cur = s + (std::fabs(x) * sign(s) - s) * alpha;
        } else {
            const float b = std::fabs(s) * sign(x);
            *cur = b + (x - b) * alpha;
        }
        return;
    }
    // Rotation, translation and shear keys are offsets from the setup value (rotations are not
    // wrapped: a key of 360 turns all the way round).
    switch (blend) {
        // With a setup of 10, a key of 30 and alpha 0.5, Setup gives 25 whatever the bone held.
        // Replace starts from the current value, so a bone at 20 goes halfway to 40 and ends at
        // 30. Add puts 15 on top of it.
        case MixBlend::Setup: *cur = setup + tv * alpha; break;
        case MixBlend::First:
        case MixBlend::Replace: *cur += (setup + tv - *cur) * alpha; break;
        case MixBlend::Add: *cur += tv * alpha; break;
    }
}
} // namespace

void BoneTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha, MixBlend blend,
                         MixDirection direction) const {
    Bone& bone = *skeleton.GetBones()[boneIndex_];
    if (!bone.active) return;
    const BoneData& d = bone.GetData();
    // The key is searched once and shared by both values of a two-value timeline.
    const long frame = Search(time);
    for (int v = 0; v < valueCount_; ++v) {
        float* cur = nullptr;
        float setup = 0;
        switch (property_[v]) {
            case BoneProperty::Rotate:
                cur = &bone.rotation;
                setup = d.rotation;
                break;
            case BoneProperty::X:
                cur = &bone.x;
                setup = d.x;
                break;
            case BoneProperty::Y:
                cur = &bone.y;
                setup = d.y;
                break;
            case BoneProperty::ScaleX:
                cur = &bone.scaleX;
                setup = d.scaleX;
                break;
            case BoneProperty::ScaleY:
                cur = &bone.scaleY;
                setup = d.scaleY;
                break;
            case BoneProperty::ShearX:
                cur = &bone.shearX;
                setup = d.shearX;
                break;
            case BoneProperty::ShearY:
                cur = &bone.shearY;
                setup = d.shearY;
                break;
        }
        // Before the first key, Setup and First move towards the setup value, while Replace and
        // Add keep what earlier animations posed.
        if (frame < 0) {
            if (blend == MixBlend::Setup)
                *cur = setup;
            else if (blend == MixBlend::First)
                *cur += (setup - *cur) * alpha;
            continue;
        }
        const size_t f = (size_t)frame;
        // The last key has no successor, so its value is taken as it is and holds for later times.
        const float tv =
            f + 1 < frameCount_ ? Interpolate(f, v, time, GetValue(f, v), GetValue(f + 1, v)) : GetValue(f, v);
        ApplyBoneValue(property_[v], cur, setup, tv, alpha, blend, direction);
    }
}

// --------------------------------------------------------------------------------- Colour

int ColorTimeline::ValueCount(ColorChannels channels) {
    // The counts must match the values that Apply lists for the same channels: light red, green,
    // blue, then alpha, then the three dark channels. Rgba2 therefore has 4 + 3 = 7.
    switch (channels) {
        case ColorChannels::Rgba: return 4;
        case ColorChannels::Rgb: return 3;
        case ColorChannels::Alpha: return 1;
        case ColorChannels::Rgba2: return 7;
        case ColorChannels::Rgb2: return 6;
    }
    return 0;
}

ColorTimeline::ColorTimeline(size_t frameCount, int slotIndex, ColorChannels channels)
    : CurveTimeline(frameCount, ValueCount(channels)), slotIndex_(slotIndex), channels_(channels) {
    // Light colour, alpha and dark colour are separate properties, so a timeline for alpha alone
    // shares no id with one for Rgb on the same slot, while an Rgba timeline shares one with each.
    bool rgb = channels != ColorChannels::Alpha;
    bool alpha =
        channels == ColorChannels::Rgba || channels == ColorChannels::Alpha || channels == ColorChannels::Rgba2;
    bool dark = channels == ColorChannels::Rgba2 || channels == ColorChannels::Rgb2;
    if (rgb) propertyIds_.push_back(MakePropertyId(PropertyKind::Rgb, slotIndex));
    if (alpha) propertyIds_.push_back(MakePropertyId(PropertyKind::Alpha, slotIndex));
    if (dark) propertyIds_.push_back(MakePropertyId(PropertyKind::Rgb2, slotIndex));
}

void ColorTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha,
                          MixBlend blend, MixDirection) const {
    Slot& slot = *skeleton.GetSlots()[slotIndex_];
    if (!slot.GetBone().active) return;
    const SlotData& sd = slot.GetData();
    // Seven is the most any channel set needs. The position at which a channel is added is also
    // its value index in the keys, so the order of the add calls must not change.
    float* cur[7];
    float setup[7];
    int n = 0;
    auto add = [&](float& c, float s) {
        cur[n] = &c;
        setup[n] = s;
        ++n;
    };
    if (channels_ != ColorChannels::Alpha) {
        add(slot.color.r, sd.color.r);
        add(slot.color.g, sd.color.g);
        add(slot.color.b, sd.color.b);
    }
    if (channels_ == ColorChannels::Rgba || channels_ == ColorChannels::Alpha || channels_ == ColorChannels::Rgba2)
        add(slot.color.a, sd.color.a);
    if (channels_ == ColorChannels::Rgba2 || channels_ == ColorChannels::Rgb2) {
        add(slot.darkColor.r, sd.darkColor.r);
        add(slot.darkColor.g, sd.darkColor.g);
        add(slot.darkColor.b, sd.darkColor.b);
    }

    if (time < times_[0]) {
        for (int i = 0; i < n; ++i) {
            if (blend == MixBlend::Setup)
                *cur[i] = setup[i];
            else if (blend == MixBlend::First)
                *cur[i] += (setup[i] - *cur[i]) * alpha;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        // A Bezier curve can overshoot its keys, so the sampled channel is brought back to the
        // range 0 to 1.
        float tv = std::clamp(Sample(i, time), 0.0f, 1.0f);
        if (alpha == 1) {
            *cur[i] = tv;
        } else {
            // Setup first discards the current colour, then fades from there; the other blends,
            // Add included, fade from the current colour. Setup 1, key 0 and alpha 0.25 give 0.75.
            if (blend == MixBlend::Setup) *cur[i] = setup[i];
            *cur[i] += (tv - *cur[i]) * alpha;
        }
    }
}

// ----------------------------------------------------------------------------- Attachment

AttachmentTimeline::AttachmentTimeline(size_t frameCount, int slotIndex)
    : Timeline(frameCount), slotIndex_(slotIndex), names_(frameCount) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::Attachment, slotIndex));
    timelineKind_ = TimelineKind::Attachment;
}

// A key without a name hides the slot's attachment; it is not the same as having no key.
void AttachmentTimeline::SetFrame(size_t frame, float time, std::optional<std::string> name) {
    times_[frame] = time;
    names_[frame] = std::move(name);
}

void AttachmentTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float, MixBlend blend,
                               MixDirection direction) const {
    Slot& slot = *skeleton.GetSlots()[slotIndex_];
    if (!slot.GetBone().active) return;
    // Fading out over the setup pose restores the setup attachment and ignores the keys. Alpha is
    // unused here, since an attachment cannot be partly swapped.
    if (direction == MixDirection::Out && blend == MixBlend::Setup) {
        SetSetupAttachment(skeleton, slot);
        return;
    }
    if (time < times_[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) SetSetupAttachment(skeleton, slot);
        return;
    }
    // The check above rules out times before the first key, so Search cannot return -1 here.
    const auto& name = names_[Search(time)];
    slot.SetAttachment(name ? skeleton.GetAttachment(slotIndex_, *name) : nullptr);
}

// A null result means the time lies before the first key, whereas a pointer to an empty optional
// means a key that hides the attachment. The pointer refers to the timeline's own storage.
const std::optional<std::string>* AttachmentTimeline::NameAt(float time) const {
    return time < times_[0] ? nullptr : &names_[Search(time)];
}

// --------------------------------------------------------------------------------- Deform

DeformTimeline::DeformTimeline(size_t frameCount, int slotIndex, const VertexAttachment* attachment)
    : CurveTimeline(frameCount, 1), slotIndex_(slotIndex), attachment_(attachment), vertices_(frameCount) {
    // Slot and attachment together make the property, so deforms of two attachments in one slot do
    // not count as the same. Slot 3 with id 5 gives 3 * 16777216 + 5 = 50331653; the parts stay
    // apart while attachment ids are below 2^24.
    propertyIds_.push_back(MakePropertyId(PropertyKind::Deform, ((uint64_t)slotIndex << 24) | attachment->GetId()));
}

// The curve value is stored as zero because it is not used: Apply asks Interpolate for a share
// from 0 to 1 between two vertex lists. A Bezier curve on this timeline must therefore run from
// value 0 to 1.
void DeformTimeline::SetVertices(size_t frame, float time, std::vector<float> vertices) {
    float zero = 0;
    SetFrame(frame, time, &zero);
    vertices_[frame] = std::move(vertices);
}

void DeformTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha,
                           MixBlend blend, MixDirection) const {
    Slot& slot = *skeleton.GetSlots()[slotIndex_];
    if (!slot.GetBone().active) return;
    const Attachment* current = slot.GetAttachment();
    // The keys fit only the vertex layout they were made for, so nothing happens while the slot
    // shows something else. A mesh that names attachment_ as its timeline attachment passes too.
    // The type test comes first because the cast depends on it.
    if (!IsVertexType(current) || static_cast<const VertexAttachment*>(current)->GetTimelineAttachment() != attachment_)
        return;

    std::vector<float>& deform = slot.deform;
    const size_t len = attachment_->DeformLength();
    const bool weighted = attachment_->IsWeighted();
    const std::vector<float>& setup = attachment_->vertices;
    // For weighted attachments the deform list holds offsets, so its neutral value is 0; for the
    // others it holds whole positions, and the neutral value is the setup vertex.
    auto setupAt = [&](size_t i) { return weighted ? 0.0f : setup[i]; };
    // Blending from the current shape needs a full list. A list of another length, such as an
    // empty one, is replaced by the neutral shape first.
    auto ensureCurrent = [&]() {
        if (deform.size() == len) return;
        if (weighted)
            deform.assign(len, 0.0f);
        else
            deform = setup;
    };

    if (time < times_[0]) {
        if (blend == MixBlend::Setup) {
            // An empty list stands for the undeformed shape, so clearing it is enough.
            deform.clear();
        } else if (blend == MixBlend::First) {
            if (alpha == 1) {
                deform.clear();
            } else {
                ensureCurrent();
                for (size_t i = 0; i < len; ++i) deform[i] += (setupAt(i) - deform[i]) * alpha;
            }
        }
        return;
    }

    const size_t frame = (size_t)Search(time);
    const std::vector<float>& prev = vertices_[frame];
    const std::vector<float>* next = frame + 1 < frameCount_ ? &vertices_[frame + 1] : nullptr;
    // This is the share of the way to the next key. At 0.25, a coordinate going from 10 to 20 is
    // keyed as 12.5. After the last key there is no next list and prev is used unchanged.
    const float p = next ? Interpolate(frame, 0, time, 0, 1) : 0;
    auto keyed = [&](size_t i) { return next ? prev[i] + ((*next)[i] - prev[i]) * p : prev[i]; };

    switch (blend) {
        case MixBlend::Setup:
            // Every element is overwritten below, so the old contents do not matter. With a setup
            // coordinate of 8, a keyed 12.5 and alpha 0.5, an unweighted vertex gets 8 + 4.5 * 0.5
            // = 10.25.
            deform.resize(len);
            for (size_t i = 0; i < len; ++i)
                deform[i] = weighted ? keyed(i) * alpha : setup[i] + (keyed(i) - setup[i]) * alpha;
            break;
        case MixBlend::First:
        case MixBlend::Replace:
            ensureCurrent();
            for (size_t i = 0; i < len; ++i) deform[i] += (keyed(i) - deform[i]) * alpha;
            break;
        case MixBlend::Add:
            ensureCurrent();
            // Only the difference from the neutral shape is added; adding whole positions would
            // shift unweighted vertices by their setup position.
            for (size_t i = 0; i < len; ++i) deform[i] += (keyed(i) - setupAt(i)) * alpha;
            break;
    }
}

// ----------------------------------------------------------------------------- Draw order

DrawOrderTimeline::DrawOrderTimeline(size_t frameCount) : Timeline(frameCount), orders_(frameCount) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::DrawOrder, 0));
    timelineKind_ = TimelineKind::DrawOrder;
}

// A key without a list stands for the setup order, so that order need not be spelled out.
void DrawOrderTimeline::SetFrame(size_t frame, float time, std::optional<std::vector<int>> order) {
    times_[frame] = time;
    orders_[frame] = std::move(order);
}

void DrawOrderTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float, MixBlend blend,
                              MixDirection direction) const {
    // An animation fading out no longer imposes its order: it restores the setup order under Setup
    // and otherwise leaves the list to the others.
    if (direction == MixDirection::Out) {
        if (blend == MixBlend::Setup) SetSetupDrawOrder(skeleton);
        return;
    }
    if (time < times_[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) SetSetupDrawOrder(skeleton);
        return;
    }
    const auto& order = orders_[Search(time)];
    if (!order) {
        SetSetupDrawOrder(skeleton);
        return;
    }
    auto& drawOrder = skeleton.GetDrawOrder();
    const auto& slots = skeleton.GetSlots();
    drawOrder.resize(slots.size());
    // Entry i names the slot index that goes to position i, so {2, 0, 1} puts slot 2 at the front.
    // The list's length is bounded here but its entries are not, so each must be a valid slot
    // index.
    for (size_t i = 0; i < order->size() && i < slots.size(); ++i) drawOrder[i] = slots[(*order)[i]].get();
}

// --------------------------------------------------------------------------------- Events

EventTimeline::EventTimeline(size_t frameCount) : Timeline(frameCount), events_(frameCount) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::Event, 0));
    timelineKind_ = TimelineKind::Event;
}

void EventTimeline::SetFrame(size_t frame, Event event) {
    // The key takes its time from the event itself, so the two cannot disagree.
    times_[frame] = event.time;
    events_[frame] = std::move(event);
}

// Collects the events after lastTime up to and including time, so consecutive calls report each
// key once. The results point into events_ and are valid only while the timeline lives. A caller
// that wants no events passes null.
void EventTimeline::Apply(Skeleton&, float lastTime, float time, std::vector<const Event*>* fired, float, MixBlend,
                          MixDirection) const {
    if (!fired || frameCount_ == 0) return;
    if (lastTime > time) {
        // The loop wrapped: first the keys after the previous time, then from the start.
        for (size_t i = 0; i < frameCount_; ++i)
            if (times_[i] > lastTime) fired->push_back(&events_[i]);
        // The second pass must include a key at time 0, which a last time of 0 would leave out.
        // With keys at 0, 0.5 and 1.8, going from 1.7 to 0.1 reports 1.8 and then 0.
        lastTime = -1;
    }
    for (size_t i = 0; i < frameCount_; ++i) {
        // Ending the scan here relies on the keys being in ascending time.
        if (times_[i] > time) break;
        if (times_[i] > lastTime) fired->push_back(&events_[i]);
    }
}

// ------------------------------------------------------------------------------ Constraints

IkConstraintTimeline::IkConstraintTimeline(size_t frameCount, int constraintIndex)
    : CurveTimeline(frameCount, 2), index_(constraintIndex), flags_(frameCount) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::Ik, constraintIndex));
}

void IkConstraintTimeline::SetFrame(size_t frame, float time, float mix, float softness, int bendDirection,
                                    bool compress, bool stretch) {
    const float v[2] = {mix, softness};
    CurveTimeline::SetFrame(frame, time, v);
    // The bend direction and the two switches cannot be interpolated, so they are kept beside the
    // curve values and hold from key to key.
    flags_[frame] = {bendDirection, compress, stretch};
}

void IkConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha,
                                 MixBlend blend, MixDirection direction) const {
    IkConstraint& c = *skeleton.GetIkConstraints()[index_];
    if (!c.active) return;
    const IkConstraintData& d = c.GetData();
    if (time < times_[0]) {
        if (blend == MixBlend::Setup) {
            c.SetToSetupPose();
        } else if (blend == MixBlend::First) {
            // Mix and softness fade, but the flags jump to their setup values at once, whatever
            // alpha is.
            c.mix += (d.mix - c.mix) * alpha;
            c.softness += (d.softness - c.softness) * alpha;
            c.bendDirection = d.bendDirection;
            c.compress = d.compress;
            c.stretch = d.stretch;
        }
        return;
    }
    const float mix = Sample(0, time), softness = Sample(1, time);
    const Flags& f = flags_[Search(time)];
    if (blend == MixBlend::Setup) {
        c.mix = d.mix + (mix - d.mix) * alpha;
        c.softness = d.softness + (softness - d.softness) * alpha;
        // While fading out over the setup pose the flags return to setup at once and only the
        // numbers fade. With the other blends, fading out leaves the flags as they are, so the
        // keyed flags are applied only when fading in.
        if (direction == MixDirection::Out) {
            c.bendDirection = d.bendDirection;
            c.compress = d.compress;
            c.stretch = d.stretch;
            return;
        }
    } else {
        c.mix += (mix - c.mix) * alpha;
        c.softness += (softness - c.softness) * alpha;
        if (direction == MixDirection::Out) return;
    }
    c.bendDirection = f.bend;
    c.compress = f.compress;
    c.stretch = f.stretch;
}

TransformConstraintTimeline::TransformConstraintTimeline(size_t frameCount, int constraintIndex)
    : CurveTimeline(frameCount, 6), index_(constraintIndex) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::Transform, constraintIndex));
}

void TransformConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha,
                                        MixBlend blend, MixDirection) const {
    TransformConstraint& c = *skeleton.GetTransformConstraints()[index_];
    if (!c.active) return;
    const TransformConstraintData& d = c.GetData();
    // The six values of a key must be stored in this order, and setup must list them alike, since
    // one index serves all three.
    float* cur[6] = {&c.mixRotate, &c.mixX, &c.mixY, &c.mixScaleX, &c.mixScaleY, &c.mixShearY};
    const float setup[6] = {d.mixRotate, d.mixX, d.mixY, d.mixScaleX, d.mixScaleY, d.mixShearY};
    for (int i = 0; i < 6; ++i) {
        if (time < times_[0]) {
            if (blend == MixBlend::Setup)
                *cur[i] = setup[i];
            else if (blend == MixBlend::First)
                *cur[i] += (setup[i] - *cur[i]) * alpha;
            continue;
        }
        float tv = Sample(i, time);
        if (blend == MixBlend::Setup)
            *cur[i] = setup[i] + (tv - setup[i]) * alpha;
        else
            *cur[i] += (tv - *cur[i]) * alpha;
    }
}

// ------------------------------------------------------------------------------- Sequence

SequenceTimeline::SequenceTimeline(size_t frameCount, int slotIndex, const Attachment* attachment,
                                   const Sequence* sequence)
    : Timeline(frameCount), slotIndex_(slotIndex), attachment_(attachment), sequence_(sequence), keys_(frameCount) {
    propertyIds_.push_back(MakePropertyId(PropertyKind::Sequence, ((uint64_t)slotIndex << 24) | sequence->GetId()));
}

void SequenceTimeline::SetFrame(size_t frame, float time, SequenceMode mode, int index, float delay) {
    times_[frame] = time;
    keys_[frame] = {mode, index, delay};
}

void SequenceTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float, MixBlend blend,
                             MixDirection) const {
    Slot& slot = *skeleton.GetSlots()[slotIndex_];
    if (!slot.GetBone().active) return;
    const Attachment* shown = slot.GetAttachment();
    // The usual case is a plain match with the keyed attachment; only when that fails is the link
    // looked up.
    if (shown != attachment_) {
        // A linked mesh whose keys come from this mesh plays its frames too.
        const VertexAttachment* v = VertexAttachment::From(shown);
        if (!v || v->GetTimelineAttachment() != attachment_) return;
    }
    if (time < times_[0]) {
        if (blend == MixBlend::Setup || blend == MixBlend::First) slot.sequenceIndex = -1;
        return;
    }
    const size_t frame = (size_t)Search(time);
    const Key& k = keys_[frame];
    long long index = k.index;
    const long long count = (long long)sequence_->regions.size();
    if (k.mode != SequenceMode::Hold && count > 0) {
        // Counts the frames passed since the key; the small addition keeps a time right on a frame
        // boundary from being rounded down, so 0.3 s at a delay of 0.1 gives 3. A delay of zero or
        // less stays on the key's own index.
        double steps = k.delay > 0 ? (time - times_[frame]) / k.delay + 0.00001 : 0;
        // Written as a negation so that NaN is caught along with huge values, which keeps the
        // conversion to an integer defined.
        if (!(steps < 1e9)) steps = 1e9;
        index += (long long)steps;
        // The length of one trip there and back, with each end shown once. Four regions give 6
        // steps: 0, 1, 2, 3, 2, 1, where step 4 becomes 6 - 4 = 2. A single region gives 0, which
        // must not reach the modulo.
        const long long n = count * 2 - 2;
        switch (k.mode) {
            case SequenceMode::Once: index = std::min(count - 1, index); break;
            case SequenceMode::Loop: index %= count; break;
            case SequenceMode::Pingpong:
                index = n == 0 ? 0 : index % n;
                if (index >= count) index = n - index;
                break;
            // Counts down from the last region and stops at 0: with four regions, index 1 gives 2
            // and index 5 gives 0.
            case SequenceMode::OnceReverse: index = std::max(count - 1 - index, 0LL); break;
            case SequenceMode::LoopReverse: index = count - 1 - (index % count); break;
            case SequenceMode::PingpongReverse:
                // Starting count - 1 steps into the trip puts index 0 on the last region, so four
                // regions play 3, 2, 1, 0, 1, 2.
                index = n == 0 ? 0 : (index + count - 1) % n;
                if (index >= count) index = n - index;
                break;
            case SequenceMode::Hold: break;
        }
    }
    slot.sequenceIndex = (int)index;
}

PathConstraintTimeline::PathConstraintTimeline(size_t frameCount, int constraintIndex, PathProperty property)
    : CurveTimeline(frameCount, property == PathProperty::Mix ? 3 : 1), index_(constraintIndex), property_(property) {
    // Position, spacing and mix each have their own property, so timelines for different ones on
    // the same constraint do not count as the same. The three mixes share a single id.
    const PropertyKind kind = property == PathProperty::Position  ? PropertyKind::PathPosition
                              : property == PathProperty::Spacing ? PropertyKind::PathSpacing
                                                                  : PropertyKind::PathMix;
    propertyIds_.push_back(MakePropertyId(kind, constraintIndex));
}

void PathConstraintTimeline::Apply(Skeleton& skeleton, float, float time, std::vector<const Event*>*, float alpha,
                                   MixBlend blend, MixDirection) const {
    PathConstraint& c = *skeleton.GetPathConstraints()[index_];
    if (!c.active) return;
    const PathConstraintData& d = c.GetData();
    float* cur[3];
    float setup[3];
    // Position and spacing have one value each; only the mix case raises the count, in step with
    // the value count chosen in the constructor.
    int n = 1;
    switch (property_) {
        case PathProperty::Position:
            cur[0] = &c.position;
            setup[0] = d.position;
            break;
        case PathProperty::Spacing:
            cur[0] = &c.spacing;
            setup[0] = d.spacing;
            break;
        case PathProperty::Mix:
            cur[0] = &c.mixRotate;
            cur[1] = &c.mixX;
            cur[2] = &c.mixY;
            setup[0] = d.mixRotate;
            setup[1] = d.mixX;
            setup[2] = d.mixY;
            n = 3;
            break;
    }
    for (int i = 0; i < n; ++i) {
        if (time < times_[0]) {
            if (blend == MixBlend::Setup)
                *cur[i] = setup[i];
            else if (blend == MixBlend::First)
                *cur[i] += (setup[i] - *cur[i]) * alpha;
            continue;
        }
        const float tv = Sample(i, time);
        switch (blend) {
            // With a position of 40, a key of 10 and alpha 0.5, Replace gives 25, while Add gives
            // 45 because the key is added without subtracting the setup value.
            case MixBlend::Setup: *cur[i] = setup[i] + (tv - setup[i]) * alpha; break;
            case MixBlend::First:
            case MixBlend::Replace: *cur[i] += (tv - *cur[i]) * alpha; break;
            case MixBlend::Add:
                // Position and spacing add; mixes have no sensible sum and replace.
                if (property_ == PathProperty::Mix)
                    *cur[i] += (tv - *cur[i]) * alpha;
                else
                    *cur[i] += tv * alpha;
                break;
        }
    }
}

// ------------------------------------------------------------------------------ Animation

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, float duration)
    : name_(std::move(name)), timelines_(std::move(timelines)), duration_(duration) {
    // Gathers the properties of all timelines, so the animation can be asked what it changes
    // without going through them.
    for (auto& t : timelines_)
        for (PropertyId id : t->GetPropertyIds()) propertyIds_.insert(id);
}

void Animation::Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<const Event*>* events,
                      float alpha, MixBlend blend, MixDirection direction) const {
    // A duration of 0 is left alone because fmod by zero gives NaN. Without looping, times past
    // the end pass through and the last keys hold.
    if (loop && duration_ != 0) {
        time = std::fmod(time, duration_);
        // A negative last time is kept, so an event at 0 still counts as new. With a duration of
        // 2, going from 3.9 to 4.1 becomes 1.9 to 0.1, and that drop is how EventTimeline
        // recognises the wrap.
        if (lastTime > 0) lastTime = std::fmod(lastTime, duration_);
    }
    // The order matters: deform and sequence timelines act on the attachment the slot shows at
    // that moment, so a timeline that changes the attachment has to come before them.
    for (auto& t : timelines_) t->Apply(skeleton, lastTime, time, events, alpha, blend, direction);
}

} // namespace rig
