#pragma once

namespace testing_support {

// Counts the heap allocations made through operator new between Start and Stop (any thread),
// to check that steady frames allocate nothing. Using these functions links the counting
// replacements of the global allocation functions into the binary.
void StartCountingAllocations();
// The allocations since the matching Start.
long StopCountingAllocations();
// Allocations counted so far in the running count (without stopping it).
long CountedAllocations();

}  // namespace testing_support
