#pragma once
// A program started in a process group of its own, watched so that it never
// outlives this process: a small guard process, forked first and leading the
// group, holds the read end of a pipe whose write end only this process
// holds. When this process ends in any way (even killed), the pipe closes and
// the guard ends the whole group, itself included.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class GroupedProcess {
 public:
  // Starts ARGV (found on the search path) in the current folder with this
  // process's environment. Throws Error (53 when the program is not found)
  // when it cannot be started; no process is left behind then.
  explicit GroupedProcess(const std::vector<std::string>& argv);
  // Ends the group when the program has not been waited for to its end.
  ~GroupedProcess();
  GroupedProcess(const GroupedProcess&) = delete;
  GroupedProcess& operator=(const GroupedProcess&) = delete;

  // Waits at most LIMIT for the program to end. Once it has ended, whatever
  // it left running in its group is ended too and its exit status is
  // returned (128 + signal when a signal ended it); nullopt while it runs.
  std::optional<int> wait_for_end(std::chrono::milliseconds limit);

  // Ends the whole group: SIGTERM, a short wait for the program, then
  // SIGKILL for whatever is left. Nothing of the group runs afterwards.
  void end_group();

  pid_t program_pid() const { return program_; }
  pid_t group_id() const { return guard_; }

 private:
  void reap_all();

  pid_t guard_ = -1;     // leads the group; its pid is the group id
  pid_t program_ = -1;   // the program started
  int program_fd_ = -1;  // pidfd of the program, -1 where the system has none
  int lifeline_ = -1;    // write end of the guard's pipe
  std::optional<int> status_;
  bool done_ = false;
};

}  // namespace platform
