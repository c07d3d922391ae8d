// Split then join through the built tool, for header and raw sets.

#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

struct RoundTrip {
  const char* label;
  std::string name;
  std::size_t bytes;
  std::string size;
  bool raw;
  std::string first;  // the first split file
  int pieces;         // split files on disk
};

// Names the case in failure messages.
void PrintTo(const RoundTrip& trip, std::ostream* os) {
  *os << trip.label;
}

class RoundTripTest : public CliTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, JoinRebuildsTheFileTheSplitCut) {
  const RoundTrip& trip = GetParam();
  const std::string data = random_bytes(trip.bytes, 7);
  write_file("c:\\src\\" + trip.name, data);
  make_dir("c:\\back");

  std::vector<std::string> split_args = {"split",  trip.name, "--to", "../out",
                                         "--size", trip.size, "--yes"};
  if (trip.raw) split_args.push_back("--raw");
  const CliRun split = cli(split_args);
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(said(split.err, "Split Finished:  " + std::to_string(trip.pieces) +
                                  " files were created in \"c:\\out\""))
      << split.err;
  // Standard error is a pipe here: no progress line.
  EXPECT_EQ(split.err.find('%'), std::string::npos) << split.err;
  EXPECT_EQ(split.err.find('\x1b'), std::string::npos);

  std::vector<std::string> join_args = {"join", trip.first, "--to", arg("c:\\back")};
  if (trip.raw) join_args.insert(join_args.end(), {"--name", trip.name});
  const CliRun join = cli(join_args, "", "c:\\out");
  ASSERT_EQ(join.status, 0) << join.err;
  EXPECT_TRUE(
      said(join.err, "Join Finished: File \"" + trip.name + "\" was created in \"c:\\back\""))
      << join.err;
  EXPECT_EQ(read_file("c:\\back\\" + trip.name), data);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTripTest,
    ::testing::Values(
        RoundTrip{"preset", "data.bin", 3'000'000, "1.44M", false, "data.001", 3},
        RoundTrip{"kb_name_with_space", "my file.txt", 25'000, "10kb", false, "my file.001", 3},
        RoundTrip{"meg_fraction_several_dots", "a.b.c", 2'600'000, "1.5MEG", false, "a.001", 2},
        // A name led by its only dot is the whole base: .profile.001, ...
        RoundTrip{"name_led_by_its_only_dot", ".profile", 25'000, "10KB", false, ".profile.001", 3},
        RoundTrip{"raw", "data.bin", 25'000, "10KB", true, "data.001", 3},
        // Names are bytes: one in the code page and beyond it comes back as
        // it was.
        RoundTrip{"name_in_and_beyond_the_code_page", "\xc3\xbf\xe6\x97\xa5.bin", 25'000, "10KB",
                  false, "\xc3\xbf\xe6\x97\xa5.001", 3},
        // Planned three, but the data fill two: the empty third is never made.
        RoundTrip{"raw_whole_pieces", "blocks.dat", 20'480, "10KB", true, "blocks.001", 2}),
    [](const auto& row) { return std::string(row.param.label); });

TEST_F(CliTest, SplitWritesIntoTheWorkingFolderWithoutTo) {
  write_random_file("c:\\src\\data.bin", 25'000);
  const CliRun split =
      cli({"split", arg("c:\\src\\data.bin"), "--size", "10KB", "--yes"}, "", "c:\\out");
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(list_dir("c:\\out"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
}

TEST_F(CliTest, DeleteFlagsRemoveTheSourceAndThePiecesAfterUse) {
  const std::string data = random_bytes(25'000, 3);
  write_file("c:\\src\\data.bin", data);
  make_dir("c:\\back");

  ASSERT_EQ(
      cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes", "--delete-source"})
          .status,
      0);
  EXPECT_FALSE(exists("c:\\src\\data.bin"));

  const CliRun join =
      cli({"join", "data.001", "--to", arg("c:\\back"), "--delete-pieces"}, "", "c:\\out");
  ASSERT_EQ(join.status, 0) << join.err;
  EXPECT_TRUE(list_dir("c:\\out").empty());
  EXPECT_EQ(read_file("c:\\back\\data.bin"), data);
}

}  // namespace
}  // namespace testing_support
