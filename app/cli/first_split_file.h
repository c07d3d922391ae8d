#pragma once
// Any split file names its set: users pick the file they see (data.003), and
// a join or an inspection starts from the set's first split file.

#include <optional>
#include <string>

namespace cli {

// The first split file of the set SPLIT_FILE belongs to: the same path with
// the number after its last "." made 001 ("pieces/data.003" gives
// "pieces/data.001"). nullopt when the name does not end in a split file's
// number (a "." and three to nine digits, 001 and up, no leading zero past
// three digits).
std::optional<std::string> first_split_file_of(const std::string& split_file);

}  // namespace cli
