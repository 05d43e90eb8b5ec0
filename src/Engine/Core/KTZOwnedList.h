// KTZOwnedList.h
// An ordered list that owns its members (one unique_ptr each) and hands out plain pointers: what
// game objects keep their components and children in, and the scene its spaces. Reading it looks
// like a vector of pointers (index, iterate, front, back); changing it goes through Add, Take and
// Clear, so a member is never owned twice nor lost.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace KTZ {

template <class T>
class OwnedList {
    using Storage = std::vector<std::unique_ptr<T>>;

public:
    OwnedList() = default;
    OwnedList(const OwnedList&) = delete;
    OwnedList& operator=(const OwnedList&) = delete;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        const_iterator() = default;
        explicit const_iterator(typename Storage::const_iterator at) : at_(at) {}
        T* operator*() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator& operator+=(difference_type n) {
            at_ += n;
            return *this;
        }
        const_iterator operator+(difference_type n) const { return const_iterator(at_ + n); }
        difference_type operator-(const const_iterator& other) const { return at_ - other.at_; }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        typename Storage::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = T*;

    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* operator[](size_t i) const { return items_[i].get(); }
    T* front() const { return items_.front().get(); }
    T* back() const { return items_.back().get(); }
    std::vector<T*> Members() const { return std::vector<T*>(begin(), end()); }
    // A copy of the member pointers, for code that walks a snapshot while the list changes.
    operator std::vector<T*>() const { return Members(); }

    // Appends and takes ownership.
    T* Add(std::unique_ptr<T> member) {
        items_.push_back(std::move(member));
        return items_.back().get();
    }
    // Gives up the member (null when it is not in the list). Searched from the end: the member
    // taken is most often the one just added.
    std::unique_ptr<T> Take(const T* member) {
        for (size_t i = items_.size(); i-- > 0;)
            if (items_[i].get() == member) return TakeAt(i);
        return nullptr;
    }
    std::unique_ptr<T> TakeAt(size_t i) {
        std::unique_ptr<T> taken = std::move(items_[i]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return taken;
    }
    // Deletes the members, first to last; the list is empty before the first is deleted.
    void Clear() {
        Storage doomed;
        doomed.swap(items_);
        for (std::unique_ptr<T>& member : doomed) member.reset();
    }
    void swap(OwnedList& other) { items_.swap(other.items_); }

    template <class Sequence>
    bool operator==(const Sequence& other) const {
        return std::equal(begin(), end(), std::begin(other), std::end(other));
    }

private:
    Storage items_;
};

} // namespace KTZ
