// KTZSlotList.h
// The member list of a system: members in the order they joined, joining and leaving in constant
// time. A member that leaves becomes a hole that passes skip; once the holes outnumber the members
// and no pass is running, they are squeezed out and every member is told its new slot. Each member
// keeps its own slot (the system's `placed` function writes it), so leaving needs no search.
//
// Passes walk slots by index (At, Extent) inside a Pass scope: members that join during the pass are
// appended and reached by a pass that re-reads Extent; members that leave only leave holes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace KTZ {

template <class T>
class SlotList {
public:
    using Slot = uint32_t;
    static constexpr Slot kNoSlot = 0xFFFFFFFFu;
    // Tells a member its slot after the holes have been squeezed out.
    using Placed = void (*)(T* member, Slot slot);
    // Called for every member before the first Placed, for members listed more than once.
    using Forget = void (*)(T* member);

    explicit SlotList(Placed placed, Forget forget = nullptr) : placed_(placed), forget_(forget) {}
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;

    Slot Append(T* member) {
        slots_.push_back(member);
        ++count_;
        return static_cast<Slot>(slots_.size() - 1);
    }
    // Whether `slot` holds `member` (a slot kept by a member may be stale after the system was
    // emptied or replaced).
    bool Holds(Slot slot, const T* member) const { return slot < slots_.size() && slots_[slot] == member; }
    // Leaves a hole; nothing when the slot does not hold `member`.
    bool Erase(Slot slot, const T* member) {
        if (!Holds(slot, member)) return false;
        slots_[slot] = nullptr;
        --count_;
        Tidy();
        return true;
    }

    // Slots for a pass by index; At gives null for a hole.
    size_t Extent() const { return slots_.size(); }
    T* At(size_t slot) const { return slots_[slot]; }

    // Holes stay put while a Pass lives (passes may nest).
    class Pass {
    public:
        explicit Pass(SlotList& list) : list_(list) { ++list_.passes_; }
        ~Pass() {
            --list_.passes_;
            list_.Tidy();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        SlotList& list_;
    };

    // Members only, in order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        const_iterator() = default;
        const_iterator(const std::vector<T*>* slots, size_t at) : slots_(slots), at_(at) { Skip(); }
        reference operator*() const { return (*slots_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        void Skip() {
            while (slots_ && at_ < slots_->size() && !(*slots_)[at_]) ++at_;
        }
        const std::vector<T*>* slots_ = nullptr;
        size_t at_ = 0;
    };
    using iterator = const_iterator;
    using value_type = T*;

    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    T* front() const { return *begin(); }
    std::vector<T*> Members() const { return std::vector<T*>(begin(), end()); }
    // A copy of the member pointers, for code that walks a snapshot while the list changes.
    operator std::vector<T*>() const { return Members(); }

    // Same members in the same order as any other sequence of pointers.
    template <class Sequence>
    bool operator==(const Sequence& other) const {
        auto it = begin();
        for (const auto& m : other) {
            if (it == end() || *it != m) return false;
            ++it;
        }
        return it == end();
    }

    // Forgets every member (their kept slots become stale, which Holds tells).
    void Clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    void Tidy() {
        const size_t holes = slots_.size() - count_;
        if (passes_ > 0 || holes < 32 || holes < count_) return;
        if (forget_)
            for (T* member : slots_)
                if (member) forget_(member);
        size_t kept = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            T* member = slots_[i];
            if (!member) continue;
            slots_[kept] = member;
            placed_(member, static_cast<Slot>(kept));
            ++kept;
        }
        slots_.resize(kept);
    }

    std::vector<T*> slots_;
    size_t count_ = 0;
    int passes_ = 0;
    Placed placed_;
    Forget forget_;
};

} // namespace KTZ
