#pragma once
// The child-process helpers live in the shared test support.

#include "tests/support/child_process.h"

namespace hardening {
using testing_support::kNoPrivateMounts;
using testing_support::mount_read_only;
using testing_support::mount_tmpfs;
using testing_support::run_in_child;
}  // namespace hardening
