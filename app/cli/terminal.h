#pragma once
// The terminal the tool talks through: questions are read from the input;
// every box, prompt and the progress line go to the output (standard error).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class Terminal {
 public:
  Terminal(std::FILE* input, std::FILE* output);

  bool input_is_terminal() const { return input_is_terminal_; }
  bool output_is_terminal() const { return output_is_terminal_; }

  // Writes TEXT as it stands, flushed.
  void write(std::string_view text);
  // Writes TEXT and a line feed, flushed.
  void write_line(std::string_view text);
  // Writes PROMPT and reads one line (without its line end); nullopt at the
  // end of the input.
  std::optional<std::string> ask(std::string_view prompt);

 private:
  std::FILE* input_;
  std::FILE* output_;
  bool input_is_terminal_;
  bool output_is_terminal_;
};

// The progress bar on a terminal: one line on standard error that shows the
// split file being written or read, its percentage and the bytes moved per
// second. Draws nothing when standard error is not a terminal.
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
