#pragma once
// The run-time error number a call fails with, for tables of failures.

#include <functional>

namespace testing_support {

// The number of the platform::Error ACTION throws; 0 when it throws none.
int error_of(const std::function<void()>& action);

}  // namespace testing_support
