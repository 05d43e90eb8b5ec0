/*
 * Plays animations on numbered tracks and poses a skeleton from them, cross-fading when one entry
 * replaces another. A caller alternates Update, which advances track times, fades and queued
 * switches, with Apply, which samples the timelines; Update decides switches and track ends from
 * the times the previous Apply recorded. An entry being faded out hangs below its successor
 * through mixingFrom and mixingTo, while upcoming entries hang off next. entries_ owns the
 * entries, so the links and track slots are plain pointers. Notifications collect in a queue, and
 * Drain delivers them and frees an entry once its Dispose has gone out.
 */
#include "Animation/Runtime/RigAnimationState.h"

#include "Animation/Runtime/RigSkeleton.h"

#include <algorithm>
#include <cmath>

namespace rig {

// ------------------------------------------------------------------------ AnimationStateData

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float seconds) {
    mixes_[{from, to}] = seconds;
}

// Returns false and leaves the table as it was when there is no skeleton data or either name is
// not found.
bool AnimationStateData::SetMix(std::string_view fromName, std::string_view toName, float seconds) {
    if (!skeletonData_) return false;
    const Animation* from = skeletonData_->FindAnimation(fromName);
    const Animation* to = skeletonData_->FindAnimation(toName);
    if (!from || !to) return false;
    SetMix(from, to, seconds);
    return true;
}

// A stored 0 counts as set, so it wins over defaultMix_ for that pair.
float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

// -------------------------------------------------------------------------------- TrackEntry

float TrackEntry::GetAnimationTime() const {
    // With a range of 1 to 3 and a trackTime of 5, a looping entry gives 1 + fmod(5, 2) = 2, while
    // one that does not loop stops at 3. A looping entry at an exact multiple of its length shows
    // the start, not the end.
    if (loop) {
        float d = animationEnd - animationStart;
        // A range of zero length has one pose to show, and fmod by 0 would give NaN.
        if (d == 0) return animationStart;
        return animationStart + std::fmod(trackTime, d);
    }
    return std::min(trackTime + animationStart, animationEnd);
}

// Track time at which the current pass ends; AddAnimation builds automatic delays on it. For a 2 s
// range and a trackTime of 5, looping gives 2 * (1 + 2) = 6. Without looping the result is 5,
// because the end has already gone by.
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

// Also null for a track that exists but is empty at the moment.
TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || (size_t)track >= tracks_.size()) return nullptr;
    return tracks_[track];
}

// `last` is the entry the new one will follow, and it serves just to look up the fade length;
// without it the fade is 0 s. The animation must not be null, which the callers check. The
// returned pointer stays valid while entries_ grows, since the vector holds unique_ptrs.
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

// Start and End change which entries share properties, so the timeline roles are marked stale here
// and worked out again at the next Apply.
void AnimationState::Queue(EventType type, TrackEntry* entry, const Event* event) {
    if (type == EventType::Start || type == EventType::End) animationsChanged_ = true;
    queue_.push_back({type, entry, event});
}

// End goes out at most once per entry, and not for one that was still waiting in a queue; such an
// entry gets just its Dispose.
void AnimationState::QueueEnd(TrackEntry* entry) {
    if (!entry->started || entry->ended) return;
    entry->ended = true;
    Queue(EventType::End, entry);
}

void AnimationState::QueueDispose(TrackEntry* entry) { Queue(EventType::Dispose, entry); }

// Drops what is queued after `entry`, not `entry` itself. The links are cut first because Drain
// will free these entries.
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

// The loop reads the queue size again on each pass, so notifications queued by a callback go out
// in the same run, after those already waiting. The queue is emptied once the loop is done, which
// keeps queueHead_ valid throughout.
void AnimationState::Drain() {
    if (draining_) return; // a listener called back into the state: the outer loop delivers
    draining_ = true;
    while (queueHead_ < queue_.size()) {
        const Notification n = queue_[queueHead_++]; // a copy: callbacks may queue more
        if (n.entry->listener) n.entry->listener->Callback(this, n.type, n.entry, n.event);
        if (listener_) listener_->Callback(this, n.type, n.entry, n.event);
        // The entry is freed after both listeners have seen Dispose, so it can still be read in
        // those callbacks; pointers kept beyond them dangle.
        if (n.type == EventType::Dispose) {
            auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& p) { return p.get() == n.entry; });
            if (it != entries_.end()) entries_.erase(it);
        }
    }
    queue_.clear();
    queueHead_ = 0;
    draining_ = false;
}

// Makes `entry` the shown one and hangs the old one below it for the fade. The track slot must
// exist already. This queues notifications without delivering them, so callers drain once their
// own changes are complete.
void AnimationState::SetCurrent(int track, TrackEntry* entry, bool interrupt) {
    TrackEntry* from = tracks_[track];
    tracks_[track] = entry;
    entry->previous = nullptr;
    if (from) {
        if (interrupt && from->started) Queue(EventType::Interrupt, from);
        entry->mixingFrom = from;
        from->mixingTo = entry;
        // For example, cutting off a fade 0.1 s into its 0.4 s multiplies interruptAlpha by 0.25,
        // and ApplyMixingFrom then weights the outgoing entry with that factor.
        entry->mixTime = 0;
        // A fade cut short keeps the share it had reached, so the old pose does not jump back in.
        if (from->mixingFrom && from->mixDuration > 0)
            entry->interruptAlpha *= std::min(1.0f, from->mixTime / from->mixDuration);
        // The cleared array no longer matches the timeline count, which is how ApplyMixingFrom
        // recognises a first frame.
        from->timelinesRotation.clear(); // a rotation fade in starts over when mixing out
    }
    entry->started = true;
    Queue(EventType::Start, entry);
}

// Replaces what the track shows and discards its queue. The return is null for a null animation or
// a negative track; otherwise the track list grows as needed.
TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    if (!animation || track < 0) return nullptr;
    if ((size_t)track >= tracks_.size()) tracks_.resize(track + 1, nullptr);
    bool interrupt = true;
    TrackEntry* current = tracks_[track];
    if (current) {
        if (current->nextTrackLast == -1) {
            // Never shown: replace it outright, and mix from whatever it was mixing from.
            TrackEntry* under = current->mixingFrom;
            // With the older entry back in the slot, the fade length is looked up from it and
            // SetCurrent takes it as the outgoing one.
            tracks_[track] = under;
            if (under) under->mixingTo = nullptr;
            current->mixingFrom = nullptr;
            Queue(EventType::Interrupt, current);
            QueueEnd(current);
            DisposeQueue(current);
            QueueDispose(current);
            current = under;
            // The older entry got its Interrupt when `current` replaced it, so it must not get a
            // second one.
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

// An unknown name returns null and leaves the track untouched.
TrackEntry* AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* a = data_ && data_->GetSkeletonData() ? data_->GetSkeletonData()->FindAnimation(name) : nullptr;
    return a ? SetAnimation(track, a, loop) : nullptr;
}

// Appends to the end of the track's queue. A positive delay counts in the previous entry's track
// time from that entry's start; zero or less counts back from the end of its current pass.
TrackEntry* AnimationState::AddAnimation(int track, const Animation* animation, bool loop, float delay) {
    if (!animation || track < 0) return nullptr;
    if ((size_t)track >= tracks_.size()) tracks_.resize(track + 1, nullptr);
    TrackEntry* last = tracks_[track];
    if (last)
        while (last->next) last = last->next;
    TrackEntry* entry = NewEntry(track, animation, loop, last);
    // With nothing to follow, the entry becomes current at once; Apply skips it and Update counts
    // the delay down until it is used up.
    if (!last) {
        SetCurrent(track, entry, true);
        entry->delay = std::max(0.0f, delay);
        Drain();
        return entry;
    }
    // With a previous entry of 2 s that does not loop, a fade of 0.3 s and a delay of 0, the delay
    // becomes 2 - 0.3 = 1.7, so at normal speed the fade ends just as the old animation does.
    last->next = entry;
    entry->previous = last;
    // Not clamped: a negative result starts the entry as soon as the previous one is shown.
    if (delay <= 0) delay += last->GetTrackComplete() - entry->mixDuration;
    entry->delay = delay;
    return entry;
}

// Stops the track without a fade, ending the outgoing entries too. No skeleton is touched, so the
// last applied pose remains.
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
    // The slot is emptied before Drain, so listeners already find the track without an entry.
    tracks_[track] = nullptr;
    QueueDispose(e);
    Drain();
}

void AnimationState::ClearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack((int)i);
    tracks_.clear();
}

// Advances the outgoing entries below `to`, oldest first. True when the whole chain has faded.
bool AnimationState::UpdateMixingFrom(TrackEntry* to, float delta) {
    TrackEntry* from = to->mixingFrom;
    if (!from) return true;
    const bool finished = UpdateMixingFrom(from, delta);
    // What the last Apply showed becomes the start of the range in which the next Apply looks for
    // events.
    from->animationLast = from->nextAnimationLast;
    from->trackLast = from->nextTrackLast;
    // mixTime > 0: the outgoing entry has been applied at least once during the fade.
    if (to->mixTime > 0 && to->mixTime >= to->mixDuration) {
        // An entry still holding some of its timelines (total alpha above 0) stays until they are
        // let go; a 0 s fade is one frame long whatever it holds.
        if (from->totalAlpha == 0 || to->mixDuration == 0) {
            // Takes `from` out of the middle of the chain: whatever it was fading from now hangs
            // directly below `to`. interruptAlpha moves along, so that older entry keeps the
            // weight it had.
            to->mixingFrom = from->mixingFrom;
            if (from->mixingFrom) from->mixingFrom->mixingTo = to;
            to->interruptAlpha = from->interruptAlpha;
            from->mixingFrom = nullptr;
            from->mixingTo = nullptr;
            QueueEnd(from);
            QueueDispose(from);
        }
        // Can be true although `from` was kept for its held timelines; once the newest fade has
        // finished too, Update ends such leftovers together.
        return finished;
    }
    // The outgoing animation goes on playing during its fade. mixTime ignores the entries' own
    // time scales, so a fade keeps its length however fast they play.
    from->trackTime += delta * from->timeScale;
    to->mixTime += delta;
    return false;
}

void AnimationState::Update(float delta) {
    delta *= timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i];
        if (!e) continue;
        e->animationLast = e->nextAnimationLast;
        e->trackLast = e->nextTrackLast;
        float d = delta * e->timeScale;
        if (e->delay > 0) {
            e->delay -= d;
            if (e->delay > 0) continue;
            // The part of the step beyond the delay is not lost: a delay of 0.1 and a step of 0.25
            // leave 0.15 to advance by.
            d = -e->delay;
            e->delay = 0;
        }
        if (TrackEntry* next = e->next) {
            // The switch tests the time shown by the last apply, so the old entry is seen up to its end.
            const float over = e->trackLast - next->delay; // in e's track seconds
            if (over >= 0) {
                next->delay = 0;
                // The overshoot is turned back into seconds before the new entry's scale applies.
                // If the old entry runs at scale 2 and is 0.5 past the delay, that is 0.25 s; a
                // step of 0.1 makes it 0.35 s. A scale of 0 would divide by zero, so then nothing
                // is added.
                next->trackTime += (e->timeScale == 0 ? 0 : over / e->timeScale + delta) * next->timeScale;
                e->trackTime += d;
                e->next = nullptr;
                next->previous = nullptr;
                SetCurrent((int)i, next, true);
                // The `continue` below skips UpdateMixingFrom, so the fades in the chain get this
                // step's time here.
                for (TrackEntry* m = next; m->mixingFrom; m = m->mixingFrom) m->mixTime += delta;
                continue;
            }
        } else if (e->trackLast >= e->trackEnd && !e->mixingFrom) {
            // The test uses trackLast so that Apply has run at the track's end, with weight 0,
            // before the entry goes.
            tracks_[i] = nullptr;
            QueueEnd(e);
            QueueDispose(e);
            continue;
        }
        if (e->mixingFrom && UpdateMixingFrom(e, delta)) {
            // Every outgoing entry has faded: they all end together.
            TrackEntry* from = e->mixingFrom;
            e->mixingFrom = nullptr;
            if (from) from->mixingTo = nullptr;
            while (from) {
                TrackEntry* older = from->mixingFrom;
                from->mixingFrom = from->mixingTo = nullptr;
                QueueEnd(from);
                QueueDispose(from);
                from = older;
            }
        }
        e->trackTime += d;
    }
    // Delivered after the loop, because a listener may set animations and resize tracks_.
    Drain();
}

// ----------------------------------------------------------------------- Timeline roles

namespace {
// How a timeline of an entry mixes, worked out whenever an entry starts or ends.
enum TimelineMode : uint8_t {
    kSubsequent,     // its properties are keyed by an older entry too: it layers on them
    kFirst,          // it is the first to key them: from the setup pose
    kHoldSubsequent, // the newer entry (holding the previous) keys them as well: held at full weight
    kHoldFirst,      // the newer entry keys them: held at full weight, from the setup pose
    kHoldMix         // held, fading with a later entry that does not key them
};
} // namespace

// Goes through the tracks from the lowest up, and through each fade chain from oldest to newest.
// The order matters: ComputeHold gives a timeline its role by what earlier entries have put into
// propertyIds_.
void AnimationState::AnimationsChanged() {
    animationsChanged_ = false;
    propertyIds_.clear();
    for (TrackEntry* e : tracks_) {
        if (!e) continue;
        while (e->mixingFrom) e = e->mixingFrom;
        do {
            // An outgoing entry that adds keeps its roles and marks nothing as seen.
            if (!e->mixingTo || e->mixBlend != MixBlend::Add) ComputeHold(e);
            e = e->mixingTo;
        } while (e);
    }
}

void AnimationState::ComputeHold(TrackEntry* entry) {
    const TrackEntry* to = entry->mixingTo;
    const auto& timelines = entry->animation->GetTimelines();
    const size_t n = timelines.size();
    entry->timelineMode.assign(n, kFirst);
    entry->timelineHoldMix.assign(n, nullptr);
    // Inserts the whole list even after finding a new id, and tells whether at least one was new.
    auto addAll = [&](const std::vector<PropertyId>& ids) {
        bool added = false;
        for (PropertyId id : ids) added |= propertyIds_.insert(id).second;
        return added;
    };
    auto keys = [](const TrackEntry* e, const std::vector<PropertyId>& ids) {
        for (PropertyId id : ids)
            if (e->animation->HasProperty(id)) return true;
        return false;
    };
    if (to && to->holdPrevious) {
        for (size_t i = 0; i < n; ++i)
            entry->timelineMode[i] = addAll(timelines[i]->GetPropertyIds()) ? kHoldFirst : kHoldSubsequent;
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const Timeline& tl = *timelines[i];
        const auto& ids = tl.GetPropertyIds();
        if (!addAll(ids)) {
            entry->timelineMode[i] = kSubsequent;
        } else if (!to || tl.GetKind() == TimelineKind::Attachment || tl.GetKind() == TimelineKind::DrawOrder ||
                   tl.GetKind() == TimelineKind::Event || !keys(to, ids)) {
            entry->timelineMode[i] = kFirst;
        } else {
            // Holding prevents a dip where both animations key the same value. With setup 0, both
            // keyed at 10 and the fade halfway, a fading old entry gives 5 and the new one lifts
            // that to 7.5; held at full weight, the result stays 10.
            entry->timelineMode[i] = kHoldFirst;
            // Held until the first newer entry that does not key it fades in.
            for (TrackEntry* next = to->mixingTo; next; next = next->mixingTo) {
                if (keys(next, ids)) continue;
                // If A and B key a bone and C does not, A's timeline is let go as C fades in.
                // Without a fade on C there is no duration to divide by, so the role stays
                // kHoldFirst.
                if (next->mixDuration > 0) {
                    entry->timelineMode[i] = kHoldMix;
                    entry->timelineHoldMix[i] = next;
                }
                break;
            }
        }
    }
}

// ----------------------------------------------------------------------------------- Apply

void AnimationState::ApplyAttachmentTimeline(const AttachmentTimeline& timeline, Skeleton& skeleton, float time,
                                             MixBlend blend, bool attachments) {
    Slot& slot = *skeleton.GetSlots()[timeline.GetSlotIndex()];
    if (!slot.GetBone().active) return;
    const std::optional<std::string>* name = timeline.NameAt(time);
    bool set = true;
    const std::string* key = nullptr;
    if (!name) {
        // Before the first key, the setup attachment is shown under Setup and First; other blends
        // leave the slot as lower tracks set it.
        set = blend == MixBlend::Setup || blend == MixBlend::First;
        if (!slot.GetData().attachmentName.empty()) key = &slot.GetData().attachmentName;
    } else if (*name) {
        key = &**name;
    }
    if (set) {
        slot.SetAttachment(key ? skeleton.GetAttachment(slot.GetData().index, *key) : nullptr);
        // The +2 mark means keyed by a shown entry, and it outranks the +1 mark that sends the
        // slot back to setup.
        if (attachments) slot.attachmentState = unkeyedState_ + 2;
    }
    // Not keyed by a shown entry (yet): back to the setup attachment after all tracks, unless
    // a later timeline keys it.
    if (slot.attachmentState <= unkeyedState_) slot.attachmentState = unkeyedState_ + 1;
}

// rotation[0] holds the total angle of the fade and rotation[1] the last difference; both carry
// over between frames. At full weight the timeline applies directly and neither is needed.
void AnimationState::ApplyRotateTimeline(const BoneTimeline& timeline, Skeleton& skeleton, float time, float alpha,
                                         MixBlend blend, float* rotation, bool firstFrame) {
    if (firstFrame) rotation[0] = 0;
    if (alpha == 1) {
        timeline.Apply(skeleton, 0, time, nullptr, 1, blend, MixDirection::In);
        return;
    }
    Bone& bone = *skeleton.GetBones()[timeline.GetBoneIndex()];
    if (!bone.active) return;
    const float setup = bone.GetData().rotation;
    float r1, r2;
    if (time < timeline.GetFrameTime(0)) {
        switch (blend) {
            case MixBlend::Setup: bone.rotation = setup; return;
            case MixBlend::First:
                r1 = bone.rotation;
                r2 = setup;
                break;
            default: return;
        }
    } else {
        r1 = blend == MixBlend::Setup ? setup : bone.rotation;
        r2 = setup + timeline.Sample(0, time);
    }
    // The fade keeps the direction of its first frame, and notices when the goal crosses the start.
    const double diff = WrapTurn((double)r2 - r1);
    float total;
    if (diff == 0) {
        total = rotation[0];
    } else {
        float lastTotal, lastDiff;
        if (firstFrame) {
            lastTotal = 0;
            lastDiff = (float)diff;
        } else {
            lastTotal = rotation[0];
            lastDiff = rotation[1];
        }
        auto sign = [](float v) { return v > 0 ? 1.0f : v < 0 ? -1.0f : 0.0f; };
        const bool current = diff > 0;
        bool dir = lastTotal >= 0;
        // A sign change with a small last difference means the goal crossed the start. With a
        // large one it merely passed the far side: after 170, a difference of -175 becomes 185, so
        // the bone keeps turning the same way.
        if (sign(lastDiff) != sign((float)diff) && std::fabs(lastDiff) <= 90) {
            // Counts the finished turn: a total of 355 with a last difference of -5 and a new one
            // of 3 becomes 363 rather than 3.
            if (std::fabs(lastTotal) > 180) lastTotal += 360 * sign(lastTotal);
            dir = current;
        }
        total = (float)diff + lastTotal - std::fmod(lastTotal, 360.0f);
        if (dir != current) total += 360 * sign(lastTotal);
        rotation[0] = total;
    }
    rotation[1] = (float)diff;
    bone.rotation = r1 + total * alpha;
}

// Applies the outgoing chain below `to`, oldest first, and returns the share `to` has reached, by
// which Apply scales its weight.
float AnimationState::ApplyMixingFrom(TrackEntry* to, Skeleton& skeleton, MixBlend blend) {
    TrackEntry* from = to->mixingFrom;
    if (from->mixingFrom) ApplyMixingFrom(from, skeleton, blend);
    float m;
    if (to->mixDuration == 0) {
        m = 1;
        if (blend == MixBlend::First) blend = MixBlend::Setup;
    } else {
        m = std::min(1.0f, to->mixTime / to->mixDuration);
        if (blend != MixBlend::First) blend = from->mixBlend;
    }
    const bool attachments = m < from->mixAttachmentThreshold, drawOrder = m < from->mixDrawOrderThreshold;
    const auto& timelines = from->animation->GetTimelines();
    const size_t n = timelines.size();
    // A quarter of the way through a fade, with both factors at 1, alphaMix is 0.75 while held
    // timelines stay at 1.
    const float alphaHold = from->alpha * to->interruptAlpha, alphaMix = alphaHold * (1 - m);
    const float last = from->animationLast, time = from->GetAnimationTime();
    scratchEvents_.clear();
    std::vector<const Event*>* events = m < from->eventThreshold ? &scratchEvents_ : nullptr;

    if (blend == MixBlend::Add) {
        for (auto& tl : timelines) tl->Apply(skeleton, last, time, events, alphaMix, blend, MixDirection::Out);
    } else {
        const bool firstFrame = !from->shortestRotation && from->timelinesRotation.size() != n * 2;
        if (firstFrame) from->timelinesRotation.resize(n * 2);
        // Summed anew on each apply; UpdateMixingFrom releases the entry early when the sum is 0.
        from->totalAlpha = 0;
        for (size_t i = 0; i < n; ++i) {
            const Timeline& tl = *timelines[i];
            MixDirection direction = MixDirection::Out;
            MixBlend timelineBlend;
            float alpha;
            // Roles missing (an adding entry on track 0 keeps none): treat the timeline as fresh.
            const uint8_t mode = i < from->timelineMode.size() ? from->timelineMode[i] : (uint8_t)kFirst;
            const TrackEntry* holdMix = i < from->timelineHoldMix.size() ? from->timelineHoldMix[i] : nullptr;
            // kHoldMix without an entry to fade against counts as kHoldFirst, so holdMix is not
            // null in the default case.
            switch (holdMix || mode != kHoldMix ? mode : (uint8_t)kHoldFirst) {
                case kSubsequent:
                    if (!drawOrder && tl.GetKind() == TimelineKind::DrawOrder) continue;
                    timelineBlend = blend;
                    alpha = alphaMix;
                    break;
                case kFirst:
                    timelineBlend = MixBlend::Setup;
                    alpha = alphaMix;
                    break;
                case kHoldSubsequent:
                    timelineBlend = blend;
                    alpha = alphaHold;
                    break;
                case kHoldFirst:
                    timelineBlend = MixBlend::Setup;
                    alpha = alphaHold;
                    break;
                default:
                    timelineBlend = MixBlend::Setup;
                    alpha = alphaHold * std::max(0.0f, 1 - holdMix->mixTime / holdMix->mixDuration);
                    break;
            }
            from->totalAlpha += alpha;
            if (tl.GetKind() == TimelineKind::Rotate && !from->shortestRotation) {
                ApplyRotateTimeline(static_cast<const BoneTimeline&>(tl), skeleton, time, alpha, timelineBlend,
                                    &from->timelinesRotation[i * 2], firstFrame);
            } else if (tl.GetKind() == TimelineKind::Attachment) {
                ApplyAttachmentTimeline(static_cast<const AttachmentTimeline&>(tl), skeleton, time, timelineBlend,
                                        attachments);
            } else {
                if (drawOrder && tl.GetKind() == TimelineKind::DrawOrder && timelineBlend == MixBlend::Setup)
                    direction = MixDirection::In;
                tl.Apply(skeleton, last, time, events, alpha, timelineBlend, direction);
            }
        }
    }
    // Events and completion of an entry cut off by a 0 s fade are not reported.
    if (to->mixDuration > 0) QueueEvents(from, time, scratchEvents_);
    scratchEvents_.clear();
    from->nextAnimationLast = time;
    from->nextTrackLast = from->trackTime;
    return m;
}

void AnimationState::QueueEvents(TrackEntry* entry, float animationTime, const std::vector<const Event*>& fired) {
    const float start = entry->animationStart, end = entry->animationEnd, d = end - start;
    // Playback wrapped when the time shown before lies past the current one.
    const bool wrapped = entry->animationLast >= 0 && entry->animationLast > animationTime;
    bool complete;
    if (entry->loop) {
        // With a 2 s loop, going from 3.9 to 4.1 compares 1.9 with 0.1 and reports a completion. A
        // loop of zero length completes on each apply.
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

// Returns whether at least one track had an entry past its delay.
bool AnimationState::Apply(Skeleton& skeleton) {
    if (animationsChanged_) AnimationsChanged();
    bool applied = false;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry* e = tracks_[i];
        if (!e || e->delay > 0) continue;
        applied = true;
        // Track 0 has no track below it to layer on, so it uses First whatever the entry's
        // mixBlend says.
        const MixBlend blend = i == 0 ? MixBlend::First : e->mixBlend;
        float mix = e->alpha;
        if (e->mixingFrom)
            mix *= ApplyMixingFrom(e, skeleton, blend);
        else if (e->trackTime >= e->trackEnd && !e->next)
            mix = 0; // the last apply before the entry goes lets its keys go
        const float last = e->animationLast, time = e->GetAnimationTime();
        scratchEvents_.clear();
        const auto& timelines = e->animation->GetTimelines();
        const size_t n = timelines.size();
        if ((i == 0 && mix == 1) || blend == MixBlend::Add) {
            for (auto& tl : timelines) {
                if (tl->GetKind() == TimelineKind::Attachment)
                    ApplyAttachmentTimeline(static_cast<const AttachmentTimeline&>(*tl), skeleton, time, blend, true);
                else
                    tl->Apply(skeleton, last, time, &scratchEvents_, mix, blend, MixDirection::In);
            }
        } else {
            const bool firstFrame = !e->shortestRotation && e->timelinesRotation.size() != n * 2;
            if (firstFrame) e->timelinesRotation.resize(n * 2);
            for (size_t t = 0; t < n; ++t) {
                const Timeline& tl = *timelines[t];
                const bool layered = t < e->timelineMode.size() && e->timelineMode[t] == kSubsequent;
                // Starting from the setup pose keeps a partly weighted value from building on its
                // own result of the frame before.
                const MixBlend timelineBlend = layered ? blend : MixBlend::Setup;
                if (tl.GetKind() == TimelineKind::Rotate && !e->shortestRotation)
                    ApplyRotateTimeline(static_cast<const BoneTimeline&>(tl), skeleton, time, mix, timelineBlend,
                                        &e->timelinesRotation[t * 2], firstFrame);
                else if (tl.GetKind() == TimelineKind::Attachment)
                    ApplyAttachmentTimeline(static_cast<const AttachmentTimeline&>(tl), skeleton, time, blend, true);
                else
                    tl.Apply(skeleton, last, time, &scratchEvents_, mix, timelineBlend, MixDirection::In);
            }
        }
        QueueEvents(e, time, scratchEvents_);
        scratchEvents_.clear();
        e->nextAnimationLast = time;
        e->nextTrackLast = e->trackTime;
    }

    // Slots that an outgoing entry keyed past its threshold, and no shown entry keyed, go back
    // to their setup attachment.
    const int setupState = unkeyedState_ + 1;
    for (auto& slot : skeleton.GetSlots()) {
        if (slot->attachmentState != setupState) continue;
        const std::string& name = slot->GetData().attachmentName;
        slot->SetAttachment(name.empty() ? nullptr : skeleton.GetAttachment(slot->GetData().index, name));
    }
    // Makes both marks of this pass count as unkeyed in the next without touching the slots: from
    // 4, the marks are 5 and 6, and the new threshold is 6.
    unkeyedState_ += 2;
    Drain();
    return applied;
}

} // namespace rig
