#pragma once
// The progress bar of a terminal: one line on standard error that shows the
// split file being written or read, its percentage and the bytes moved per
// second. Draws nothing when standard error is not a terminal.

#include "app/cli/terminal.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

class ProgressLine {
 public:
  explicit ProgressLine(Terminal& terminal);

  // After each paint of the bar: STATUS is the status label ("Writing
  // file:  2 of  3"), FRACTION the share of the current split file. A
  // fraction of 0 is the end sequence emptying the bar: the line goes.
  void show(const std::string& status, float fraction);
  // Removes the line, so that a box or a question starts on a clean line.
  void clear();
  // False when standard error is not a terminal: show() then does nothing.
  bool enabled() const { return enabled_; }

 private:
  using Clock = std::chrono::steady_clock;

  void draw(const std::string& status, int percent);
  std::int64_t bytes_moved(float fraction) const;

  Terminal& terminal_;
  bool enabled_;
  bool drawn_ = false;
  bool timing_ = false;
  std::string piece_status_;
  // Bytes of the current split file, estimated from its first paint, which
  // comes after one whole block; 0 while unknown.
  double piece_length_ = 0;
  std::int64_t moved_before_piece_ = 0;
  std::int64_t bytes_at_start_ = 0;
  float last_fraction_ = 0;
  int last_percent_ = -1;
  Clock::time_point started_;
  Clock::time_point last_draw_;
};

}  // namespace cli
