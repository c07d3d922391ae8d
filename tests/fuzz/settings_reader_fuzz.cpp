// Feeds arbitrary settings files to the private-profile reader.

#include <cstdint>
#include <string_view>

#include "window/ini_read.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"raw split", "src dir", "archive cmd", ""}) {
    (void)ui::ini::read_value(text, "Settings", key);
    (void)ui::ini::read_value(text, "", key);
  }
  return 0;
}
