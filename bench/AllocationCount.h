// AllocationCount.h
// Heap allocations made by this thread, counted by the benchmark program's own operator new.
#pragma once

#include <cstdint>

namespace KTZBench {

// Allocations so far (operator new, every form).
uint64_t AllocationCount();

} // namespace KTZBench
