// What parvix-cli never does to a floppy and its neighbours: erase a disk
// that holds the file being split, rebuild a file onto the floppy the split
// files come from, or lose its home when it changes folder. Real disks are
// tmpfs mounts in a private mount namespace of a child process.

#include "tests/cli/cli_fixture.h"
#include "tests/support/child_process.h"

#include <sys/mount.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class FloppyGuardTest : public CliTest {
 protected:
  // Runs BODY with a 1.44 MB disk mounted on drive a:'s folder.
  void on_a_real_floppy(const std::function<void(const fs::path& floppy)>& body) {
    const fs::path floppy = add_drive('a');
    run_with_private_mounts([&] {
      if (!mount_tmpfs(floppy.c_str(), "size=1440k")) return false;
      body(floppy);
      return true;
    });
  }
};

// The source lies on the floppy, reached through c:\media\floppy: the erase
// is not offered, --erase-floppy or not, and the source stays.
TEST_F(FloppyGuardTest, NoEraseOfADiskHoldingTheSource) {
  on_a_real_floppy([&](const fs::path& floppy) {
    const fs::path media = host("c:\\") / "media" / "floppy";
    fs::create_directories(media);
    ASSERT_EQ(::mount(floppy.c_str(), media.c_str(), nullptr, MS_BIND, nullptr), 0);
    write_random_file("c:\\media\\floppy\\big.bin", 1'000'000, 7);
    const std::string source = read_file("c:\\media\\floppy\\big.bin");
    const CliRun run = cli({"split", (media / "big.bin").string(), "--to", floppy.string(),
                            "--size", "720K", "--yes", "--erase-floppy"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(said(run.err,
                     "Warning: The floppy in drive 'a:\\' is not erased: it holds "
                     "'c:\\media\\floppy\\big.bin', which this split still needs."))
        << run.err;
    EXPECT_FALSE(said(run.err, "Question: Erase ALL data on floppy disk?")) << run.err;
    EXPECT_EQ(read_file("c:\\media\\floppy\\big.bin"), source);
    EXPECT_EQ(list_dir("a:\\"), std::vector<std::string>{"big.bin"});
  });
}

// The rebuilt file would land on the disk the set is read from, here
// through a bind mount of the floppy elsewhere: refused, nothing written.
TEST_F(FloppyGuardTest, NoJoinOntoTheFloppyTheSetComesFrom) {
  write_random_file("c:\\src\\data.bin", 2'000, 9);
  ASSERT_EQ(cli({"split", "data.bin", "--to", arg("c:\\out"), "--size", "1KB", "--yes"}).status, 0);
  on_a_real_floppy([&](const fs::path& floppy) {
    fs::copy_file(host("c:\\out\\data.001"), floppy / "data.001");
    const fs::path elsewhere = host("c:\\") / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(::mount(floppy.c_str(), elsewhere.c_str(), nullptr, MS_BIND, nullptr), 0);
    const CliRun run =
        cli({"join", (floppy / "data.001").string(), "--to", elsewhere.string(), "--yes"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(said(run.err,
                     "Error!: The destination 'c:\\elsewhere' is on the floppy the split "
                     "files come from. Choose another destination."))
        << run.err;
    EXPECT_EQ(list_dir("a:\\"), std::vector<std::string>{"data.001"});
    EXPECT_EQ(read_file("a:\\data.001"), read_file("c:\\out\\data.001"));
  });
}

// A relative PARVIX_HOME is fixed at start-up: the free-space query makes
// the destination drive current, and the home must not move with it.
TEST_F(FloppyGuardTest, ARelativeHomeDoesNotMoveWithTheCurrentFolder) {
  const fs::path floppy = add_drive('a');
  fs::copy(home_, host("c:\\src") / "h",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  write_random_file("c:\\src\\data.bin", 1024, 5);  // exactly one split file of 1 KB
  const fs::path working_folder = host("c:\\src");
  setenv("PARVIX_HOME", "h", 1);  // relative to the tool's working folder, c:\src
  const CliRun run = run_cli(
      {"split", "data.bin", "--to", floppy.string(), "--size", "1KB", "--yes"}, working_folder);
  setenv("PARVIX_HOME", home_.c_str(), 1);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(list_dir("a:\\"), std::vector<std::string>{"data.001"});
  EXPECT_FALSE(fs::exists(floppy / "h"));
}

}  // namespace
}  // namespace testing_support
