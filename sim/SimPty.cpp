#include "sim/SimPty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <stdexcept>

#include "sim/SimPtySpeed.h"

namespace qyl::sim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kInputBacklog = 4096;

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Time one byte takes on the line: a start bit, 8 data bits and a stop bit.
Clock::duration ByteTime(uint32_t baud) {
  return std::chrono::microseconds(10'000'000 / std::max<uint32_t>(baud, 1));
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
void SimPty::Serve() {
  struct Incoming {
    Clock::time_point due;
    uint8_t byte;
    uint32_t speed;  // the program's line speed when it wrote the byte; 0 when unknown
  };
  std::deque<Incoming> incoming;
  std::deque<uint8_t> outgoing;
  Clock::time_point inputFreeAt{};
  Clock::time_point outputFreeAt{};

  while (!stopping_) {
    auto now = Clock::now();
    engine_.Tick();  // first: a restart that is due may have changed the line's speed
    Bytes heard;
    Clock::time_point heardAt = now;  // when the last byte heard reached the devices
    const uint32_t lineSpeed = engine_.LineBaud();
    while (!incoming.empty() && incoming.front().due <= now) {
      const Incoming& next = incoming.front();
      heardAt = next.due;
      if (next.speed == 0 || next.speed == lineSpeed) heard.push_back(next.byte);
      incoming.pop_front();
    }
    if (!heard.empty()) engine_.Receive(heard);
    const Bytes out = engine_.TakeOutput();
    const Clock::duration byteTime = ByteTime(engine_.LineBaud());
    // Paced, a byte is written when its byte time ends, the first one of a burst too. A burst that
    // follows bytes heard starts when they reached the devices, however late this thread woke.
    if (!out.empty() && outgoing.empty()) outputFreeAt = std::max(outputFreeAt, heardAt + byteTime);
    outgoing.insert(outgoing.end(), out.begin(), out.end());

    if (!options_.paced && !outgoing.empty()) {
      const Bytes chunk(outgoing.begin(), outgoing.end());
      outgoing.clear();
      [[maybe_unused]] const ssize_t written = write(masterFd_, chunk.data(), chunk.size());
    }
    while (!outgoing.empty() && outputFreeAt <= now) {
      const uint8_t byte = outgoing.front();
      outgoing.pop_front();
      [[maybe_unused]] const ssize_t written = write(masterFd_, &byte, 1);
      outputFreeAt += byteTime;
    }

    Clock::time_point wakeAt = now + std::chrono::seconds(1);
    if (const auto due = engine_.MsUntilNextDue()) wakeAt = std::min(wakeAt, now + std::chrono::milliseconds(*due));
    if (!incoming.empty()) wakeAt = std::min(wakeAt, incoming.front().due);
    if (!outgoing.empty()) wakeAt = std::min(wakeAt, outputFreeAt);
    const auto wait = std::max<Clock::duration>(wakeAt - now, Clock::duration::zero());
    const auto waitNs = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
    // Reading stops while the devices are far behind, so a writer waits as on a real line.
    const bool takeInput = incoming.size() < kInputBacklog;
    pollfd fds[2] = {{masterFd_, static_cast<short>(takeInput ? POLLIN : 0), 0}, {wakeFd_, POLLIN, 0}};
    if (ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) break;

    if (fds[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
    }
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;  // the pty is gone
    if (fds[0].revents & POLLIN) {
      uint8_t buffer[4096];
      const ssize_t got = read(masterFd_, buffer, sizeof buffer);
      const uint32_t speed = PeerLineSpeed(masterFd_);
      now = Clock::now();
      for (ssize_t i = 0; i < got; ++i) {
        inputFreeAt = std::max(inputFreeAt, now) + (options_.paced ? byteTime : Clock::duration::zero());
        incoming.push_back({inputFreeAt, buffer[i], speed});
      }
    }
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
