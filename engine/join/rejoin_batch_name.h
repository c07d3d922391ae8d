#pragma once
// A raw set's rejoin batch file read back: the name it rebuilds, so that a
// raw join can offer it, and how far its copy lines reach, so that the join
// and info can say when running it would rebuild a short file.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The name the rejoin batch file BASE.bat in FOLDER (a DOS path) rebuilds:
// the target of its first "copy /b" line, quoted or not, with "%%" read as
// "%" and converted from the ANSI code page. nullopt when there is no such
// file, it cannot be read, or no line names a target.
std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base);

// The highest split-file number the copy lines of BASE.bat in FOLDER take:
// 99 for the pattern BASE.0?? alone, 199 when BASE.1?? follows, and so on
// (a hundred counts only when every one below it does); 0 when no line
// names BASE's split files. nullopt when there is no such file or it cannot
// be read.
std::optional<int> rejoin_batch_reach(std::string_view folder, std::string_view base);

// What can be said of a raw set with its batch file beside it: that LAST
// split files were found, numbered from BASE.001 without a gap, and, when
// the batch file's copy lines (REACH, as rejoin_batch_reach) stop short of
// LAST, that running it rebuilds a short file.
std::string raw_set_count_text(std::string_view base, int last, int reach);

}  // namespace engine
