#pragma once
// The exit statuses of parvix-cli.

namespace cli {

// The operation ran to its end.
inline constexpr int kExitDone = 0;
// Refused, declined or failed: an error box, a No, a Cancel; for info, an
// incomplete set.
inline constexpr int kExitRefused = 1;
// A usage error, or a question nobody could answer.
inline constexpr int kExitUsage = 2;

}  // namespace cli
