#include "sim/SimPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "sim/SimLinePump.h"
#include "sim/SimPtySpeed.h"

namespace qyl::sim {
namespace {

using Clock = std::chrono::steady_clock;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

SimPty::SimPty(SimEngine& engine, Options options) : engine_(engine), options_(options) {
  if (openpty(&masterFd_, &slaveFd_, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  termios settings{};
  tcgetattr(slaveFd_, &settings);
  cfmakeraw(&settings);
  cfsetspeed(&settings, B9600);
  tcsetattr(slaveFd_, TCSANOW, &settings);
  fcntl(masterFd_, F_SETFL, fcntl(masterFd_, F_GETFL) | O_NONBLOCK);
  fcntl(masterFd_, F_SETFD, FD_CLOEXEC);
  fcntl(slaveFd_, F_SETFD, FD_CLOEXEC);
  char* name = ptsname(masterFd_);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!name || wakeFd_ < 0) {
    CloseIfOpen(masterFd_);
    CloseIfOpen(slaveFd_);
    CloseIfOpen(wakeFd_);
    throw std::runtime_error("pty setup failed");
  }
  slavePath_ = name;
  engine_.SetOutputNotifier([this] { Wake(); });
  thread_ = std::thread(&SimPty::Serve, this);
}

SimPty::~SimPty() { Stop(); }

void SimPty::Stop() {
  if (thread_.joinable()) {
    engine_.SetOutputNotifier(nullptr);
    stopping_ = true;
    Wake();
    thread_.join();
  }
  CloseIfOpen(masterFd_);
  CloseIfOpen(slaveFd_);
  CloseIfOpen(wakeFd_);
}

void SimPty::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

// Moves bytes between the pty and the engine until stopped. Paced, every byte takes its line
// time in each direction and moves on at its end; otherwise bytes move as soon as they are
// there. Bytes the reader does not take (its queue is full, nobody reads) are lost, as on a real
// line, and so are bytes the program wrote at a speed other than the line's: no device hears them.
// Each pass first reads everything the program wrote, so that an answer that came while this
// thread was not scheduled is heard before the devices judge their time-outs.
void SimPty::Serve() {
  SimLinePump pump(engine_, options_.paced);
  while (!stopping_) {
    const auto now = Clock::now();
    while (pump.TakesInput()) {
      uint8_t buffer[4096];
      const ssize_t got = read(masterFd_, buffer, sizeof buffer);
      if (got <= 0) break;
      pump.Heard(buffer, static_cast<size_t>(got), PeerLineSpeed(masterFd_), now);
    }
    const Bytes out = pump.Pass(now);
    if (!out.empty()) {
      [[maybe_unused]] const ssize_t written = write(masterFd_, out.data(), out.size());
    }

    const auto wait = std::max<Clock::duration>(pump.WakeAt(now) - now, Clock::duration::zero());
    const auto waitNs = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
    const short input = pump.TakesInput() ? POLLIN : 0;
    pollfd fds[2] = {{masterFd_, input, 0}, {wakeFd_, POLLIN, 0}};
    if (ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) break;
    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;  // the pty is gone
  }
}

AnswerDecoder ReadAnswer(int fd, std::optional<uint8_t> key, std::chrono::milliseconds timeout) {
  AnswerDecoder decoder(key);
  const auto deadline = Clock::now() + timeout;
  while (decoder.status() == AnswerDecoder::Status::kNeedMore) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd readable{fd, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) break;
    uint8_t byte;
    if (read(fd, &byte, 1) != 1) break;
    decoder.Push(byte);
  }
  return decoder;
}

}  // namespace qyl::sim
