#pragma once
// Runs a test body in a forked child, optionally in a private mount
// namespace, so mounts made there leak neither into the test process nor
// into the machine. The child reports through its exit status.

#include <functional>
#include <string_view>

namespace testing_support {

// Exit status of a child that could not get its private mount namespace.
inline constexpr int kNoPrivateMounts = 77;

// Runs BODY in a child and returns its exit status (128 + signal when it was
// killed; 1 when BODY throws). With PRIVATE_MOUNTS the child first leaves the machine's mount
// namespace and makes every mount in it private, or exits kNoPrivateMounts.
int run_in_child(const std::function<int()>& body, bool private_mounts);

// Runs BODY in a child process in a private mount namespace and makes the
// child's outcome this test's: a failure when a check in BODY failed (or it
// threw), a skip where the machine refuses the namespace (it needs root with
// CAP_SYS_ADMIN) or BODY returns false because a mount it needs was refused.
// SKIP_NOTE, when given, is added to the reason for the skip. The skip ends
// only this function: call it last in a test.
void run_with_private_mounts(const std::function<bool()>& body, std::string_view skip_note = {});

// Mounts a tmpfs of SIZE_OPTION (e.g. "size=1440k") at FOLDER; false when refused.
bool mount_tmpfs(const char* folder, const char* size_option);
// Makes FOLDER a read-only view of itself; false when refused.
bool mount_read_only(const char* folder);

}  // namespace testing_support
