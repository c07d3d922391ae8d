#include "settings/diagnostic_log.h"

#include "formats/codepage.h"
#include "platform/channels.h"

namespace ui {

void DiagnosticLog::open(const std::string& dos_path) {
  platform::channels().open(kLogChannel, dos_path, platform::Access::kNewFile);
}

bool DiagnosticLog::is_open() const {
  return platform::channels().is_open(kLogChannel);
}

void DiagnosticLog::write_line(std::string_view text) {
  auto& channels = platform::channels();
  channels.write_line(kLogChannel, formats::to_ansi(text));
  channels.flush(kLogChannel);
}

void DiagnosticLog::close() {
  platform::channels().close(kLogChannel);
}

}  // namespace ui
