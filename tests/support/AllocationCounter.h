// A test program that links this replaces operator new and delete with counting ones, so that a
// test can assert how much memory a piece of code holds at most, or let it run out of memory.
// Only what goes through operator new is counted (Qt's containers use malloc directly).
#pragma once

#include <cstddef>
#include <functional>

namespace qyltest {

// The most bytes held at once while work ran, above what was held when it started.
size_t PeakAllocationDuring(const std::function<void()>& work);

// While one exists, every request for more than `largest` bytes fails with std::bad_alloc.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t largest);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace qyltest
