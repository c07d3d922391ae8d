// Feeds arbitrary texts of the size box to the number reader.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/size_option.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double number = engine::size_number(text);
  if (std::isnan(number) || number < 0) std::abort();  // no sign is ever read
  const double bytes = engine::size_in_bytes(text, 1024000);
  if (std::isnan(bytes) || bytes < 0) std::abort();
  return 0;
}
