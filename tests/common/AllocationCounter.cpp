/*
 * Replaces the program's global operator new and delete with versions built on malloc and free
 * that add to a per-thread tally while counting is switched on. A counter notes the tally and the
 * switch when it is made, and its count is the growth since then. Nested counters work as long as
 * they end in reverse order, on the thread that made them.
 */
#include "common/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t allocations = 0;
thread_local bool counting = false;

void* Allocate(size_t size) {
    if (counting) ++allocations;
    // malloc may answer a zero size with null, which would be taken for running out of memory.
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    if (counting) ++allocations;
    const size_t a = static_cast<size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 40 bytes at alignment 32
    // become 64.
    size = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, size ? size : a)) return p;
    throw std::bad_alloc();
}

} // namespace

// The test executable's allocation functions: malloc, counted while a counter lives.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace KTZTest {

// The old switch is saved before the body turns it on, so an inner counter's end leaves the outer
// one counting.
AllocationCounter::AllocationCounter() : start_(allocations), previous_(counting) { counting = true; }
AllocationCounter::~AllocationCounter() { counting = previous_; }
size_t AllocationCounter::Count() const { return allocations - start_; }

} // namespace KTZTest
