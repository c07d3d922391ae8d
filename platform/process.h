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

}  // namespace platform
