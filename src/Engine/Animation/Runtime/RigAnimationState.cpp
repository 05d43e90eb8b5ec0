#include "Animation/Runtime/RigAnimationState.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <cmath>

namespace rig {

// ------------------------------------------------------------------------ AnimationStateData

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float seconds) {
    mixes_[{from, to}] = seconds;
}

bool AnimationStateData::SetMix(std::string_view fromName, std::string_view toName, float seconds) {
    if (!skeletonData_) return false;
    const Animation* from = skeletonData_->FindAnimation(fromName);
    const Animation* to = skeletonData_->FindAnimation(toName);
    if (!from || !to) return false;
    SetMix(from, to, seconds);
    return true;
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// -------------------------------------------------------------------------------- TrackEntry

float TrackEntry::GetAnimationTime() const {
    if (loop) {
        float d = animationEnd - animationStart;
        if (d == 0) return animationStart;
        return animationStart + std::fmod(trackTime, d);
    }
    return std::min(trackTime + animationStart, animationEnd);
}

float TrackEntry::GetTrackComplete() const {
    float d = animationEnd - animationStart;
    if (d != 0) {
        if (loop) return d * (1 + std::floor(trackTime / d));
        return std::max(d, trackTime);
    }
    return trackTime;
}

// ---------------------------------------------------------------------------- AnimationState

AnimationState::AnimationState(const AnimationStateData* data) : data_(data) {}

// No notifications from here: the listener's owner may already be going away.
AnimationState::~AnimationState() = default;

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || (size_t)track >= tracks_.size()) return nullptr;
    return tracks_[track];
}

TrackEntry* AnimationState::NewEntry(int track, const Animation* animation, bool loop, const TrackEntry* last) {
    auto e = std::make_unique<TrackEntry>();
    e->animation = animation;
    e->trackIndex = track;
    e->loop = loop;
    e->animationEnd = animation->GetDuration();
    e->mixDuration = last && data_ ? data_->GetMix(last->animation, animation) : 0;
    entries_.push_back(std::move(e));
    return entries_.back().get();
}

void AnimationState::Queue(EventType type, TrackEntry* entry, const Event* event) {
    queue_.push_back({type, entry, event});
}

void AnimationState::QueueEnd(TrackEntry* entry) {
    if (!entry->started || entry->ended) return;
    entry->ended = true;
    Queue(EventType::End, entry);
}

void AnimationState::QueueDispose(TrackEntry* entry) { Queue(EventType::Dispose, entry); }

void AnimationState::DisposeQueue(TrackEntry* entry) {
    TrackEntry* next = entry->next;
    entry->next = nullptr;
    while (next) {
        TrackEntry* after = next->next;
        next->next = next->previous = nullptr;
        QueueDispose(next);
        next = after;
    }
}

void AnimationState::Drain() {
    if (draining_) return; // a listener called back into the state: the outer loop delivers
    draining_ = true;
    while (!queue_.empty()) {
        Notification n = queue_.front();
        queue_.pop_front();
        if (n.entry->listener) n.entry->listener->Callback(this, n.type, n.entry, n.event);
        if (listener_) listener_->Callback(this, n.type, n.entry, n.event);
        if (n.type == EventType::Dispose) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& p) { return p.get() == n.entry; });
            if (it != entries_.end()) entries_.erase(it);
        }
    }
    draining_ = false;
}

void AnimationState::SetCurrent(int track, TrackEntry* entry, bool interrupt) {
    TrackEntry* from = tracks_[track];
    tracks_[track] = entry;
    entry->previous = nullptr;
    if (from) {
        if (interrupt && from->started) Queue(EventType::Interrupt, from);
        entry->mixingFrom = from;
        from->mixingTo = entry;
        entry->mixTime = 0;
    }
    entry->started = true;
    Queue(EventType::Start, entry);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0) return nullptr;
    if ((size_t)track >= tracks_.size()) tracks_.resize(track + 1, nullptr);
    bool interrupt = true;
    TrackEntry* current = tracks_[track];
    if (current) {
        if (current->trackLast == -1) {
            // Never shown: replace it outright, and mix from whatever it was mixing from.
            TrackEntry* under = current->mixingFrom;
            tracks_[track] = under;
            if (under) under->mixingTo = nullptr;
            current->mixingFrom = nullptr;
            Queue(EventType::Interrupt, current);
            QueueEnd(current);
            DisposeQueue(current);
            QueueDispose(current);
            current = under;
            interrupt = false;
        } else {
            DisposeQueue(current);
        }
    }
    TrackEntry* entry = NewEntry(track, animation, loop, current);
    SetCurrent(track, entry, interrupt);
    Drain();
    return entry;
}

TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* a = data_ && data_->GetSkeletonData() ? data_->GetSkeletonData()->FindAnimation(name) : nullptr;
    return a ? SetAnimation(track, a, loop) : nullptr;
}

TrackEntry* AnimationState::AddAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0) return nullptr;
    if ((size_t)track >= tracks_.size()) tracks_.resize(track + 1, nullptr);
    TrackEntry* last = tracks_[track];
    if (last)
        while (last->next) last = last->next;
    TrackEntry* entry = NewEntry(track, animation, loop, last);
    if (!last) {
        SetCurrent(track, entry, true);
        entry->delay = std::max(0.0f, delay);
        Drain();
        return entry;
    }
    last->next = entry;
    entry->previous = last;
    if (delay <= 0) delay = std::max(0.0f, last->GetTrackComplete() - entry->mixDuration + delay);
    entry->delay = delay;
    return entry;
}

void AnimationState::ClearTrack(int track) {
    TrackEntry* e = GetCurrent(track);
    if (!e) return;
    QueueEnd(e);
    DisposeQueue(e);
    for (TrackEntry* f = e->mixingFrom; f;) {
        TrackEntry* older = f->mixingFrom;
        QueueEnd(f);
        QueueDispose(f);
        f = older;
    }
    e->mixingFrom = nullptr;
    tracks_[track] = nullptr;
    QueueDispose(e);
    Drain();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack((int)i);
    tracks_.clear();
}

bool AnimationState::UpdateMixingFrom(TrackEntry* to, float delta) {
    TrackEntry* from = to->mixingFrom;
    if (!from) return true;
    bool olderDone = UpdateMixingFrom(from, delta);
    // A mix of 0 s still shows one applied frame of the mix before the old entry goes.
    if (olderDone && to->mixTime >= to->mixDuration && to->trackLast >= 0) {
        to->mixingFrom = nullptr;
        from->mixingTo = nullptr;
        QueueEnd(from);
        QueueDispose(from);
        return true;
    }
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
    return false;
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i];
        if (!e) continue;
        float d = delta * e->timeScale;
        if (e->delay > 0) {
            e->delay -= d;
            if (e->delay > 0) continue;
            d = -e->delay;
            e->delay = 0;
        }
        if (TrackEntry* next = e->next) {
            float over = e->trackTime + d - next->delay; // in e's track seconds
            if (over >= 0) {
                e->trackTime += d;
                next->delay = 0;
                next->trackTime += (e->timeScale == 0 ? 0 : over / e->timeScale) * next->timeScale;
                e->next = nullptr;
                next->previous = nullptr;
                SetCurrent((int)i, next, true);
                continue;
            }
        } else if (e->trackTime >= e->trackEnd && !e->mixingFrom) {
            tracks_[i] = nullptr;
            QueueEnd(e);
            QueueDispose(e);
            continue;
        }
        if (e->mixingFrom) UpdateMixingFrom(e, delta);
        e->trackTime += d;
    }
    Drain();
}

void AnimationState::ApplyEntry(TrackEntry* entry, Skeleton& skeleton, float alpha, bool baseTrack,
                                const TrackEntry* other, bool mixingOut, float mix, std::vector<const Event*>* events) {
    const float time = entry->GetAnimationTime();
    const float last = entry->animationLast;
    for (auto& tl : entry->animation->GetTimelines()) {
        bool shared = false;
        if (other)
            for (PropertyId id : tl->GetPropertyIds())
                if (other->animation->HasProperty(id)) shared = true;
        MixBlend blend;
        float a = alpha;
        if (!mixingOut) {
            if (!baseTrack)
                blend = entry->mixBlend;
            else if (!other)
                blend = MixBlend::First;
            else
                blend = shared ? MixBlend::First : MixBlend::Setup;
        } else {
            blend = baseTrack ? MixBlend::Setup : entry->mixBlend;
            if (!shared) a = alpha * (1 - mix);
            if (tl->IsInstant()) {
                // The old entry's attachments and draw order hold only while below their threshold.
                bool drawOrder = !tl->GetPropertyIds().empty() &&
                                 tl->GetPropertyIds()[0] == MakePropertyId(PropertyKind::DrawOrder, 0);
                float threshold = drawOrder ? entry->mixDrawOrderThreshold : entry->mixAttachmentThreshold;
                if (mix >= threshold) continue;
                tl->Apply(skeleton, last, time, nullptr, a, blend, MixDirection::In);
                continue;
            }
        }
        tl->Apply(skeleton, last, time, events, a, blend, mixingOut ? MixDirection::Out : MixDirection::In);
    }
}

float AnimationState::ApplyMixingFrom(TrackEntry* to, Skeleton& skeleton, bool baseTrack) {
    TrackEntry* from = to->mixingFrom;
    if (from->mixingFrom) ApplyMixingFrom(from, skeleton, baseTrack);
    float m = to->mixDuration == 0 ? 1.0f : std::min(1.0f, to->mixTime / to->mixDuration);
    const float fromTime = from->GetAnimationTime();
    scratchEvents_.clear();
    bool fireEvents = m < from->eventThreshold;
    ApplyEntry(from, skeleton, from->alpha, baseTrack, to, true, m, fireEvents ? &scratchEvents_ : nullptr);
    QueueEvents(from, fromTime, scratchEvents_, true);
    from->animationLast = fromTime;
    from->trackLast = from->trackTime;
    return m;
}

void AnimationState::QueueEvents(TrackEntry* entry, float animationTime, const std::vector<const Event*>& fired, bool) {
    const float start = entry->animationStart, end = entry->animationEnd, d = end - start;
    const bool wrapped = entry->animationLast >= 0 && entry->animationLast > animationTime;
    bool complete;
    if (entry->loop) {
        complete = d == 0 || (entry->trackLast >= 0 && std::fmod(entry->trackLast, d) > std::fmod(entry->trackTime, d));
    } else {
        complete = animationTime >= end && entry->animationLast < end;
    }
    auto inRange = [&](const Event* e) { return e->time >= start && e->time <= end; };
    // Keys before the loop end come first, then the completion, then the keys after the wrap.
    for (const Event* e : fired)
        if (inRange(e) && (!wrapped || e->time > animationTime)) Queue(EventType::Event, entry, e);
    if (complete) Queue(EventType::Complete, entry);
    if (wrapped)
        for (const Event* e : fired)
            if (inRange(e) && e->time <= animationTime) Queue(EventType::Event, entry, e);
}

bool AnimationState::Apply(Skeleton& skeleton) {
    bool applied = false;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i];
        if (!e || e->delay > 0) continue;
        applied = true;
        const bool base = i == 0;
        float alpha = e->alpha;
        if (e->mixingFrom) alpha *= ApplyMixingFrom(e, skeleton, base);
        const float time = e->GetAnimationTime();
        std::vector<const Event*> events;
        ApplyEntry(e, skeleton, alpha, base, e->mixingFrom, false, 0, &events);
        QueueEvents(e, time, events, false);
        e->animationLast = time;
        e->trackLast = e->trackTime;
    }
    Drain();
    return applied;
}

} // namespace rig
