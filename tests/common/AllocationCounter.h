// AllocationCounter.h
// Counts the heap allocations made through operator new on this thread while one lives, so a
// test can show that a per-frame path allocates nothing once warmed up.
#pragma once

#include <cstddef>

namespace KTZTest {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t Count() const;

private:
    size_t start_;
    bool previous_;
};

} // namespace KTZTest
