#pragma once
// The terminal the tool talks through: questions are read from the input;
// every box, prompt and the progress line go to the output (standard error).
// Every line the tool writes there begins with "parvix-cli: ", as a Linux
// tool's do, so a cron mail or a script's log tells who wrote it.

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
  // True when the output is a terminal that understands control sequences
  // (the carriage return and erase of the progress line, the bell): its
  // TERM is set and is not "dumb".
  bool output_takes_control_sequences() const { return output_takes_control_sequences_; }

  // Writes TEXT as it stands, flushed.
  void write(std::string_view text);
  // Writes each line of TEXT behind "parvix-cli: ", each ending in a line
  // feed, flushed. Every line the tool says goes through here.
  void write_line(std::string_view text);
  // Writes PROMPT behind "parvix-cli: " and reads one line (without its line
  // end); nullopt at the end of the input.
  std::optional<std::string> ask(std::string_view prompt);

 private:
  std::FILE* input_;
  std::FILE* output_;
  bool input_is_terminal_;
  bool output_is_terminal_;
  bool output_takes_control_sequences_;
};

// Each line of TEXT behind "parvix-cli: ", each ending in a line feed (an
// empty TEXT is one line).
std::string tool_lines(std::string_view text);

// A rate in bytes per second as people read it: ISO prefixes (1 kB = 1000
// bytes), one decimal ("12.3 MB/s"); whole bytes below 1 kB ("512 B/s").
std::string human_rate(double bytes_per_second);

// The progress bar on a terminal: one line on standard error that shows the
// split file being written or read, its percentage and the bytes moved per
// second ("12.3 MB/s"). Draws nothing unless standard error is a terminal
// that takes control sequences.
class ProgressLine {
 public:
  explicit ProgressLine(Terminal& terminal);

  // After each paint of the bar: STATUS is the status label ("Writing
  // file:  2 of  3"), FRACTION the share of the current split file. A
  // fraction of 0 is the end sequence emptying the bar: the line goes.
  void show(const std::string& status, float fraction);
  // Removes the line, so that a box or a question starts on a clean line.
  void clear();
  // False unless standard error takes control sequences: show() then does
  // nothing.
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
