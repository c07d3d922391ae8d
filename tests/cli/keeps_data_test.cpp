// What the tool keeps safe as a user runs it: names a DOS path cannot carry,
// a set another run is writing, and which file an error came from.

#include "platform/target_lock.h"
#include "tests/cli/cli_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class KeepsData : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    source = random_bytes(25'000, 3);
    write_file("c:\\src\\data.bin", source);
  }
  std::string source;
};

struct NameCase {
  const char* label;
  std::vector<std::string> args;
};

// A "\" in a host name would be read as a separator: the tool refuses it
// before anything is read, written or deleted.
TEST_F(KeepsData, NamesADosPathCannotCarryAreRefused) {
  const std::string wrong_file = random_bytes(25'000, 4);
  make_dir("c:\\src\\a");
  write_file("c:\\src\\a\\b.bin", wrong_file);  // what "a\b.bin" would reach
  std::ofstream((root_ / "c" / "src" / "a\\b.bin").string()) << "the file named a\\b.bin";
  fs::create_directories(root_ / "c" / "out" / "o\\..\\..\\esc");
  fs::create_directories(root_ / "c" / "out" / "o:x");

  const NameCase cases[] = {
      {"file with a backslash",
       {"split", "a\\b.bin", "--to", "../out", "--delete-source", "--yes"}},
      {"folder with a backslash",
       {"split", "data.bin", "--to", "../out/o\\..\\..\\esc", "--delete-source", "--yes"}},
      {"folder with a colon", {"split", "data.bin", "--to", "../out/o:x", "--yes"}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CliRun run = cli(c.args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("cannot be used: the name '"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
  EXPECT_TRUE(read_file("c:\\src\\a\\b.bin") == wrong_file);
  EXPECT_EQ(list_dir("c:\\src"), (std::vector<std::string>{"a", "a\\b.bin", "data.bin"}));
  EXPECT_EQ(list_dir("c:\\out"), (std::vector<std::string>{"o:x", "o\\..\\..\\esc"}));
  EXPECT_FALSE(fs::exists(root_ / "esc"));
  EXPECT_FALSE(fs::exists(root_ / "c" / "esc"));
}

TEST_F(KeepsData, ASetAnotherRunWritesIsRefusedAtOnce) {
  platform::TargetLock other_run;
  ASSERT_TRUE(other_run.claim("c:\\out\\data.001"));

  const CliRun run = cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes"});

  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(said(run.err,
                   "Error!: 'c:\\out\\data.001' is being written by another run of "
                   "Parvix."))
      << run.err;
  EXPECT_TRUE(list_dir("c:\\out").empty());
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);

  other_run = platform::TargetLock();
  EXPECT_EQ(cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes"}).status, 0);
}

TEST_F(KeepsData, AnErrorIsFollowedByTheFileAndStep) {
  make_dir("c:\\out\\data.001");  // a folder where the first split file goes

  const CliRun run =
      cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--delete-source", "--yes"});

  EXPECT_EQ(run.status, 1) << run.err;
  const auto lines = lines_of(run.err);
  const auto box = std::find(lines.begin(), lines.end(),
                             "parvix-cli: ERROR!: Error # 75 : Path/File access error.");
  ASSERT_NE(box, lines.end()) << run.err;
  ASSERT_NE(box + 1, lines.end()) << run.err;
  EXPECT_EQ(*(box + 1), "parvix-cli: Opening 'c:\\out\\data.001' failed.");
  EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
}

}  // namespace
}  // namespace testing_support
