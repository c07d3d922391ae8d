#pragma once
// The report of `info`, and its exit status.

#include "app/cli/set_survey.h"

#include <cstdio>

namespace cli {

// Prints SET to OUT: the header record, each split file from 001 to the
// highest found with its data bytes (or "missing"), the total, and whether
// the set is complete. Returns 0 for a complete set, and for a raw set whose
// numbers run without a gap (its completeness cannot be checked); 1 when a
// split file is missing or empty, or the data bytes do not add up to the
// stored size.
int print_set_report(const SetInspection& set, std::FILE* out);

}  // namespace cli
