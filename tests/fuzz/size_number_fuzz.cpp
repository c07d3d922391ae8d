// Feeds arbitrary texts of the size box to the number reader.

#include "engine/split/size_option.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double number = engine::size_number(text);
  if (std::isnan(number) || number < 0) std::abort();  // no sign is ever read
  const double bytes = engine::size_in_bytes(text, 1024000);
  if (std::isnan(bytes) || bytes < 0) std::abort();
  // Both readers see the same number: the exact product differs from the
  // rounded one by rounding only.
  const double rounded = number * 1024000;
  if (std::isinf(bytes) != std::isinf(rounded)) std::abort();
  if (!std::isinf(bytes) && std::fabs(bytes - rounded) > 1e-12 * std::fmax(1.0, bytes))
    std::abort();
  return 0;
}
