#include "platform/process_group.h"

#include "platform/errors.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <poll.h>
#include <time.h>

extern char** environ;

namespace platform {

namespace {

// The signals a terminal or a session sends to a whole group of processes:
// the guard outlives them to do its work; the program gets them as usual.
constexpr int kGroupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};

// How long a program asked to end with SIGTERM gets before SIGKILL.
constexpr int kTermGraceMs = 1000;

void close_all_but(int keep) {
  // close_range where the system has it, one close per descriptor elsewhere.
  if (keep > 0) {
    if (::syscall(SYS_close_range, 0u, static_cast<unsigned>(keep - 1), 0u) != 0)
      for (int fd = 0; fd < keep; ++fd) ::close(fd);
  }
  if (::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), UINT_MAX, 0u) != 0)
    for (int fd = keep + 1; fd < 65536; ++fd) ::close(fd);
}

// The guard, in the forked child: async-signal-safe calls only, since the
// process it was forked from may have other threads.
[[noreturn]] void run_guard(int lifeline) {
  ::setpgid(0, 0);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  for (const int signal_number : kGroupSignals) ::sigaction(signal_number, &ignore, nullptr);
  close_all_but(lifeline);
  char byte;
  // Nothing is ever written: the read ends when the last write end closes,
  // that is when the process that started the group has ended.
  while (::read(lifeline, &byte, 1) < 0 && errno == EINTR) {
  }
  ::kill(0, SIGKILL);  // the whole group, this guard with it
  _exit(0);
}

int decode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void reap(pid_t pid, int* status = nullptr) {
  int ignored = 0;
  while (::waitpid(pid, status ? status : &ignored, 0) < 0 && errno == EINTR) {
  }
}

// Waits at most MS for the process behind PIDFD to end (a plain wait of MS
// where there is no pidfd).
void wait_for_exit(int pidfd, int ms) {
  if (pidfd >= 0) {
    pollfd watch{pidfd, POLLIN, 0};
    ::poll(&watch, 1, ms);
    return;
  }
  const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

}  // namespace

GroupedProcess::GroupedProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) throw Error(err::kFileNotFound);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw Error::from_errno(errno);
  const pid_t guard = ::fork();
  if (guard < 0) {
    const int e = errno;
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    throw Error::from_errno(e);
  }
  if (guard == 0) run_guard(pipe_ends[0]);
  ::close(pipe_ends[0]);
  ::setpgid(guard, guard);  // the group exists before the program joins it
  guard_ = guard;
  lifeline_ = pipe_ends[1];

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (const int signal_number : kGroupSignals) sigaddset(&defaults, signal_number);
  sigemptyset(&none);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, guard);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  pid_t program = 0;
  const int rc = ::posix_spawnp(&program, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    ::kill(-guard_, SIGKILL);
    reap(guard_);
    ::close(lifeline_);
    throw Error::from_errno(rc);
  }
  program_ = program;
  program_fd_ = static_cast<int>(::syscall(SYS_pidfd_open, program_, 0));
}

GroupedProcess::~GroupedProcess() {
  end_group();
}

std::optional<int> GroupedProcess::wait_for_end(std::chrono::milliseconds limit) {
  if (done_) return status_;
  int status = 0;
  pid_t ended = ::waitpid(program_, &status, WNOHANG);
  if (ended == 0) {
    wait_for_exit(program_fd_, static_cast<int>(limit.count()));
    ended = ::waitpid(program_, &status, WNOHANG);
  }
  if (ended == 0) return std::nullopt;
  status_ = ended < 0 ? -1 : decode(status);
  program_ = -1;
  // The group's leader (the guard) still lives, so the group id cannot have
  // gone to another process: whatever the program left running ends here.
  reap_all();
  return status_;
}

void GroupedProcess::end_group() {
  if (done_) return;
  if (program_ > 0) {
    ::kill(-guard_, SIGTERM);
    int status = 0;
    if (::waitpid(program_, &status, WNOHANG) == 0) {
      wait_for_exit(program_fd_, kTermGraceMs);
      if (::waitpid(program_, &status, WNOHANG) == 0) {
        ::kill(-guard_, SIGKILL);
        reap(program_, &status);
      }
    }
    status_ = decode(status);
    program_ = -1;
  }
  reap_all();
}

void GroupedProcess::reap_all() {
  ::kill(-guard_, SIGKILL);
  if (program_ > 0) reap(program_);
  reap(guard_);
  if (program_fd_ >= 0) ::close(program_fd_);
  ::close(lifeline_);
  program_fd_ = lifeline_ = -1;
  done_ = true;
}

}  // namespace platform
