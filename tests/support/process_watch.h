#pragma once
// Waiting for real events of other processes, bounded: a process's end (a
// pidfd turns readable) and a line a process writes into a fifo.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A handle on a running process, taken while it runs, so its end is seen
// even after its pid has been reaped by someone else.
class ProcessWatch {
 public:
  explicit ProcessWatch(pid_t pid);
  ~ProcessWatch();
  ProcessWatch(const ProcessWatch&) = delete;
  ProcessWatch& operator=(const ProcessWatch&) = delete;

  bool valid() const { return fd_ >= 0; }
  // True once the process has ended, waiting at most LIMIT for it.
  bool ended_within(std::chrono::milliseconds limit) const;

 private:
  pid_t pid_;
  int fd_ = -1;
  bool gone_before_watched_ = false;
};

// Makes a fifo at PATH.
void make_fifo(const std::filesystem::path& path);

// The whitespace-separated numbers of the first line a process writes into
// the fifo at PATH; nullopt when nothing comes within LIMIT.
std::optional<std::vector<pid_t>> pids_from_fifo(const std::filesystem::path& path,
                                                 std::chrono::milliseconds limit);

// A limit for waits on events that take milliseconds on an idle machine.
inline constexpr std::chrono::milliseconds kEventLimit{20000};

// An archiver that never ends by itself: a shell that starts a long sleep
// and writes both pids into a fifo in FOLDER. At the first turn the window
// gets, catch_at_turn() takes a watch on both and sets STOP, as the window
// does when the user asks to stop the run.
class StoppableArchiver {
 public:
  explicit StoppableArchiver(const std::filesystem::path& folder);

  // The archive command template ("#" for the archive's name).
  const std::string& command() const { return command_; }
  void catch_at_turn(bool& stop);

  std::unique_ptr<ProcessWatch> shell, sleeper;  // set at the first turn

 private:
  std::filesystem::path fifo_;
  std::string command_;
};

}  // namespace testing_support
