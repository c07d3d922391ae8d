/*
 * Parses, loads and edits one percentage; stored text and typed answers pass the same parser, so
 * unreadable stored text counts as 0 and only whole numbers from 0 to 100 are stored.
 */
#include "settings/recovery_setting.h"

#include "settings/settings_store.h"

#include <string>

namespace ui {

std::optional<int> recovery_percent_of(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '%')) text.remove_suffix(1);
  // Three characters are enough for "100" and keep the value below 1000, so it cannot overflow;
  // "15 %" is "15" by now, while "0005" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 100) return std::nullopt;
  return value;
}

int saved_recovery_percent() {
  return recovery_percent_of(get_setting(kSettingsSection, key::kRecovery, kSettingsFile))
      .value_or(0);
}

void edit_recovery_percent(Dialogs& dialogs) {
  std::string shown = std::to_string(saved_recovery_percent());
  for (;;) {
    const std::string answer = dialogs.input_box(
        "Recovery data to write beside the split files, in percent of the set's size (0 = "
        "none):",
        "Recovery Data", shown);
    // Blanks alone are not empty: they fail the parse and are asked for again.
    if (answer.empty()) return;
    if (const auto percent = recovery_percent_of(answer)) {
      // Stores the parsed number, not the typed text: "007%" becomes "7".
      put_setting(kSettingsSection, key::kRecovery, std::to_string(*percent), kSettingsFile);
      return;
    }
    dialogs.message_box("The recovery data is a whole percentage from 0 to 100.", style::kCritical,
                        std::string("Recovery Data"));
    shown = answer;
  }
}

}  // namespace ui
