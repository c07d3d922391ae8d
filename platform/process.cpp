/*
 * Starts programs through one spawn helper, either waiting for the exit status or leaving them to
 * run. Pids of programs left running are kept in a static list, and each later start first
 * collects those that have ended, so they do not pile up as zombies. The rest edits PATH, which
 * spawn searches.
 */
#include "platform/process.h"

#include "platform/errors.h"

#include <errno.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdlib.h>

extern char** environ;

namespace platform {

namespace {

pid_t spawn(const std::vector<std::string>& argv) {
  if (argv.empty()) throw Error(err::kFileNotFound);
  std::vector<char*> args;
  // These pointers borrow argv's strings, which outlive the spawn call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) throw Error::from_errno(rc);
  return pid;
}

std::vector<pid_t>& detached() {
  static std::vector<pid_t> pids;
  return pids;
}

// Collects the programs started without waiting that have ended since.
void reap_detached() {
  auto& pids = detached();
  // waitpid gives 0 while the program still runs; an ended or unknown pid leaves the list.
  std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

int run_and_wait(const std::vector<std::string>& argv) {
  reap_detached();
  const pid_t pid = spawn(argv);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A program ended by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void start_detached(const std::vector<std::string>& argv) {
  reap_detached();
  detached().push_back(spawn(argv));
}

void prepend_to_search_path(const std::string& folder) {
  const char* old = getenv("PATH");
  std::string path = folder;
  if (old && *old) path += ":" + std::string(old);
  setenv("PATH", path.c_str(), 1);
}

std::string executable_folder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

void put_helpers_on_search_path(const std::string& folder_from_executable) {
  const std::filesystem::path own = executable_folder();
  // The later prepend wins: with PATH "/bin", own folder "/a" and installed folder "/b", the
  // result is "/b:/a:/bin".
  prepend_to_search_path(own.string());
  std::error_code ec;
  const auto installed = std::filesystem::weakly_canonical(own / folder_from_executable, ec);
  if (!ec && std::filesystem::is_directory(installed, ec))
    prepend_to_search_path(installed.string());
}

}  // namespace platform
