#pragma once
// Heap allocations made by this benchmark binary: every bench executable links
// AllocationCounter.cpp, which replaces the global operator new to count them.

#include <cstddef>

namespace kelvo::bench {

/// Allocations through the global operator new since the program started (any thread).
std::size_t Allocations();

}  // namespace kelvo::bench
