#pragma once
// `info SPLIT_FILE`: describes a set without writing or creating anything.
// The survey (set_survey.h) is judged complete or not by the join's rule and
// printed as a text report or, with --json, as one JSON object.

#include "app/cli/arguments.h"

#include <cstdio>

namespace cli {

// Prints the report of REQUEST's set to OUT, as text or as JSON; returns the
// exit status: 0 for a complete set, and for a raw set whose numbers run
// without a gap (its completeness cannot be checked); 1 when a split file is
// missing or empty, the data bytes do not add up to the stored size, or a
// split file does not match the set's checksum file. When <base>.par2 lies
// beside the split files, the report adds each file it protects (intact,
// damaged or missing) and whether the set can be repaired, and the status is
// 0 when the set is complete or can be repaired, 1 otherwise (recovery data
// that cannot be used changes nothing). Throws UsageError for a
// path on no mapped drive and platform::Error when a split file cannot be
// read.
int run_info(const CliRequest& request, std::FILE* out);

}  // namespace cli
