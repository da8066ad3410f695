// Processor time of the calling thread, for benchmarks that measure the work itself rather than
// the wall clock.
#pragma once

#include <ctime>

inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}
