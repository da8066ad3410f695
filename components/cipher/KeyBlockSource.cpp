#include "cipher/KeyBlockSource.h"

#include <sys/random.h>

#include <cerrno>

namespace {

class TSystemKeyBlockSource final : public TKeyBlockSource {
 public:
  bool Fill(qyl::cipher::TKeyBlock& block) override {
    // Requests of up to 256 bytes are answered whole once the pool is ready; a signal may still
    // interrupt the wait for it, so retry a few times.
    static_assert(sizeof(block) <= 256);
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const ssize_t got = getrandom(block.data(), block.size(), 0);
      if (got == static_cast<ssize_t>(block.size())) return true;
      if (got >= 0 || errno != EINTR) return false;
    }
    return false;
  }
};

}  // namespace

TKeyBlockSource& SystemKeyBlockSource() {
  static TSystemKeyBlockSource source;
  return source;
}
