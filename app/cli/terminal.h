#pragma once
// The terminal the tool talks through: questions are read from the input,
// every box, prompt and the progress line go to the output (standard error).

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

}  // namespace cli
