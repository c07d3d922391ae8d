#pragma once
// A check's answer when the operation may not go on: the box that says why.
// A check only returns it; the operation shows it and then ends the run with
// the end sequence it uses at that point (Operation::end_if_refused for the
// full end).

#include "ports/dialogs.h"

#include <string>

namespace engine {

struct Refusal {
  std::string text;
  int style = ui::style::kCritical;
  std::string title;
};

}  // namespace engine
