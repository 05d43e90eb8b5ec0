// Plays animations on tracks, cross-fades between them and reports what happened to listeners.
#pragma once

#include "Animation/Runtime/RigAnimation.h"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace rig {

class AnimationState;
class TrackEntry;

// Cross-fade durations: a default plus per (from, to) pairs, in seconds.
class AnimationStateData {
public:
    explicit AnimationStateData(const SkeletonData* skeletonData) : skeletonData_(skeletonData) {}
    const SkeletonData* GetSkeletonData() const { return skeletonData_; }
    float GetDefaultMix() const { return defaultMix_; }
    void SetDefaultMix(float seconds) { defaultMix_ = seconds; }
    // Replaces an existing entry for the pair.
    void SetMix(const Animation* from, const Animation* to, float seconds);
    // False when either name is not an animation of the skeleton data.
    bool SetMix(std::string_view fromName, std::string_view toName, float seconds);
    float GetMix(const Animation* from, const Animation* to) const;

private:
    const SkeletonData* skeletonData_;
    float defaultMix_ = 0;
    std::map<std::pair<const Animation*, const Animation*>, float> mixes_;
};

enum class EventType { Start, Interrupt, End, Complete, Dispose, Event };

// Receives the notifications of a state (or of one entry). Delivered after update/apply and
// after SetAnimation/AddAnimation return their work; listeners may call the state again.
class AnimationStateListenerObject {
public:
    virtual ~AnimationStateListenerObject() = default;
    // `event` is set only for EventType::Event. The entry stays valid until its Dispose call returns.
    virtual void Callback(AnimationState* state, EventType type, TrackEntry* entry, const Event* event) = 0;
};

class TrackEntry {
public:
    const Animation* GetAnimation() const { return animation; }
    int GetTrackIndex() const { return trackIndex; }
    // Animation time this entry shows: wrapped between animation start and end when looping,
    // otherwise held at the end.
    float GetAnimationTime() const;
    // Seconds from animation start to end.
    float GetTrackComplete() const;
    bool IsComplete() const { return trackTime >= animationEnd - animationStart; }
    TrackEntry* GetMixingFrom() const { return mixingFrom; }
    TrackEntry* GetMixingTo() const { return mixingTo; }
    TrackEntry* GetNext() const { return next; }

    const Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    float trackTime = 0;
    float trackEnd = std::numeric_limits<float>::infinity();
    float animationStart = 0;
    float animationEnd = 0;
    float animationLast = -1; // animation time of the previous apply (-1: keys at 0 fire)
    float trackLast = -1;     // track time of the previous apply (-1: never applied)
    // What the latest apply used; copied to the fields above at the next update.
    float nextAnimationLast = -1, nextTrackLast = -1;
    float delay = 0;
    float timeScale = 1;
    float alpha = 1;
    float mixDuration = 0;
    float mixTime = 0;
    float eventThreshold = 0, mixAttachmentThreshold = 0, mixDrawOrderThreshold = 0;
    MixBlend mixBlend = MixBlend::Replace; // for tracks above 0
    // Every timeline of the entry this one replaces holds its value at full weight during the fade.
    bool holdPrevious = false;
    // Rotation fades take the shortest way each frame instead of keeping the first frame's direction.
    bool shortestRotation = false;
    AnimationStateListenerObject* listener = nullptr;

    // Share of the fade of the entry this one interrupted (1 when it interrupted no fade).
    float GetInterruptAlpha() const { return interruptAlpha; }

private:
    friend class AnimationState;
    TrackEntry* mixingFrom = nullptr;
    TrackEntry* mixingTo = nullptr;
    TrackEntry* next = nullptr;
    TrackEntry* previous = nullptr;
    bool started = false; // had Start
    bool ended = false;   // had End
    float interruptAlpha = 1;
    float totalAlpha = 0; // sum of the alphas of the last apply while mixing out
    // Per timeline: how it mixes (see AnimationState::ComputeHold) and, for a held timeline
    // fading with a later entry, that entry.
    std::vector<uint8_t> timelineMode;
    std::vector<TrackEntry*> timelineHoldMix;
    // Per rotate timeline: total turn and last difference, so a fade keeps its direction.
    std::vector<float> timelinesRotation;
};

class AnimationState {
public:
    explicit AnimationState(const AnimationStateData* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const AnimationStateData* GetData() const { return data_; }
    void SetListener(AnimationStateListenerObject* listener) { listener_ = listener; }
    AnimationStateListenerObject* GetListener() const { return listener_; }
    float timeScale = 1;

    // Discards the track's queue and makes a new current entry that mixes from the old one
    // (unless the old one was never applied). Returns the new entry.
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    TrackEntry* SetAnimation(int track, std::string_view name, bool loop); // null when unknown
    // Queues after the track's last entry. delay <= 0: start when the previous entry completes,
    // early by the mix duration (plus delay).
    TrackEntry* AddAnimation(int track, const Animation* animation, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();

    // Advances time by `delta` seconds (times the state's and each entry's time scale).
    void Update(float delta);
    // Poses the skeleton's local values. Returns false when no track had an entry.
    bool Apply(Skeleton& skeleton);

    // Current entry of a track, or null.
    TrackEntry* GetCurrent(int track) const;
    size_t GetTrackCount() const { return tracks_.size(); }

private:
    struct Notification {
        EventType type;
        TrackEntry* entry;
        const Event* event;
    };

    TrackEntry* NewEntry(int track, const Animation* animation, bool loop, const TrackEntry* last);
    void SetCurrent(int track, TrackEntry* entry, bool interrupt);
    void DisposeQueue(TrackEntry* entry); // entry's successors
    bool UpdateMixingFrom(TrackEntry* to, float delta);
    float ApplyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend);
    void QueueEvents(TrackEntry* entry, float animationTime, const std::vector<const Event*>& fired);
    void ApplyAttachmentTimeline(const AttachmentTimeline& timeline, Skeleton& skeleton, float time, MixBlend blend,
                                 bool attachments);
    void ApplyRotateTimeline(const BoneTimeline& timeline, Skeleton& skeleton, float time, float alpha, MixBlend blend,
                             float* rotation, bool firstFrame);
    void AnimationsChanged();
    void ComputeHold(TrackEntry* entry);

    void Queue(EventType type, TrackEntry* entry, const Event* event = nullptr);
    void QueueEnd(TrackEntry* entry);
    void QueueDispose(TrackEntry* entry);
    void Drain();

    const AnimationStateData* data_;
    AnimationStateListenerObject* listener_ = nullptr;
    std::vector<TrackEntry*> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> entries_; // every live entry
    // Delivered from queueHead_ on; emptied once all are delivered, keeping its buffer, so that
    // a steady animation's events allocate nothing.
    std::vector<Notification> queue_;
    size_t queueHead_ = 0;
    bool draining_ = false;
    bool animationsChanged_ = false;
    std::vector<const Event*> scratchEvents_;
    std::unordered_set<PropertyId> propertyIds_; // scratch of ComputeHold
    int unkeyedState_ = 0;                       // slots' attachment marks of this apply are above it
};

} // namespace rig
