// Feeds arbitrary settings files to the private-profile reader and editor:
// neither may crash, and a value written is the value read back, with every
// other key as it was.

#include "settings/ini_edit.h"
#include "settings/ini_read.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr const char* kKeys[] = {"raw split", "src dir", "archive cmd", "del orig"};
constexpr std::string_view kValue = "c:\\fuzz dir";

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
  return 0;
}
