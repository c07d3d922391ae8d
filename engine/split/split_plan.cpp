/*
 * Reckons how many split files a source needs: header_allowance reserves room for the header by
 * counting characters, and planned_split_files divides source plus allowance by the split size.
 */
#include "engine/split/split_plan.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::int64_t character_count(std::string_view utf8) {
  // Bytes of the form 10xxxxxx continue a character and are skipped, so é, stored as C3 A9, counts
  // once.
  return std::count_if(utf8.begin(), utf8.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::int64_t header_allowance(std::string_view source_name, std::string_view base) {
  return character_count(source_name) + character_count(base) + 4;
}

std::int64_t planned_split_files(std::int64_t source_size, std::int64_t allowance,
                                 double split_size) {
  const std::int64_t total = source_size + allowance;
  // A whole size is divided in integers, which stays exact where a double could round: a total of
  // 1000 at 300 gives 3 + 1 = 4.
  if (split_size == std::trunc(split_size))
    return total / static_cast<std::int64_t>(split_size) + 1;
  return static_cast<std::int64_t>(std::floor(static_cast<double>(total) / split_size)) + 1;
}

std::int64_t whole_split_size(double split_size) {
  // nearbyint rounds in the default mode: to nearest, halves to even.
  return static_cast<std::int64_t>(std::nearbyint(split_size));
}

}  // namespace engine
