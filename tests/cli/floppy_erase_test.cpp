// The erase question on a real 1.44 MB floppy: a tmpfs mounted on drive a:'s
// folder in a private mount namespace of a child process, so nothing leaks
// into the machine. Needs root; skipped where the mount is refused.

#include "tests/cli/cli_fixture.h"
#include "tests/support/child_process.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

struct EraseCase {
  const char* label;
  std::vector<std::string> flags;
  int status;
  std::vector<std::string> floppy_after;
  std::string says;  // a line of standard error, after "parvix-cli: "
};

// Names the case in failure messages.
void PrintTo(const EraseCase& erase, std::ostream* os) {
  *os << erase.label;
}

class FloppyEraseTest : public CliTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(FloppyEraseTest, EraseOnlyWithItsFlag) {
  const EraseCase& erase = GetParam();
  // Exactly one 720 K split file of data: the set needs one disk.
  write_random_file("c:\\src\\data.bin", 730'062);
  const std::filesystem::path floppy = add_drive('a');

  run_with_private_mounts([&]() -> bool {
    if (!mount_tmpfs(floppy.c_str(), "size=1440k")) return false;
    // An old file leaves too little room for a split file.
    write_random_file("a:\\old.bin", 1'000'000);
    std::vector<std::string> args = {"split",  "data.bin", "--to", floppy.string(),
                                     "--size", "720K",     "--yes"};
    args.insert(args.end(), erase.flags.begin(), erase.flags.end());
    const CliRun run = cli(args);
    EXPECT_EQ(run.status, erase.status) << run.err;
    EXPECT_TRUE(said(run.err, "Error!: Not enough disk space on drive: 'a:\\'")) << run.err;
    EXPECT_TRUE(said(run.err, "Question: Erase ALL data on floppy disk?")) << run.err;
    EXPECT_TRUE(said(run.err, erase.says)) << run.err;
    EXPECT_EQ(list_dir("a:\\"), erase.floppy_after);
    return true;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FloppyEraseTest,
    ::testing::Values(
        EraseCase{"erase_floppy",
                  {"--erase-floppy"},
                  0,
                  {"data.001"},
                  "Split Finished:  1 files were created in \"a:\\\""},
        // No, then "Try Another Disk?" answered No: nothing is erased or written.
        EraseCase{"no_flag", {}, 1, {"old.bin"}, "the floppy is erased only with --erase-floppy"}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace testing_support
