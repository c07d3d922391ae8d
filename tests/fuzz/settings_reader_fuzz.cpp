// Feeds arbitrary settings files to the private-profile reader and editor:
// neither may crash; a value written is the value read back, with every
// other key as it was; the edit changes one value or adds lines, never
// another line's bytes; and writing the same value again changes nothing.

#include "settings/ini_edit.h"
#include "settings/ini_read.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* kKeys[] = {"raw split", "src dir", "archive cmd", "del orig"};
constexpr std::string_view kValue = "c:\\fuzz dir";

// BEFORE and AFTER differ in one stretch, and BEFORE's side of it lies
// within one line: a replaced value, or nothing where lines were added.
bool changed_within_one_line(std::string_view before, std::string_view after) {
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const std::string_view replaced = before.substr(prefix, before.size() - prefix - suffix);
  return replaced.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : kKeys) (void)ui::ini::read_value(text, "", key);

  const std::string updated = ui::ini::write_value(text, "Settings", "src dir", kValue);
  if (ui::ini::read_value(updated, "Settings", "src dir") != std::string(kValue)) std::abort();
  for (const char* key : kKeys) {
    if (std::string_view(key) == "src dir") continue;
    if (ui::ini::read_value(updated, "Settings", key) != ui::ini::read_value(text, "Settings", key))
      std::abort();
  }
  if (!changed_within_one_line(text, updated)) std::abort();
  if (ui::ini::write_value(updated, "Settings", "src dir", kValue) != updated) std::abort();
  return 0;
}
