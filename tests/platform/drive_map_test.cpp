// DOS paths over the drive links in $PARVIX_HOME/drives.

#include "platform/drive_map.h"

#include "platform/current_dir.h"
#include "platform/errors.h"
#include "tests/support/temp_home.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

class DriveMapTest : public TempHome {};

TEST_F(DriveMapTest, FreshHomeGetsDriveCAtTheHostRoot) {
  // This folder does not exist yet; the first drive query below has to make the home and its c:
  // link.
  const fs::path fresh = root_ / "fresh-home";
  setenv("PARVIX_HOME", fresh.c_str(), 1);
  EXPECT_EQ(platform::drive_letters(), std::vector<char>{'c'});
  EXPECT_EQ(platform::drive_target('c'), fs::path("/"));
  EXPECT_EQ(platform::host_path("c:\\etc\\hostname"), fs::path("/etc/hostname"));
}

// The drives folder is looked for once, not on every path: one that goes
// while the program runs is made again, with its c: link, at the next path.
TEST_F(DriveMapTest, ADrivesFolderRemovedLaterIsMadeAgain) {
  const fs::path fresh = root_ / "fresh-home";
  setenv("PARVIX_HOME", fresh.c_str(), 1);
  EXPECT_EQ(platform::host_path("c:\\etc"), fs::path("/etc"));
  fs::remove_all(fresh / "drives");
  EXPECT_EQ(platform::host_path("c:\\etc"), fs::path("/etc"));
  // Reads the text of the link itself, which shows that the second host_path call made the link
  // anew and did not just answer from memory.
  EXPECT_EQ(fs::read_symlink(fresh / "drives" / "c:"), fs::path("/"));
}

TEST_F(DriveMapTest, HostPathJoinsComponentsUnderTheTarget) {
  EXPECT_EQ(platform::host_path("c:\\data\\x.bin"), root_ / "c" / "data" / "x.bin");
  // The drive letter's case does not matter, and a doubled backslash counts as one separator.
  EXPECT_EQ(platform::host_path("C:\\data\\\\x.bin"), root_ / "c" / "data" / "x.bin");
  // The root comes back without a trailing slash; fs::path treats "c" and "c/" as different paths.
  EXPECT_EQ(platform::host_path("c:\\"), root_ / "c");
}

// A link's text may be written any way a user writes one: with a trailing
// slash, with "." and ".." in it, or relative to the drives folder.
TEST_F(DriveMapTest, LinkTextsOfEveryFormReachTheirFolder) {
  const fs::path disk = root_ / "disk";
  // The folder inner must exist, since some of the texts pass through it before going back up with
  // "..".
  fs::create_directories(disk / "inner");
  const std::string absolute = disk.string();
  // The relative texts start from the drives folder: home/drives/../../disk is disk beside the
  // home.
  const std::string texts[] = {
      absolute,         absolute + "/", absolute + "/inner/..", absolute + "/./inner/../",
      absolute + "//.", "../../disk",   "../../disk/inner/..",
  };
  for (const std::string& text : texts) {
    const fs::path link = home_ / "drives" / "d:";
    // Removes the link of the previous round and not its target; in the first round there is
    // nothing to remove.
    fs::remove(link);
    // The link is replaced directly on disk, without map_drive, so a target remembered from the
    // previous round is not proof against change: the lookups have to see the new link.
    fs::create_directory_symlink(text, link);
    EXPECT_EQ(platform::host_path("d:\\data\\x.bin"), disk / "data" / "x.bin") << text;
    EXPECT_EQ(platform::host_path("d:\\"), disk) << text;
    EXPECT_TRUE(platform::drive_ready('d')) << text;
    // The way back has to compare against the cleaned target. The raw text "disk/inner/.." is no
    // prefix of "disk/x.bin", although both lie in the same folder.
    EXPECT_EQ(platform::dos_path_of(disk / "x.bin"), "d:\\x.bin") << text;
  }
}

TEST_F(DriveMapTest, MissingTargetIsNotReadyAndUnknownDriveUnavailable) {
  const fs::path floppy = add_drive('a');
  // Removes the folder and leaves the link dangling. The drive is then known but not ready, which
  // gives 71, while a letter with no link at all gives 68.
  fs::remove(floppy);
  EXPECT_FALSE(platform::drive_ready('a'));
  try {
    platform::host_path("a:\\x");
    FAIL() << "no error for a drive without its target";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.number(), 71);
  }
  try {
    platform::host_path("q:\\x");
    FAIL() << "no error for an unmapped drive";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.number(), 68);
  }
}

TEST_F(DriveMapTest, HostPathMapsBackThroughTheLongestTarget) {
  // a: lies inside c:'s folder, as a floppy mounted below the root would.
  const fs::path floppy = root_ / "c" / "mnt" / "floppy";
  fs::create_directories(floppy / "sub");
  platform::map_drive('a', floppy);
  // Both targets contain this file, so c:\mnt\floppy\sub\x.001 would fit too. The longer target
  // wins.
  EXPECT_EQ(platform::dos_path_of(floppy / "sub" / "x.001"), "a:\\sub\\x.001");
  EXPECT_EQ(platform::dos_path_of(floppy), "a:\\");
  // This folder lies above the target of a:, so c: is the one drive that holds it.
  EXPECT_EQ(platform::dos_path_of(root_ / "c" / "mnt"), "c:\\mnt");
  EXPECT_EQ(platform::dos_path_of("/definitely/not/mapped"), std::nullopt);
}

// A host name with "\\" or ":" would read as another path once in a DOS
// path: such a path has no DOS form (the drive's own folder may hold them).
TEST_F(DriveMapTest, NamesADosPathCannotCarryHaveNoDosPath) {
  // The host takes a backslash or a colon as an ordinary character. Carried into a DOS path,
  // "a\b.bin" would read as file b.bin in folder a, and "o\..\..\esc" would climb out of its
  // folder.
  const fs::path c_root = root_ / "c";
  const struct {
    const char* name;
    bool carried;
  } names[] = {{"a\\b.bin", false}, {"o\\..\\..\\esc", false}, {"a:b.txt", false},
               {"c:", false},       {"plain name.txt", true},  {"caf\xC3\xA9", true}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    EXPECT_EQ(platform::dos_can_carry(n.name), n.carried);
    // The name becomes a folder with the file below it, so the check has to cover components in
    // the middle of a path, not just the last.
    fs::create_directories(c_root / n.name);
    const auto below = platform::dos_path_of(c_root / n.name / "x.bin");
    if (n.carried)
      EXPECT_EQ(below, std::string("c:\\") + n.name + "\\x.bin");
    else
      EXPECT_EQ(below, std::nullopt);
  }
  // The backslash is in the target, which the drive letter stands for, so it never enters the DOS
  // path.
  const fs::path odd_target = root_ / "odd\\drive";
  fs::create_directories(odd_target);
  platform::map_drive('d', odd_target);
  EXPECT_EQ(platform::dos_path_of(odd_target / "x.bin"), "d:\\x.bin");
}

struct PathTextCase {
  const char* path;
  const char* file_name;
  const char* directory;
};

// The root keeps its backslash as a directory, and "a:x.bin" gives "a:" without one, because "a:\"
// would name the root and not the drive's current directory.
TEST(DosPathText, NameAndDirectoryParts) {
  const PathTextCase cases[] = {
      {"c:\\data\\x.bin", "x.bin", "c:\\data"},
      {"c:\\x.bin", "x.bin", "c:\\"},
      {"x.bin", "x.bin", ""},
      {"a:x.bin", "x.bin", "a:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::dos_file_name(c.path), c.file_name) << c.path;
    EXPECT_EQ(platform::dos_directory(c.path), c.directory) << c.path;
  }
  // A directory that already ends in a backslash gets no second one.
  EXPECT_EQ(platform::join_dos("c:\\", "x"), "c:\\x");
  EXPECT_EQ(platform::join_dos("c:\\data", "x"), "c:\\data\\x");
}

class CurrentDirectoryTest : public TempHome {};

TEST_F(CurrentDirectoryTest, StartsWhereTheHostProcessIs) {
  EXPECT_EQ(platform::current_drive(), 'c');
  EXPECT_EQ(platform::current_directory(), "c:\\");
}

TEST_F(CurrentDirectoryTest, ResolvesNamesAgainstDriveAndDirectory) {
  make_dir("c:\\data\\sub");
  add_drive('a');
  make_dir("a:\\disk");
  platform::change_directory("c:\\data");
  // Sets the directory of a: and leaves c: as the current drive, which is why "x.bin" below still
  // resolves into c:\data.
  platform::change_directory("a:\\disk");
  // "a:x.bin" starts from the directory remembered for a:, "\x.bin" from the root of the current
  // drive. Going up from the root stays at the root, and an empty name gives the current
  // directory.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"x.bin", "c:\\data\\x.bin"},
      {"sub\\..\\.\\x.bin", "c:\\data\\x.bin"},
      {"\\x.bin", "c:\\x.bin"},
      {"a:x.bin", "a:\\disk\\x.bin"},
      {"A:\\y", "a:\\y"},
      {"c:\\..\\..", "c:\\"},
      {"", "c:\\data"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::resolve_path(c.in), c.out) << c.in;
}

TEST_F(CurrentDirectoryTest, ChangingDriveKeepsEachDrivesDirectoryAndMovesTheHostCwd) {
  make_dir("c:\\data");
  const fs::path floppy = add_drive('a');
  platform::change_directory("c:\\data");
  platform::set_current_drive('a');
  EXPECT_EQ(platform::current_drive(), 'a');
  // The host process's own folder follows the drive, so relative host paths and started programs
  // see the same place.
  EXPECT_EQ(fs::current_path(), floppy);
  platform::set_current_drive('c');
  EXPECT_EQ(platform::current_directory(), "c:\\data");
  EXPECT_EQ(fs::current_path(), root_ / "c" / "data");
}

TEST_F(CurrentDirectoryTest, FailuresChangeNothing) {
  const fs::path floppy = add_drive('a');
  fs::remove(floppy);
  const struct {
    const char* what;
    std::function<void()> action;
    int number;
  } cases[] = {
      {"drive not ready", [] { platform::set_current_drive('a'); }, 71},
      {"unmapped drive", [] { platform::set_current_drive('q'); }, 68},
      {"missing folder", [] { platform::change_directory("c:\\nowhere"); }, 76},
  };
  for (const auto& c : cases) {
    try {
      c.action();
      // ADD_FAILURE does not leave the test, so the state checks below and the remaining cases
      // still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), c.number) << c.what;
    }
    // Checked after each failure: an error must come before any change of drive or directory.
    EXPECT_EQ(platform::current_drive(), 'c') << c.what;
    EXPECT_EQ(platform::current_directory(), "c:\\") << c.what;
  }
}

}  // namespace
