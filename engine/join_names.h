#pragma once
// The names a join works with: the stem of the split files it looks for, the
// name it may give the rebuilt file, and the names of the set's own files.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The stem of the split files a join looks for, from the selected name: the
// characters before the first "." (only the first 255 are looked at). When
// none of them is a ".", the whole name followed by "." ("notes" looks for
// "notes..001").
std::string join_base_name(std::string_view selected_name);

// BASE + "." + the number in at least three digits ("x.001", "x.1000").
std::string join_split_file_name(std::string_view base, int piece_number);

// The name a rebuilt file may take inside the destination folder: the last
// component of NAME after any "\", "/" or ":", so a stored or typed path
// never leads out of that folder. nullopt when nothing usable is left (an
// empty name, "." or "..", or a name holding a NUL).
std::optional<std::string> safe_rebuilt_name(std::string_view name);

// The number of the split file NAME of the set with stem BASE, when NAME is
// one as join_split_file_name makes them: BASE, ".", and the number (1 and
// up) in at least three digits, no more than nine; nullopt otherwise.
std::optional<int> split_file_number(std::string_view name, std::string_view base);

// True when NAME is the name of a split file of the set with stem BASE.
bool is_split_file_name_of(std::string_view name, std::string_view base);

}  // namespace engine
