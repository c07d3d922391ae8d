#pragma once
// `info SPLIT_FILE`: describes a set without writing or creating anything.

#include "app/cli/cli_request.h"

#include <cstdio>

namespace cli {

// Prints the report of REQUEST's set to OUT, as text or as JSON; returns the exit status. Throws
// UsageError for a path on no mapped drive and platform::Error when a split
// file cannot be read.
int run_info(const CliRequest& request, std::FILE* out);

}  // namespace cli
