#pragma once
// The command line of parvix-cli, parsed with CLI11:
//   split FILE [--to DIR] [--size S] [--raw] [--delete-source] [--yes|--no]
//              [--erase-floppy] [--log]
//   join SPLIT_FILE [--to DIR] [--name NAME] [--delete-pieces] [--yes|--no] [--log]
//   info SPLIT_FILE [--json]
//   --version
// For join and info the request names the set's first split file (.001),
// whichever split file was typed.

#include "app/cli/cli_request.h"

#include <optional>

namespace cli {

struct ParsedArguments {
  std::optional<CliRequest> request;  // nullopt: nothing to run
  int exit_status = 0;                // when there is nothing to run
};

// Parses ARGV. Help and the version are printed to standard output (status
// 0), a usage error to standard error (status 2).
ParsedArguments parse_arguments(int argc, const char* const* argv);

}  // namespace cli
