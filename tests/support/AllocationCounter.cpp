/*
 * Routes the global operator new and delete through malloc and free, adding each block's usable
 * size to a shared count and taking it off again on release. Allocations also raise a shared peak,
 * which PeakAllocationDuring sets to the current count before the work and compares with it
 * afterwards.
 */
#include "tests/support/AllocationCounter.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> largestAllowed{std::numeric_limits<size_t>::max()};

void* Allocate(size_t size) {
  if (size > largestAllowed.load()) throw std::bad_alloc();
  // A zero-byte new must still return a non-null pointer, but malloc(0) may return null, which the
  // next check would take for exhaustion.
  void* block = std::malloc(std::max<size_t>(size, 1));
  if (!block) throw std::bad_alloc();
  const size_t now = held += malloc_usable_size(block);
  size_t highest = peak.load();
  // A failed exchange reloads highest, so the loop ends once this total is stored or another
  // thread has stored one at least as high.
  while (now > highest && !peak.compare_exchange_weak(highest, now)) {
  }
  return block;
}

void Release(void* block) noexcept {
  if (!block) return;
  held -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }

namespace qyltest {

size_t PeakAllocationDuring(const std::function<void()>& work) {
  const size_t before = held.load();
  peak = before;
  work();
  return peak.load() - before;
}

AllocationLimit::AllocationLimit(size_t largest) { largestAllowed = largest; }
AllocationLimit::~AllocationLimit() { largestAllowed = std::numeric_limits<size_t>::max(); }

}  // namespace qyltest
