// Our deltree: which arguments it takes, which targets it refuses, and an
// erase that empties the floppy without leaving it through a link.

#include "disk/tree_erase.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "tests/disk/floppy_tree.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"

#include <sys/mount.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
namespace status = disk::deltree_status;

// This checks the argument rule on strings alone, with no drive mapped. One switch, in either case
// and either position, and one lower-case root, "a:\" or "b:\", give that root back; the other
// rows give an empty string. So {"a:\", "/Y"} yields "a:\", while "a:" without its backslash,
// "A:\" and two roots at once yield "".
TEST(DeltreeTarget, OnlyTheSwitchAndAFloppyRoot) {
  using Args = std::vector<std::string>;
  const struct {
    Args args;
    const char* target;
  } cases[] = {
      {{"/Y", "a:\\"}, "a:\\"},
      {{"/y", "b:\\"}, "b:\\"},
      {{"a:\\", "/Y"}, "a:\\"},
      {{"a:\\"}, ""},
      {{"/Y"}, ""},
      {{}, ""},
      {{"/Y", "c:\\"}, ""},
      {{"/Y", "A:\\"}, ""},
      {{"/Y", "a:"}, ""},
      {{"/Y", "a:\\data"}, ""},
      {{"/Y", "/"}, ""},
      {{"/Y", "a:\\", "b:\\"}, ""},
      {{"/X", "a:\\"}, ""},
      {{"/Y", "/Y"}, ""},
      {{"-Y", "a:\\"}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The brackets keep argument boundaries visible in a failure message: {"/Y", "a:\"} shows as
    // [/Y][a:\], and an empty list shows as nothing.
    for (const auto& arg : c.args) shown += "[" + arg + "]";
    EXPECT_EQ(disk::deltree_target(c.args), c.target) << shown;
  }
}

class DeltreeTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    tree.floppy = add_drive('a');
    tree.outside = root_ / "outside";
  }

  // Runs the command in this process and leaves its text in errors. The stream is emptied first,
  // so a test that calls this in a loop judges each call's message alone.
  int deltree(std::vector<std::string> args) {
    errors.str("");
    return disk::deltree_command(args, errors);
  }

  disk_tests::FloppyTree tree;
  std::ostringstream errors;
};

// Calls the erase itself, past the checks of deltree_command(), because the fixture's a: is a
// plain folder that the command would refuse.
TEST_F(DeltreeTest, TheEraseEmptiesTheFolderAndKeepsWhatLinksPointAt) {
  tree.populate();
  EXPECT_TRUE(disk::erase_folder_contents(tree.floppy).empty());
  EXPECT_TRUE(tree.floppy_empty());
  EXPECT_TRUE(tree.outside_intact());
}

// Real floppies: a tmpfs mounted in a private mount namespace of a child.
struct DeltreeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  // Sets the scene once the disk is mounted at DISK (its files in place).
  std::function<void(const fs::path& disk, const fs::path& root)> arrange;
  // Also picks the check on the disk afterwards: kErased expects it empty, any other status
  // expects its listing unchanged.
  int status;
  std::string says;  // a part of what deltree writes; empty when it writes nothing
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const DeltreeCase& c, std::ostream* out) {
  *out << c.name;
}

class RealFloppyDeltree : public DeltreeTest, public ::testing::WithParamInterface<DeltreeCase> {};

TEST_P(RealFloppyDeltree, ErasesOnlyARealDiskHoldingNothingThatMustStay) {
  const DeltreeCase& c = GetParam();
  const fs::path disk = root_ / "disk";
  fs::create_directories(disk);
  // The cases change the environment, the working folder and the mounts, so the body runs in a
  // child where those changes end with it. Returning false reports that mounting was refused,
  // which is not a failure of deltree.
  testing_support::run_with_private_mounts([&]() -> bool {
    if (!testing_support::mount_tmpfs(disk.c_str(), "size=1440k")) return false;
    // Points the tree at the mounted disk before populate(), so that the files land on the tmpfs
    // and not in the folder the fixture made for a:.
    tree.floppy = disk;
    tree.populate(3);
    // Mapped before arrange() runs, so a case can replace the mapping with a link, a plain folder
    // or a bind mount.
    platform::map_drive('a', disk);
    c.arrange(disk, root_);
    // Listed after arrange(), because some cases add folders to the disk. A listing taken earlier
    // would differ from the final one even when deltree touched nothing.
    const auto before = disk_tests::FloppyTree::listing(tree.floppy);
    const int status = deltree({"/Y", "a:\\"});
    EXPECT_EQ(status, c.status) << errors.str();
    if (c.says.empty()) {
      EXPECT_EQ(errors.str(), "");
    } else {
      EXPECT_NE(errors.str().find(c.says), std::string::npos) << errors.str();
    }
    if (c.status == status::kErased) {
      // tree.floppy is still the mount point when a: goes through a link, so an empty tree here
      // shows that the erase reached the disk itself and did not just remove the link.
      EXPECT_TRUE(tree.floppy_empty());
    } else {
      EXPECT_EQ(disk_tests::FloppyTree::listing(tree.floppy), before);
    }
    EXPECT_TRUE(tree.outside_intact());
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RealFloppyDeltree,
    ::testing::Values(
        DeltreeCase{"AMountedDisk", [](const fs::path&, const fs::path&) {}, status::kErased, ""},
        DeltreeCase{"ReachedThroughALinkToTheMountPoint",
                    [](const fs::path& disk, const fs::path& root) {
                      fs::create_directory_symlink(disk, root / "floppy-mount");
                      platform::map_drive('a', root / "floppy-mount");
                    },
                    status::kErased, ""},
        DeltreeCase{"APlainFolder",
                    [](const fs::path&, const fs::path& root) {
                      fs::create_directories(root / "plain");
                      std::ofstream(root / "plain" / "mine.txt") << "mine";
                      platform::map_drive('a', root / "plain");
                    },
                    status::kTargetRefused, "is not the root of a disk of its own"},
        DeltreeCase{"ABindMountOfAFolderOnTheDisk",
                    [](const fs::path& disk, const fs::path& root) {
                      // A bind mount is a mount point too, but its top is the disk's "sub" folder
                      // and not the disk's root. Being a mount point is therefore not enough to be
                      // accepted.
                      fs::create_directories(root / "bound");
                      ::mount((disk / "sub").c_str(), (root / "bound").c_str(), nullptr, MS_BIND,
                              nullptr);
                      platform::map_drive('a', root / "bound");
                    },
                    status::kTargetRefused, "is not the root of a disk of its own"},
        DeltreeCase{"TheHomeFolderIsOnIt",
                    [](const fs::path& disk, const fs::path&) {
                      fs::create_directories(disk / "user");
                      setenv("HOME", (disk / "user").c_str(), 1);
                    },
                    status::kTargetRefused, "it holds the home folder"},
        DeltreeCase{"TheParvixHomeIsOnIt",
                    [](const fs::path& disk, const fs::path&) {
                      fs::create_directories(disk / "parvix" / "drives");
                      setenv("PARVIX_HOME", (disk / "parvix").c_str(), 1);
                      // The drive is mapped a second time because the first mapping was made under
                      // the former home, before PARVIX_HOME changed.
                      platform::map_drive('a', disk);
                    },
                    status::kTargetRefused, "it holds the Parvix home"},
        DeltreeCase{"TheWorkingFolderIsOnIt",
                    [](const fs::path& disk, const fs::path&) { fs::current_path(disk / "sub"); },
                    status::kTargetRefused, "it holds the working folder"}),
    [](const auto& row) { return std::string(row.param.name); });

// The two statuses mark two stages. "c:\" already fails the argument rule and gives kUsage; "b:\"
// passes it and fails only when the drive is looked up.
TEST_F(DeltreeTest, RefusesBadArgumentsAndDrivesThatAreNotThere) {
  tree.populate(3);
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"a:\\"}, status::kUsage},
      {{"/Y", "c:\\"}, status::kUsage},
      {{"/Y", "b:\\"}, status::kTargetRefused},  // b: has no drive link
  };
  for (const auto& c : cases) {
    EXPECT_EQ(deltree(c.args), c.status);
    EXPECT_NE(errors.str(), "");
  }
  EXPECT_FALSE(tree.floppy_empty());
  EXPECT_TRUE(fs::exists(tree.floppy / "data.001"));
}

TEST_F(DeltreeTest, AFloppyDriveWithNoDiskIsRefused) {
  // Unlike b: above, the drive is mapped here, but to a folder that does not exist.
  platform::map_drive('a', root_ / "no disk");
  EXPECT_EQ(deltree({"/Y", "a:\\"}), status::kTargetRefused);
  EXPECT_NE(errors.str().find("Disk not ready"), std::string::npos) << errors.str();
}

// Only the resolution is run here: an erase of the host root must never be
// attempted, even by a test of its refusal.
TEST_F(DeltreeTest, TheHostRootIsNeverATarget) {
  fs::create_directory_symlink("/", root_ / "root link");
  // The root is named directly, through a link, and by climbing. Since ".." at the root stays at
  // the root, extra steps do no harm, but root_ may lie at most five folders deep for the last
  // path to get there.
  const fs::path targets[] = {"/", root_ / "root link", root_ / ".." / ".." / ".." / ".." / ".."};
  for (const auto& target : targets) {
    platform::map_drive('a', target);
    try {
      disk::erase_target("a:\\");
      // Reached only when erase_target() returns instead of throwing, which means it accepted the
      // root.
      ADD_FAILURE() << target << " was accepted";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), platform::err::kPathFileAccess) << target;
    }
  }
  // The counter-check: the same call accepts an ordinary folder and returns its resolved path, so
  // the errors above come from the target being the root. The demand for a disk of its own is not
  // made at this stage.
  platform::map_drive('a', tree.floppy);
  EXPECT_EQ(disk::erase_target("a:\\"), fs::canonical(tree.floppy));
}

}  // namespace
