#pragma once
// The arithmetic of a split: how many split files are planned and where each
// one's data ends in the file being split. Pure functions.

#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr std::int64_t kMaxSplitFiles = 999;

// Number of characters of a UTF-8 text.
std::int64_t character_count(std::string_view utf8);

// Room kept for the header record when planning: the characters of
// SOURCE_NAME plus those of BASE plus 4.
std::int64_t header_allowance(std::string_view source_name, std::string_view base);

// The number of split files planned (last_index + 1): the integer part of
// (SOURCE_SIZE + ALLOWANCE) / SPLIT_SIZE, plus one. SPLIT_SIZE > 0.
std::int64_t planned_split_files(std::int64_t source_size, std::int64_t allowance,
                                 double split_size);

// Where the data of split file PIECE_NUMBER (from 1) ends, counted in bytes
// of the file being split: PIECE_NUMBER x SPLIT_SIZE rounded (halves to the
// even neighbour), at most SOURCE_SIZE. With a fractional split size the
// split files take turns at the two nearest whole sizes, so every byte lands
// in exactly one split file and no error builds up.
std::int64_t piece_end(std::int64_t piece_number, double split_size, std::int64_t source_size);

}  // namespace engine
