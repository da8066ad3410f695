/*
 * Moves bytes over a Linux tty through one descriptor that stays non-blocking, so waiting happens
 * in poll and not in read or write. Open comes first, then the raw setup, and later speed changes
 * rewrite only the speed fields of the settings the driver reports. Fd is the only state: -1 means
 * closed, in which case reads return 0 and writes and breaks return false.
 */
#include "bus/src/SerialLine.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "bus/src/BusClock.h"

namespace qyl::bus {
namespace {

// A write that moves nothing for this long counts as stalled.
constexpr int kWriteStallMs = 2000;

int64_t MonotonicMs() { return static_cast<int64_t>(SteadyNowMs()); }

// Standard speeds keep their classic code so that old drivers are happy; others use BOTHER.
tcflag_t StandardSpeedCode(uint32_t baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return BOTHER;
  }
}

void PutSpeed(termios2& settings, uint32_t baud) {
  // Clearing the input speed field as well leaves it at B0, which makes the input follow the
  // output speed. A rate without a code, such as 131000, goes in as BOTHER, and the driver then
  // takes the number from c_ospeed.
  settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
  settings.c_cflag |= StandardSpeedCode(baud);
  settings.c_ispeed = baud;
  settings.c_ospeed = baud;
}

bool RetryOnSignal(int result) { return result < 0 && errno == EINTR; }

}  // namespace

bool TSerialLine::Open(const std::string& path) {
  Close();
  int fd;
  do {
    // O_NONBLOCK keeps the open from waiting for a carrier and lets Read and Write bound their
    // waits with poll.
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (RetryOnSignal(fd));
  if (fd < 0) return false;
  // The descriptor is stored only once both locks are held, so a port in use elsewhere leaves this
  // object closed.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return false;
  }
  Fd = fd;
  return true;
}

void TSerialLine::Close() {
  if (Fd < 0) return;
  ::ioctl(Fd, TIOCNXCL);  // the flag belongs to the tty: another open descriptor would keep it
  ::close(Fd);  // also drops the flock
  Fd = -1;
}

bool TSerialLine::ConfigureRaw8N1(uint32_t baud) {
  termios2 settings{};
  if (::ioctl(Fd, TCGETS2, &settings) != 0) return false;
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                        IXANY | INPCK);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  // With both at zero a read returns at once with what is there; the timing is left to Read.
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  PutSpeed(settings, baud);
  return ::ioctl(Fd, TCSETS2, &settings) == 0;
}

bool TSerialLine::SetSpeed(uint32_t baud) {
  termios2 settings{};
  if (::ioctl(Fd, TCGETS2, &settings) != 0) return false;
  if (settings.c_ospeed == baud && settings.c_ispeed == baud) return true;
  PutSpeed(settings, baud);
  return ::ioctl(Fd, TCSETS2, &settings) == 0;
}

uint32_t TSerialLine::QueryMaxBaud() const {
  serial_struct info{};
  if (::ioctl(Fd, TIOCGSERIAL, &info) == 0 && info.baud_base > 0) {
    return static_cast<uint32_t>(info.baud_base);
  }
  return kDefaultMaxBaud;
}

bool TSerialLine::Write(const uint8_t* data, size_t n) {
  if (Fd < 0) return false;
  size_t done = 0;
  while (done < n) {
    const ssize_t written = ::write(Fd, data + done, n - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    // A full output buffer, a signal or a zero count leads to the poll below. Its time limit
    // starts anew on each pass, so it bounds a pause and not the whole write.
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd waiter{Fd, POLLOUT, 0};
    const int ready = ::poll(&waiter, 1, kWriteStallMs);
    if (ready == 0 || (ready < 0 && errno != EINTR)) return false;
  }
  return true;
}

size_t TSerialLine::Read(uint8_t* buffer, size_t n, int32_t totalMs, uint32_t gapMs) {
  if (Fd < 0) return 0;
  // A total of zero or less still polls once, which collects bytes that have already arrived.
  const int64_t deadline = MonotonicMs() + std::max<int32_t>(totalMs, 0);
  size_t got = 0;
  while (got < n) {
    int64_t wait = std::max<int64_t>(deadline - MonotonicMs(), 0);
    // The gap counts only after the first byte, and 0 turns it off. With a total of 500 and a gap
    // of 100, a first byte at 300 ms allows silence until 400; a byte at 450 leaves just 50.
    if (got > 0 && gapMs > 0) wait = std::min<int64_t>(wait, gapMs);
    pollfd waiter{Fd, POLLIN, 0};
    const int ready = ::poll(&waiter, 1, static_cast<int>(wait));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(waiter.revents & POLLIN)) break;  // time is up, or hang-up without data
    const ssize_t count = ::read(Fd, buffer + got, n - got);
    if (count < 0 && (errno == EAGAIN || errno == EINTR) && MonotonicMs() < deadline) continue;
    if (count <= 0) break;
    got += static_cast<size_t>(count);
  }
  return got;
}

void TSerialLine::DiscardInput() {
  if (Fd >= 0) ::ioctl(Fd, TCFLSH, TCIFLUSH);
}

void TSerialLine::DiscardOutput() {
  if (Fd >= 0) ::ioctl(Fd, TCFLSH, TCOFLUSH);
}

bool TSerialLine::SetBreak(bool on) {
  // The break lasts until a call with false, so the caller times its length.
  return Fd >= 0 && ::ioctl(Fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}

}  // namespace qyl::bus
