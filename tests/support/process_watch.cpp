/*
 * Waits for other processes through file descriptors and poll, so each wait has a limit. The
 * archiver helper joins both parts: its shell command writes two pids into a fifo, and the first
 * turn reads them and opens a watch on each.
 */
#include "tests/support/process_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>

namespace testing_support {

ProcessWatch::ProcessWatch(pid_t pid)
    : pid_(pid), fd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {
  // ESRCH means the process was already gone, which counts as ended; other errors leave the
  // question to kill with signal 0.
  if (fd_ < 0) gone_before_watched_ = errno == ESRCH;
}

ProcessWatch::~ProcessWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProcessWatch::ended_within(std::chrono::milliseconds limit) const {
  // Without a pidfd only what is true now can be told.
  if (fd_ < 0) return gone_before_watched_ || ::kill(pid_, 0) != 0;
  pollfd watch{fd_, POLLIN, 0};
  // Poll gives 1 when the pidfd is readable and 0 at the limit; a limit of zero just looks.
  return ::poll(&watch, 1, static_cast<int>(limit.count())) == 1;
}

void make_fifo(const std::filesystem::path& path) {
  ::mkfifo(path.c_str(), 0600);
}

std::optional<std::vector<pid_t>> pids_from_fifo(const std::filesystem::path& path,
                                                 std::chrono::milliseconds limit) {
  // Opened without waiting for a writer; poll then waits for the line.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  // One deadline for all reads, so a line arriving in pieces does not extend the wait.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watch{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watch, 1, static_cast<int>(left.count())) != 1) break;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    if (got == 0 && text.empty()) {
      // No writer yet, or one that wrote nothing: look again shortly via poll.
      pollfd again{fd, POLLIN, 0};
      ::poll(&again, 1, 10);
    }
  }
  ::close(fd);
  if (text.find('\n') == std::string::npos) return std::nullopt;
  std::istringstream line(text.substr(0, text.find('\n')));
  std::vector<pid_t> pids;
  for (pid_t pid; line >> pid;) pids.push_back(pid);
  return pids;
}

// In the command $$ is the shell and $! the sleep, in that order. The command is built from the
// fifo's path, so that member must stay declared first.
StoppableArchiver::StoppableArchiver(const std::filesystem::path& folder)
    : fifo_(folder / "pids"),
      command_("sh -c 'sleep 1000 & echo $$ $! > \"" + fifo_.string() + "\"; wait' #") {
  make_fifo(fifo_);
}

void StoppableArchiver::catch_at_turn(bool& stop) {
  // Later turns do nothing once the pids have been read.
  if (shell) return;
  const auto pids = pids_from_fifo(fifo_, kEventLimit);
  // A failed assertion returns from here with the stop flag untouched.
  ASSERT_TRUE(pids && pids->size() == 2u);
  shell = std::make_unique<ProcessWatch>((*pids)[0]);
  sleeper = std::make_unique<ProcessWatch>((*pids)[1]);
  stop = true;
}

}  // namespace testing_support
