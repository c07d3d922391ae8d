/*
 * Starts the command-line tool as a child process and either waits for its end or kills it at a
 * chosen moment. The pid from start_cli must be handed to run_cli's own wait or to kill_once,
 * since these reap the child. Both streams of the child are appended to one output file, so
 * repeated runs on the same path add up.
 */
#include "tests/hardening/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace hardening {

namespace fs = std::filesystem;

fs::path cli_binary() {
  const fs::path binary = fs::path(PARVIX_BINARY_DIR) / "app" / "parvix-cli";
  return fs::exists(binary) ? binary : fs::path();
}

pid_t start_cli(const std::vector<std::string>& args, const fs::path& output) {
  const std::string binary = cli_binary().string();
  std::vector<char*> argv{const_cast<char*>(binary.c_str())};
  // The array only borrows the strings' memory, so binary and args must outlive the spawn call.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order added: stdout must be open on the file before stderr is made a
  // copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool kill_once(pid_t pid, const std::function<bool()>& reached) {
  using namespace std::chrono_literals;
  const auto give_up = std::chrono::steady_clock::now() + 120s;
  while (std::chrono::steady_clock::now() < give_up) {
    ::kill(pid, SIGSTOP);
    int status = 0;
    // WUNTRACED makes the wait return for a stop as well as an end. An ended child is reaped here,
    // so its pid must not be signalled again.
    if (waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status)) return false;  // ended
    if (reached()) {
      ::kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    ::kill(pid, SIGCONT);
    std::this_thread::sleep_for(1ms);
  }
  ::kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return false;
}

int run_cli(const std::vector<std::string>& args, const fs::path& output) {
  const pid_t pid = start_cli(args, output);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // Death by a signal has no exit status and gives -1, like a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace hardening
