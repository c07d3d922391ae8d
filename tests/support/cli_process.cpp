#include "tests/support/cli_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sstream>

namespace testing_support {
namespace {

const char* const kBinary = PARVIX_BINARY_DIR "/app/parvix-cli";

// The argument vector of the tool with ARGS, for exec; it points into ARGS.
std::vector<char*> argv_of(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(kBinary)};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Runs in the child after fork: never returns.
[[noreturn]] void exec_cli(const std::vector<std::string>& args,
                           const std::filesystem::path& working_folder) {
  if (chdir(working_folder.c_str()) != 0) _exit(126);
  execv(kBinary, argv_of(args).data());
  _exit(127);
}

// The exit status of PID once it ends; -1 when it did not exit normally or
// could not be waited for.
int exit_status_of(pid_t pid) {
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

// Appends what FD has to INTO; false at its end.
bool drain(int fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// Starts the tool with ARGS in this process's working folder: standard
// input is /dev/null, standard output and error are appended to OUTPUT.
// Traced, it stops at its exec until the tracer lets it go on. Its pid, or -1.
enum class Traced { kNo, kYes };
pid_t start_with_output_to(const std::vector<std::string>& args,
                           const std::filesystem::path& output, Traced traced) {
  const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const auto argv = argv_of(args);
  const pid_t pid = null_in < 0 || out < 0 ? -1 : fork();
  if (pid == 0) {
    dup2(null_in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (traced == Traced::kYes && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execv(kBinary, argv.data());
    _exit(127);
  }
  if (null_in >= 0) close(null_in);
  if (out >= 0) close(out);
  return pid;
}

}  // namespace

std::filesystem::path cli_binary() {
  return std::filesystem::exists(kBinary) ? std::filesystem::path(kBinary)
                                          : std::filesystem::path();
}

CliRun run_cli(const std::vector<std::string>& args, const std::filesystem::path& working_folder,
               const std::string& input) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) std::abort();
  // The input goes into the pipe before the tool starts: it is small enough
  // to fit, and the read end is still open here, so a tool that ends without
  // reading it cannot turn the write into a SIGPIPE for the test.
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    exec_cli(args, working_folder);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  close(in[1]);

  CliRun run;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_fds = 2;
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      if (!drain(fds[i].fd, *sinks[i])) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  run.status = exit_status_of(pid);
  return run;
}

TerminalRun run_cli_on_terminal(const std::vector<std::string>& args,
                                const std::filesystem::path& working_folder,
                                const std::string& typed) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) std::abort();
  if (pid == 0) exec_cli(args, working_folder);
  // The terminal keeps typed lines until the tool reads them.
  if (!typed.empty() && write(terminal, typed.data(), typed.size()) < 0) std::abort();
  TerminalRun run;
  // Reading the terminal fails (EIO) once the tool has ended.
  while (drain(terminal, run.screen)) {
  }
  close(terminal);
  run.status = exit_status_of(pid);
  return run;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

pid_t start_cli(const std::vector<std::string>& args, const std::filesystem::path& output) {
  return start_with_output_to(args, output, Traced::kNo);
}

int run_cli_to_file(const std::vector<std::string>& args, const std::filesystem::path& output) {
  const pid_t pid = start_cli(args, output);
  return pid < 0 ? -1 : exit_status_of(pid);
}

namespace {

// The tool started traced, stopped at its exec, with its system-call stops
// told apart from signals sent to it; it dies with the test. -1 when it
// could not be traced.
pid_t start_traced(const std::vector<std::string>& args, const std::filesystem::path& output) {
  const pid_t pid = start_with_output_to(args, output, Traced::kYes);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // not traced
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_EXITKILL | PTRACE_O_TRACESYSGOOD);
  return pid;
}

// Lets the traced tool PID run one system call at a time until REACHED is
// true (looked at between any two calls). A signal it stopped for is passed
// on with the next step, or left in SIGNAL_TO_PASS. False when it ended
// first or could not be stepped.
bool step_until(pid_t pid, const std::function<bool()>& reached, int& signal_to_pass) {
  constexpr int kSystemCallStop = SIGTRAP | 0x80;
  while (!reached()) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal_to_pass) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return false;  // ended
    const int stop = WSTOPSIG(status);
    signal_to_pass = stop == kSystemCallStop || stop == SIGTRAP ? 0 : stop;
  }
  return true;
}

}  // namespace

bool kill_cli_when(const std::vector<std::string>& args, const std::filesystem::path& output,
                   const std::function<bool()>& reached) {
  const pid_t pid = start_traced(args, output);
  if (pid < 0) return false;
  int signal_to_pass = 0;
  step_until(pid, reached, signal_to_pass);
  ::kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) == pid && !WIFEXITED(status) && !WIFSIGNALED(status)) {
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int signal_cli_when(const std::vector<std::string>& args, const std::filesystem::path& output,
                    const std::vector<SignalStep>& steps) {
  const pid_t pid = start_traced(args, output);
  if (pid < 0) return -1;
  int signal_to_pass = 0;
  for (const auto& step : steps) {
    if (!step_until(pid, step.reached, signal_to_pass)) return -1;  // ended before the signal
    ::kill(pid, step.signal);
  }
  // Untraced from here; a signal the tool stopped for is delivered on the way.
  if (ptrace(PTRACE_DETACH, pid, nullptr, signal_to_pass) != 0) return -1;
  return exit_status_of(pid);
}

}  // namespace testing_support
