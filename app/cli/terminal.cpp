/*
 * Carries the tool's conversation with the user: prefixed lines, questions answered by one line of
 * input, and a progress line that redraws itself in place. ProgressLine writes through Terminal
 * and works only when the output accepts control sequences. It is given just a status and a
 * fraction, so it estimates byte counts from the block size to show a rate. Because the progress
 * line has no line feed, clear() must run before other text is written.
 */
#include "app/cli/terminal.h"

#include "engine/run/operation.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdio.h>
#include <stdlib.h>

namespace cli {
namespace {

// Within a split file the progress line is redrawn at most this often; a new
// split file and a finished one are always drawn.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

constexpr std::string_view kLinePrefix = "parvix-cli: ";

bool term_takes_control_sequences() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace

std::string tool_lines(std::string_view text) {
  std::string lines;
  // A line feed at the very end of the text yields one more line holding just the prefix: "a\n"
  // gives two lines, "a" one.
  for (;;) {
    const auto end = text.find('\n');
    lines += kLinePrefix;
    lines += text.substr(0, end);
    lines += '\n';
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string human_rate(double bytes_per_second) {
  // Written as a negated comparison so that NaN also lands here; NaN and negative rates then print
  // as "0 B/s". Rounding down keeps 999.9 from showing as 1000 B/s.
  if (!(bytes_per_second >= 1000)) {
    const double whole = bytes_per_second > 0 ? std::floor(bytes_per_second) : 0;
    return std::to_string(static_cast<long long>(whole)) + " B/s";
  }
  static constexpr const char* kUnits[] = {"kB/s", "MB/s", "GB/s", "TB/s", "PB/s", "EB/s"};
  std::size_t unit = 0;
  double value = bytes_per_second / 1000;
  // 999.96 kB/s would round to "1000.0 kB/s": that is 1.0 MB/s.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

// The last initializer reads output_is_terminal_, so that member must stay declared ahead of
// output_takes_control_sequences_.
Terminal::Terminal(std::FILE* input, std::FILE* output)
    : input_(input),
      output_(output),
      input_is_terminal_(isatty(fileno(input)) == 1),
      output_is_terminal_(isatty(fileno(output)) == 1),
      output_takes_control_sequences_(output_is_terminal_ && term_takes_control_sequences()) {}

void Terminal::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
}

void Terminal::write_line(std::string_view text) {
  write(tool_lines(text));
}

std::optional<std::string> Terminal::ask(std::string_view prompt) {
  write(std::string(kLinePrefix) + std::string(prompt));
  char* buffer = nullptr;
  std::size_t capacity = 0;
  // getline allocates the buffer, which has to be freed even when it fails. A last line without a
  // line feed still counts as a reply; an empty line gives an empty string, not nullopt.
  const ssize_t length = getline(&buffer, &capacity, input_);
  std::optional<std::string> line;
  if (length >= 0) {
    line.emplace(buffer, static_cast<std::size_t>(length));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  }
  free(buffer);
  return line;
}

ProgressLine::ProgressLine(Terminal& terminal)
    : terminal_(terminal), enabled_(terminal.output_takes_control_sequences()) {}

std::int64_t ProgressLine::bytes_moved(float fraction) const {
  return moved_before_piece_ + static_cast<std::int64_t>(std::llround(fraction * piece_length_));
}

void ProgressLine::show(const std::string& status, float fraction) {
  if (!enabled_) return;
  // Leaves last_fraction_ alone, so the bytes of the piece just ended are still added when the
  // next one starts.
  if (fraction <= 0) {
    clear();
    return;
  }
  const auto now = Clock::now();
  const bool new_piece = status != piece_status_ || fraction < last_fraction_;
  if (new_piece) {
    // Must come before piece_length_ and last_fraction_ change, since it closes the previous piece
    // with its own values.
    moved_before_piece_ = bytes_moved(last_fraction_);
    piece_status_ = status;
    // The first paint follows one block, so a fraction of 0.25 means a piece of four blocks. A
    // piece already full at its first paint has an unknown length and adds nothing to the rate.
    piece_length_ = fraction < 1 ? engine::kBlockSize / static_cast<double>(fraction) : 0;
    last_percent_ = -1;
  }
  last_fraction_ = fraction;
  if (!timing_) {
    // The rate counts from the first paint on: what came before it took no
    // measured time.
    timing_ = true;
    started_ = now;
    bytes_at_start_ = bytes_moved(fraction);
  }
  // The bar's own rounding, so the line and the window agree.
  const int percent = static_cast<int>(std::floor(100.0 * fraction + 0.5));
  // last_percent_ is the percentage last drawn, so a change held back by the interval still counts
  // as one at the next paint.
  const bool changed = percent != last_percent_;
  const bool due = fraction >= 1 || now - last_draw_ >= kRedrawInterval;
  if (!new_piece && !(changed && due)) return;
  last_percent_ = percent;
  last_draw_ = now;
  draw(status, percent);
}

void ProgressLine::draw(const std::string& status, int percent) {
  const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
  // Returns to the first column and erases to the end of the line, so a shorter text leaves no
  // remains of a longer one.
  std::string line =
      "\r\x1b[K" + std::string(kLinePrefix) + status + "  " + std::to_string(percent) + "%";
  // An average since the first paint, not a momentary speed. The first draw has moved nothing
  // since then and shows no rate.
  const auto bytes = bytes_moved(last_fraction_) - bytes_at_start_;
  if (seconds > 0 && bytes > 0) line += "  " + human_rate(static_cast<double>(bytes) / seconds);
  terminal_.write(line);
  drawn_ = true;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  terminal_.write("\r\x1b[K");
  drawn_ = false;
}

}  // namespace cli
