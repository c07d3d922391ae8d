// parvix-cli join on a damaged set with recovery data beside it: Parvix's
// own recovery files and the real par2 tool's.

#include "tests/cli/cli_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class CliJoinRepair : public CliTest {
 protected:
  // The base class goes first, as the files below are made through its helpers.
  void SetUp() override {
    CliTest::SetUp();
    write_random_file("c:\\src\\data.bin", 17000, 9);  // four split files of 5,000 bytes
    make_dir("c:\\joined");
  }
  // A failed ASSERT leaves only this function, not the test that called it; the failure is
  // reported and the test runs on.
  void split(const std::vector<std::string>& recovery) {
    std::vector<std::string> args{
        "split", arg("c:\\src\\data.bin"), "--to", arg("c:\\out"), "--size", "5KB", "--yes"};
    args.insert(args.end(), recovery.begin(), recovery.end());
    const CliRun run = cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // Keeps the length and so leaves damage that only the content shows. The file must have at least
  // 340 bytes.
  void flip(const std::string& name) {
    std::string bytes = read_file("c:\\out\\" + name);
    for (std::size_t i = 300; i < 340; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x77);
    write_file("c:\\out\\" + name, bytes);
  }
  CliRun join(const std::string& named) {
    return cli({"join", arg("c:\\out\\" + named), "--to", arg("c:\\joined"), "--yes"});
  }
};

TEST_F(CliJoinRepair, RepairsInMemoryOrRefusesWithNothingWritten) {
  split({"--recovery", "1"});
  fs::remove(host("c:\\out\\data.001"));
  // Named by a surviving split file, as data.001 is gone.
  CliRun run = join("data.002");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(said(run.err, "Split file rebuilt from the recovery data: c:\\out\\data.001"))
      << run.err;
  EXPECT_TRUE(said(run.err,
                   "Split Files Repaired: Rebuilt from the recovery data: data.001. The split "
                   "files on the disk were left as they were."))
      << run.err;
  EXPECT_EQ(read_file("c:\\joined\\data.bin"), read_file("c:\\src\\data.bin"));
  EXPECT_FALSE(exists("c:\\out\\data.001"));

  // Removed so that an empty folder afterwards shows that the refused join left nothing there.
  // data.001 is still missing, so with data.003 changed there are two slices to rebuild and one to
  // do it with.
  fs::remove(host("c:\\joined\\data.bin"));
  flip("data.003");
  run = join("data.002");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(said(run.err,
                   "Repair Error: The split files cannot be repaired: 2 slices are missing and "
                   "there is 1 recovery slice."))
      << run.err;
  EXPECT_TRUE(list_dir("c:\\joined").empty());
}

// Recovery files the real par2 made over Parvix's split files, several
// slices to a split file.
TEST_F(CliJoinRepair, RepairsFromRecoveryFilesOfTheRealPar2) {
  // A missing tool fails the test and does not skip it.
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2 is missing: scripts/install-deps.sh test installs it";
  split({"--no-recovery"});
  // Slices of 1,000 bytes, with 8 more for recovery. The changed bytes 300 to 339 spoil one slice
  // of data.001; data.004, with 17000 - 3 * 5120 = 1640 bytes, is lost with two. Three of the 8
  // suffice.
  const std::string command = "cd '" + arg("c:\\out") +
                              "' && par2 create -q -q -s1000 -c8 data.par2 data.001 data.002 "
                              "data.003 data.004 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  fs::remove(host("c:\\out\\data.004"));
  flip("data.001");
  const CliRun run = join("data.002");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(said(run.err,
                   "Split Files Repaired: Rebuilt from the recovery data: data.001, data.004. The "
                   "split files on the disk were left as they were."))
      << run.err;
  EXPECT_EQ(read_file("c:\\joined\\data.bin"), read_file("c:\\src\\data.bin"));
}

}  // namespace
}  // namespace testing_support
