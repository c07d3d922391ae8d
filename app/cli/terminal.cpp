#include "app/cli/terminal.h"

#include <unistd.h>

#include <stdio.h>
#include <stdlib.h>

namespace cli {

Terminal::Terminal(std::FILE* input, std::FILE* output)
    : input_(input),
      output_(output),
      input_is_terminal_(isatty(fileno(input)) == 1),
      output_is_terminal_(isatty(fileno(output)) == 1) {}

void Terminal::write(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
}

void Terminal::write_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fputc('\n', output_);
  std::fflush(output_);
}

std::optional<std::string> Terminal::ask(std::string_view prompt) {
  write(prompt);
  char* buffer = nullptr;
  std::size_t capacity = 0;
  const ssize_t length = getline(&buffer, &capacity, input_);
  std::optional<std::string> line;
  if (length >= 0) {
    line.emplace(buffer, static_cast<std::size_t>(length));
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
  }
  free(buffer);
  return line;
}

}  // namespace cli
