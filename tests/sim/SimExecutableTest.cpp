// qylbus-sim as a program: it prints a pty path that opens and ends cleanly on SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Reads the first line the child prints, waiting on the pipe at most timeoutMs.
std::string FirstLine(int fd, int timeoutMs) {
  std::string line;
  char c = 0;
  pollfd readable{fd, POLLIN, 0};
  while (poll(&readable, 1, timeoutMs) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

TEST(QylbusSim, PrintsAPathThatOpensAndStopsOnSigterm) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    const std::string profile = std::string(QYL_SOURCE_DIR) + "/sim/profiles/default.profile";
    execl(QYL_BIN_DIR "/qylbus-sim", "qylbus-sim", "--profile", profile.c_str(), "--paced", nullptr);
    _exit(127);
  }
  close(out[1]);
  const std::string path = FirstLine(out[0], 10000);
  close(out[0]);

  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) close(fd);

  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(QylbusSim, RefusesABadProfile) {
  const std::string command = QYL_BIN_DIR "/qylbus-sim --profile /nonexistent.profile 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
