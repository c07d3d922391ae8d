#pragma once
// The split size the size options give.

#include "engine/run/operation.h"
#include "ports/window_port.h"

namespace engine {

inline constexpr std::int64_t kMegBytes = 1024000;  // a Meg here is 1,024,000 bytes
inline constexpr std::int64_t kKbBytes = 1024;

// Data bytes per split file of a floppy preset (0 for Meg and KB).
std::int64_t preset_split_size(ui::SizeOption option);

// The split size of the selected size option. A Meg or KB number above 999
// or below 1 shows its refusal and ends with the full end.
double settle_split_size(Operation& operation);

}  // namespace engine
