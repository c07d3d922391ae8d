#pragma once
// The diagnostic log: one text line per entry, CR LF, 8-bit code page, on
// channel 9. Each line is flushed at once, so it reaches the file even when
// the program is killed.

#include <string>
#include <string_view>

namespace ui {

inline constexpr int kLogChannel = 9;

class DiagnosticLog {
 public:
  // Opens (creates or empties) the log file at DOS_PATH. Throws platform::Error.
  void open(const std::string& dos_path);
  bool is_open() const;
  // Writes one line. Throws platform::Error when the write fails.
  void write_line(std::string_view text);
  void close();
};

}  // namespace ui
