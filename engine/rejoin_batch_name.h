#pragma once
// The name a raw set's rejoin batch file rebuilds, read back so that a raw
// join can offer it.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The name the rejoin batch file BASE.bat in FOLDER (a DOS path) rebuilds:
// the target of its first "copy /b" line, quoted or not, with "%%" read as
// "%" and converted from the ANSI code page. nullopt when there is no such
// file, it cannot be read, or no line names a target.
std::optional<std::string> rejoin_batch_name(std::string_view folder, std::string_view base);

}  // namespace engine
