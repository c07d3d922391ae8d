#pragma once
// `info --json`: the facts of the text report as one JSON object, for
// scripts. The field names are part of the tool's interface (docs/cli.md).

#include "app/cli/set_survey.h"

#include <cstdio>

namespace cli {

// Prints SET to OUT as one JSON object and a line feed; returns the same
// exit status as the text report.
int print_set_json(const SetInspection& set, std::FILE* out);

}  // namespace cli
