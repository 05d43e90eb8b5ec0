// KTZMemberList.h
// The graphics system's lists of registered components (cameras, renderables, lights): kept in
// registration order, with joining and leaving in constant time however long the list is.
//
// Entries live in one array in order; one that leaves becomes a hole that iteration skips, and the
// holes are squeezed out by Compact, which the owner calls where no iteration is running (a hole
// keeps every other entry where it is, so leaving during a walk over the list is safe). An entry
// that joins during a walk is appended and reached by the same walk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace KTZ {

template <class T>
class MemberList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        iterator(const MemberList* list, size_t at, bool end = false) : list_(list), at_(at), end_(end) {
            if (!end_) Skip();
        }
        T* operator*() const { return list_->slots_[at_]; }
        iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        // The end is wherever the array ends now: entries appended during the walk are visited.
        bool operator==(const iterator& other) const {
            const bool atEnd = end_ || at_ >= list_->slots_.size();
            const bool otherAtEnd = other.end_ || other.at_ >= other.list_->slots_.size();
            return atEnd || otherAtEnd ? atEnd == otherAtEnd : at_ == other.at_;
        }
        bool operator!=(const iterator& other) const { return !(*this == other); }

    private:
        void Skip() {
            while (at_ < list_->slots_.size() && !list_->slots_[at_]) ++at_;
        }
        const MemberList* list_;
        size_t at_;
        bool end_;
    };

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, slots_.size(), true); }

    // Appends `item`; an entry of it already there leaves first, so it ends up last.
    void Add(T* item) {
        if (!item) return;
        Remove(item);
        index_.emplace(item, slots_.size());
        slots_.push_back(item);
    }

    // Whether `item` was there.
    bool Remove(const T* item) {
        auto it = index_.find(item);
        if (it == index_.end()) return false;
        slots_[it->second] = nullptr;
        index_.erase(it);
        if (index_.empty()) {
            // Nothing left: the array starts again (an ongoing walk simply ends).
            slots_.clear();
            holes_ = 0;
        } else {
            ++holes_;
        }
        return true;
    }

    bool Contains(const T* item) const { return index_.count(item) != 0; }
    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    // Squeezes out the holes once they outnumber the entries (amortised constant per leave). Not
    // to be called while the list is walked.
    void Compact() {
        if (holes_ > 16 && holes_ > index_.size()) CompactNow();
    }

    // Stable sort (equal entries keep their order). Not to be called while the list is walked.
    template <class Less>
    void StableSort(Less less) {
        CompactNow();
        if (std::is_sorted(slots_.begin(), slots_.end(), less)) return;
        std::stable_sort(slots_.begin(), slots_.end(), less);
        for (size_t i = 0; i < slots_.size(); ++i) index_[slots_[i]] = i;
    }

private:
    void CompactNow() {
        if (!holes_) return;
        size_t to = 0;
        for (T* item : slots_) {
            if (!item) continue;
            index_[item] = to;
            slots_[to++] = item;
        }
        slots_.resize(to);
        holes_ = 0;
    }

    std::vector<T*> slots_;
    std::unordered_map<const T*, size_t> index_;
    size_t holes_ = 0;
};

} // namespace KTZ
