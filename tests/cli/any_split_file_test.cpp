// Any split file names its set: join and info take the one a user sees
// (data.003) and start from the set's data.001; a missing data.001 is named.
// And the tool says which version it is.

#include "parvix_version.h"
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

class AnySplitFileTest : public CliTest {
 protected:
  // data.bin (25,000 bytes) split at 10 KB into c:\out: data.001 to data.003.
  void SetUp() override {
    CliTest::SetUp();
    data_ = random_bytes(25'000, 3);
    write_file("c:\\src\\data.bin", data_);
    const CliRun split = cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes"});
    ASSERT_EQ(split.status, 0) << split.err;
    ASSERT_EQ(list_dir("c:\\out"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
  }
  std::string data_;
};

TEST_F(AnySplitFileTest, InfoOfEverySplitFileReportsTheWholeSet) {
  const CliRun first = cli({"info", arg("c:\\out\\data.001")});
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* name : {"data.002", "data.003"}) {
    SCOPED_TRACE(name);
    const CliRun run = cli({"info", arg(std::string("c:\\out\\") + name)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, first.out);
  }
}

TEST_F(AnySplitFileTest, JoinFromTheLastSplitFileRebuildsTheFile) {
  make_dir("c:\\back");
  const CliRun run = cli({"join", arg("c:\\out\\data.003"), "--to", arg("c:\\back")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(said(run.err, "Join Finished: File \"data.bin\" was created in \"c:\\back\""))
      << run.err;
  EXPECT_EQ(read_file("c:\\back\\data.bin"), data_);
}

TEST_F(AnySplitFileTest, JoinWithoutTheFirstSplitFileNamesItAndWritesNothing) {
  std::filesystem::remove(host("c:\\out\\data.001"));
  make_dir("c:\\back");
  const std::string first = arg("c:\\out\\data.001");
  const CliRun run = cli({"join", arg("c:\\out\\data.002"), "--to", arg("c:\\back"), "--yes"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "parvix-cli: the first split file of the set, " + first + ", is missing\n");
  EXPECT_TRUE(list_dir("c:\\back").empty());
  EXPECT_EQ(list_dir("c:\\out"), (std::vector<std::string>{"data.002", "data.003"}));
}

TEST_F(CliTest, VersionIsTheProgramsVersion) {
  const CliRun run = cli({"--version"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string("parvix-cli ") + parvix::kVersion + "\n");
}

}  // namespace
}  // namespace testing_support
