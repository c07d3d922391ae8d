// The floppy erase never enters another file system mounted inside the
// floppy: a tmpfs mounted at a:\sub in a child's private mount namespace.

#include "disk/tree_erase.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::mount_tmpfs;
using testing_support::run_with_private_mounts;

class EraseOverAMount : public testing_support::TempHome {};

TEST_F(EraseOverAMount, LeavesAFileSystemMountedInsideTheFloppyAlone) {
  const fs::path floppy = add_drive('a');

  run_with_private_mounts([&]() -> bool {
    // The floppy is a disk of its own: the erase refuses a plain folder.
    if (!mount_tmpfs(floppy.c_str(), "size=1440k")) return false;
    write_file("a:\\data.001", "split file");
    write_file("a:\\folder\\data.002", "split file");
    fs::create_directories(floppy / "sub");
    if (!mount_tmpfs((floppy / "sub").c_str(), "size=64k")) return false;
    write_file("a:\\sub\\keep.txt", "keep");
    write_file("a:\\sub\\inner\\keep2.txt", "keep too");

    std::ostringstream errors;
    EXPECT_EQ(disk::deltree_command({"/Y", "a:\\"}, errors), disk::deltree_status::kNotAllErased);
    EXPECT_EQ(errors.str(), "deltree: " + (fs::canonical(floppy) / "sub").string() +
                                ": another file system is mounted here; left alone\n");
    EXPECT_EQ(read_file("a:\\sub\\keep.txt"), "keep");
    EXPECT_EQ(read_file("a:\\sub\\inner\\keep2.txt"), "keep too");
    EXPECT_EQ(list_dir("a:\\"), std::vector<std::string>{"sub"}) << "the rest is erased";
    return true;
  });
}

}  // namespace
}  // namespace hardening
