// The floppy erase never enters another file system mounted inside the
// floppy: a tmpfs mounted at a:\sub in a child's private mount namespace.

#include "disk/tree_erase.h"
#include "tests/hardening/child_process.h"
#include "tests/support/temp_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace hardening {
namespace {

namespace fs = std::filesystem;

class EraseOverAMount : public testing_support::TempHome {};

TEST_F(EraseOverAMount, LeavesAFileSystemMountedInsideTheFloppyAlone) {
  const fs::path floppy = add_drive('a');
  write_file("a:\\data.001", "split file");
  write_file("a:\\folder\\data.002", "split file");
  fs::create_directories(floppy / "sub");

  const int status = run_in_child(
      [&]() -> int {
        if (!mount_tmpfs((floppy / "sub").c_str(), "size=64k")) return kNoPrivateMounts;
        write_file("a:\\sub\\keep.txt", "keep");
        write_file("a:\\sub\\inner\\keep2.txt", "keep too");

        std::ostringstream errors;
        EXPECT_EQ(disk::deltree_command({"/Y", "a:\\"}, errors),
                  disk::deltree_status::kNotAllErased);
        EXPECT_EQ(errors.str(), "deltree: " + (fs::canonical(floppy) / "sub").string() +
                                    ": another file system is mounted here; left alone\n");
        EXPECT_EQ(read_file("a:\\sub\\keep.txt"), "keep");
        EXPECT_EQ(read_file("a:\\sub\\inner\\keep2.txt"), "keep too");
        EXPECT_EQ(list_dir("a:\\"), std::vector<std::string>{"sub"}) << "the rest is erased";
        return ::testing::Test::HasFailure() ? 1 : 0;
      },
      true);

  if (status == kNoPrivateMounts)
    GTEST_SKIP() << "this machine refuses a private mount namespace or the mount itself "
                    "(needs root with CAP_SYS_ADMIN)";
  EXPECT_EQ(status, 0) << "the child process reported the failures above";
}

}  // namespace
}  // namespace hardening
