/*
 * Sends log lines to one fixed channel of the shared channel table; the object holds no state, so
 * every DiagnosticLog acts on the same file.
 */
#include "settings/diagnostic_log.h"

#include "formats/codepage.h"
#include "platform/channels.h"
#include "platform/errors.h"

namespace ui {

void DiagnosticLog::open(const std::string& dos_path) {
  try {
    platform::channels().open(kLogChannel, dos_path, platform::Access::kNewFile);
  } catch (platform::Error& error) {
    error.name_step("Opening", dos_path);
    // Rethrows the same error object, so the caller sees the step and path just added.
    throw;
  }
}

bool DiagnosticLog::is_open() const {
  return platform::channels().is_open(kLogChannel);
}

void DiagnosticLog::write_line(std::string_view text) {
  auto& channels = platform::channels();
  try {
    channels.write_line(kLogChannel, formats::to_ansi(text));
    // Inside the try as well, so a failed flush is reported like a failed write.
    channels.flush(kLogChannel);
  } catch (platform::Error& error) {
    // The log names itself: the box of a failed log line says which file.
    error.name_step("Writing", channels.path(kLogChannel));
    throw;
  }
}

void DiagnosticLog::close() {
  platform::channels().close(kLogChannel);
}

}  // namespace ui
