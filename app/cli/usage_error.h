#pragma once
// A command line that cannot be carried out as typed (exit status 2). Thrown
// only before an operation starts, never through the engine.

#include <stdexcept>

namespace cli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace cli
