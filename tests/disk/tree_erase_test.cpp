// Our deltree: which arguments it takes, which targets it refuses, and an
// erase that empties the floppy without leaving it through a link.

#include "disk/tree_erase.h"

#include "platform/drive_map.h"
#include "platform/errors.h"
#include "tests/disk/floppy_tree.h"
#include "tests/support/temp_home.h"

#include <sstream>

namespace {

namespace fs = std::filesystem;
namespace status = disk::deltree_status;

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

  int deltree(std::vector<std::string> args) {
    errors.str("");
    return disk::deltree_command(args, errors);
  }

  disk_tests::FloppyTree tree;
  std::ostringstream errors;
};

TEST_F(DeltreeTest, EmptiesTheFloppyAndKeepsWhatLinksPointAt) {
  tree.populate();
  EXPECT_EQ(deltree({"/Y", "a:\\"}), status::kErased) << errors.str();
  EXPECT_TRUE(tree.floppy_empty());
  EXPECT_TRUE(tree.outside_intact());
  EXPECT_EQ(errors.str(), "");
}

TEST_F(DeltreeTest, ADriveLinkThatIsItselfALinkIsFollowedToItsFolder) {
  tree.floppy = root_ / "floppy-media";
  fs::create_directories(tree.floppy);
  fs::create_directory_symlink(tree.floppy, root_ / "floppy-mount");
  platform::map_drive('a', root_ / "floppy-mount");
  tree.populate(3);
  EXPECT_EQ(deltree({"/Y", "a:\\"}), status::kErased) << errors.str();
  EXPECT_TRUE(tree.floppy_empty());
  EXPECT_TRUE(fs::is_symlink(root_ / "floppy-mount"));
  EXPECT_TRUE(tree.outside_intact());
}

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
  platform::map_drive('a', root_ / "no disk");
  EXPECT_EQ(deltree({"/Y", "a:\\"}), status::kTargetRefused);
  EXPECT_NE(errors.str().find("Disk not ready"), std::string::npos) << errors.str();
}

// Only the resolution is run here: an erase of the host root must never be
// attempted, even by a test of its refusal.
TEST_F(DeltreeTest, TheHostRootIsNeverATarget) {
  fs::create_directory_symlink("/", root_ / "root link");
  const fs::path targets[] = {"/", root_ / "root link", root_ / ".." / ".." / ".." / ".." / ".."};
  for (const auto& target : targets) {
    platform::map_drive('a', target);
    try {
      disk::erase_target("a:\\");
      ADD_FAILURE() << target << " was accepted";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), platform::err::kPathFileAccess) << target;
    }
  }
  platform::map_drive('a', tree.floppy);
  EXPECT_EQ(disk::erase_target("a:\\"), fs::canonical(tree.floppy));
}

}  // namespace
