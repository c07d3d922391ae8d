/*
 * Runs the action and turns a thrown platform error into its number for comparison.
 */
#include "tests/support/error_number.h"

#include "platform/errors.h"

namespace testing_support {

int error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Error& error) {
    return error.number();
  }
  return 0;
}

}  // namespace testing_support
