#pragma once
// The arithmetic of a split: how many split files are planned and where each
// one's data ends in the file being split. Pure functions.

#include <cstdint>
#include <string_view>

namespace engine {

// Number of characters of a UTF-8 text.
std::int64_t character_count(std::string_view utf8);

// Room kept for the header record when planning: the characters of
// SOURCE_NAME plus those of BASE plus 4.
std::int64_t header_allowance(std::string_view source_name, std::string_view base);

// The number of split files planned (last_index + 1): the integer part of
// (SOURCE_SIZE + ALLOWANCE) / SPLIT_SIZE, plus one. SPLIT_SIZE > 0.
std::int64_t planned_split_files(std::int64_t source_size, std::int64_t allowance,
                                 double split_size);

// The data bytes of each split file but the last: SPLIT_SIZE rounded to the
// nearest whole number, a half to the even neighbour. Whole blocks and
// single bytes both come from this number, so a size just below a multiple
// of the block size still fills its split files, and every split file but
// the last holds the number the question shows.
std::int64_t whole_split_size(double split_size);

}  // namespace engine
