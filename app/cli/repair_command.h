#pragma once
// `repair SPLIT_FILE`: rebuilds the missing, short or damaged split files of
// a set from its recovery data (<base>.par2 and its volumes beside the split
// files) and writes them back (engine/set_repair.h).

#include "app/cli/arguments.h"
#include "app/cli/terminal.h"

#include <cstdio>

namespace cli {

// Repairs REQUEST's set, reporting each split file written to OUT; returns
// 0 when the set is whole afterwards, 1 when it has no recovery data or too
// much is lost (said on TERMINAL). Throws UsageError for a path on no mapped
// drive and platform::Error when a file cannot be read or written.
int run_repair(const CliRequest& request, Terminal& terminal, std::FILE* out);

}  // namespace cli
