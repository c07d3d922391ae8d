#pragma once
// Starting other programs. The program is found on the search path
// (posix_spawnp), runs in the process's current directory and inherits the
// environment.

#include <string>
#include <vector>

namespace platform {

// Starts ARGV and waits until it ends; returns its exit status (or 128 +
// signal). Throws Error (53 when the program is not found) when it cannot
// be started.
int run_and_wait(const std::vector<std::string>& argv);

// Starts ARGV and returns at once. Throws Error when it cannot be started.
void start_detached(const std::vector<std::string>& argv);

// Puts FOLDER first on this process's search path (PATH).
void prepend_to_search_path(const std::string& folder);

// The folder that holds the running executable.
std::string executable_folder();

// Puts the folders of the program's own helper programs (deltree) first on
// the search path: FOLDER_FROM_EXECUTABLE, relative to the running
// executable's folder, where an installed program keeps them (when it is
// there), then the executable's own folder, where a build puts them.
void put_helpers_on_search_path(const std::string& folder_from_executable);

}  // namespace platform
