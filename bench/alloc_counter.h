#pragma once
// Counts heap allocations made through the global operator new, so that a
// benchmark can report allocations per frame.
#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
