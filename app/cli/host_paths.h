#pragma once
// Host paths typed on the command line, mapped into the drive namespace.

#include <string>
#include <string_view>

namespace cli {

// The DOS path of HOST_PATH (relative to the working folder, or absolute),
// through the mapped drive whose target is the longest match. Throws
// UsageError when no mapped drive holds it, or when a name along it holds a
// "\" or ":" that the DOS path would read as a separator or a drive: the
// tool never guesses, and never reaches another file than the one named.
std::string dos_path_for(std::string_view host_path);

// The DOS path of the working folder. Throws UsageError as above.
std::string dos_working_folder();

}  // namespace cli
