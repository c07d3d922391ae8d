// A fifo or a dangling link where parvix-cli reads or writes: the run ends at
// once with the box on standard error and exit 1, nothing written, nothing
// waiting for the fifo's other end.

#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

// Each row puts one unusual file in the way of a split or a join and names the message expected.
// The test first makes a good set in c:\out, then lets the row's arrange function add its
// obstacle, and only then runs the row's command from c:\src, which is why the arguments can be
// relative. The message still gives the full DOS path.
struct KindCase {
  const char* label;
  std::function<void(const fs::path& src, const fs::path& out)> arrange;
  std::vector<std::string> args;
  std::string line;  // the box on standard error
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.label;
}

class CliFileKinds : public CliTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CliFileKinds, RefusedAtOnceWithExitOne) {
  const KindCase& c = GetParam();
  write_random_file("c:\\src\\data.bin", 3000, 2);
  ASSERT_EQ(cli({"split", "data.bin", "--to", "../out", "--size", "1KB", "--yes"}).status, 0);
  c.arrange(host("c:\\src"), host("c:\\out"));
  // Taken after arrange, so the fifo or link named data.bin is part of the listing and has to be
  // there after the run too.
  const auto before = list_dir("c:\\out");

  const CliRun run = cli(c.args);

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(said(run.err, c.line)) << run.err;
  EXPECT_EQ(list_dir("c:\\out"), before);
  // The dangling link points here, outside c:\out, so a join that wrote through it would create
  // this file without changing the listing above.
  EXPECT_FALSE(fs::exists(host("c:\\nowhere.bin")));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CliFileKinds,
    ::testing::Values(KindCase{"SplitOfAFifo",
                               [](const fs::path& src, const fs::path&) {
                                 ASSERT_EQ(::mkfifo((src / "pipe.bin").c_str(), 0600), 0);
                               },
                               {"split", "pipe.bin", "--to", "../out", "--size", "1KB", "--yes"},
                               "File Error: Not a regular file: c:\\src\\pipe.bin"},
                      KindCase{"JoinOntoAFifo",
                               [](const fs::path&, const fs::path& out) {
                                 // The set was split from data.bin, so that is the name the join
                                 // wants to create in c:\out.
                                 ASSERT_EQ(::mkfifo((out / "data.bin").c_str(), 0600), 0);
                               },
                               {"join", "../out/data.001", "--to", "../out", "--yes"},
                               "File Error: Not a regular file: c:\\out\\data.bin"},
                      KindCase{
                          "JoinOntoADanglingLink",
                          [](const fs::path& src, const fs::path& out) {
                            fs::create_symlink(src.parent_path() / "nowhere.bin", out / "data.bin");
                          },
                          {"join", "../out/data.001", "--to", "../out", "--yes"},
                          "File Error: Not writing through a dangling link: c:\\out\\data.bin"}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace testing_support
