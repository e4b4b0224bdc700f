// Counts the program's heap allocations while counting is on, through a replaced global
// operator new. Compile count_allocations.cpp into the one program that counts (it replaces
// operator new for the whole program), then:
//   1. const long n = TestSupport::AllocationsDuring([&] { door.Pass(); });
//   2. TestSupport::CountAllocations(true); ...; CountAllocations(false);
//      total += TestSupport::TakeAllocations();
#pragma once

#include <utility>

namespace TestSupport {

void CountAllocations(bool on);
// The allocations counted since the last take; the count starts again from 0.
long TakeAllocations();

// Heap allocations made while `fn` runs.
template <class Fn>
long AllocationsDuring(Fn&& fn) {
  TakeAllocations();
  CountAllocations(true);
  std::forward<Fn>(fn)();
  CountAllocations(false);
  return TakeAllocations();
}

}  // namespace TestSupport
