#pragma once
// The command line of parvix-cli, parsed with CLI11:
//   split FILE [--to DIR] [--size S] [--raw] [--delete-source] [--yes|--no]
//              [--erase-floppy] [--log]
//   join FIRST.001 [--to DIR] [--name NAME] [--delete-pieces] [--yes|--no] [--log]
//   info FIRST.001

#include "app/cli/cli_request.h"

#include <optional>

namespace cli {

struct ParsedArguments {
  std::optional<CliRequest> request;  // nullopt: nothing to run
  int exit_status = 0;                // when there is nothing to run
};

// Parses ARGV. Help is printed to standard output (status 0), a usage error
// to standard error (status 2).
ParsedArguments parse_arguments(int argc, const char* const* argv);

}  // namespace cli
