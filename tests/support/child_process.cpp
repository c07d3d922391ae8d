/*
 * Forks, runs the body in the child and turns the wait status into one number. The wrapper for
 * private mounts maps the body's bool and gtest's failure flag onto that number, then reads it
 * back as skip, pass or failure. The two mount helpers change the caller's namespace, so they
 * belong inside such a body.
 */
#include "tests/support/child_process.h"

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>

namespace testing_support {

int run_in_child(const std::function<int()>& body, bool private_mounts) {
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (private_mounts) {
      if (unshare(CLONE_NEWNS) != 0) _exit(kNoPrivateMounts);
      if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(kNoPrivateMounts);
    }
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "the child stopped at an exception: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "the child stopped at an exception\n");
    }
    // Never back into the test runner: the parent goes on with the tests.
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child killed by SIGKILL (9) gives 137, as a shell would report it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void run_with_private_mounts(const std::function<bool()>& body, std::string_view skip_note) {
  const int result = run_in_child(
      [&]() -> int {
        if (!body()) return kNoPrivateMounts;
        // Checks that fail in the child are recorded in its own copy of gtest's memory; only the
        // exit status reaches the parent.
        return ::testing::Test::HasFailure() ? 1 : 0;
      },
      true);
  if (result == kNoPrivateMounts) {
    std::string reason =
        "this machine refuses a private mount namespace or a mount (needs root with CAP_SYS_ADMIN)";
    if (!skip_note.empty()) reason.append("; ").append(skip_note);
    GTEST_SKIP() << reason;
  }
  EXPECT_EQ(result, 0) << "the child process reported failures above";
}

bool mount_tmpfs(const char* folder, const char* size_option) {
  return mount("tmpfs", folder, "tmpfs", 0, size_option) == 0;
}

bool mount_read_only(const char* folder) {
  // Two steps, because the first bind ignores a read-only flag; only the remount of the bind
  // applies it.
  return mount(folder, folder, nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace testing_support
