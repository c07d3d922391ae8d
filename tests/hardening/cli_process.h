#pragma once
// parvix-cli as a separate process that a test can stop in its tracks.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hardening {

// The built tool; empty when it is not built.
std::filesystem::path cli_binary();

// Starts the tool with ARGS; its output goes to OUTPUT. The environment
// (PARVIX_HOME) is this process's. Returns its pid, or -1.
pid_t start_cli(const std::vector<std::string>& args, const std::filesystem::path& output);

// Lets PID run in short slices, stopped in between, until REACHED is true
// while it is stopped; then kills it with SIGKILL. Returns true when it was
// killed that way, false when it ended (or the wait gave up) first.
bool kill_once(pid_t pid, const std::function<bool()>& reached);

// Runs the tool with ARGS to its end; its exit status, or -1.
int run_cli(const std::vector<std::string>& args, const std::filesystem::path& output);

}  // namespace hardening
