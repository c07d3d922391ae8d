// parvix-cli stopped by SIGINT, SIGTERM or SIGHUP in the middle of a split
// and of a join: the run ends as the window's Stop ends it, says on standard
// error what it kept and where, and exits with 128 + the signal. The tool is
// stepped one system call at a time, so where the signal lands never depends
// on how loaded the machine is.

#include "tests/support/traced_cli_fixture.h"

#include <signal.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::run_cli_to_file;
using testing_support::signal_cli_when;

std::string signal_text(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

class SignalStopped : public testing_support::TracedCliTest {
 protected:
  void SetUp() override {
    TracedCliTest::SetUp();
    set_up_source(7);
  }

  // The line the tool says about the stop, from "parvix-cli: Stopped by".
  std::string stop_line() const {
    const std::string text = cli_output();
    const auto at = text.find("parvix-cli: Stopped by ");
    if (at == std::string::npos) return {};
    return text.substr(at, text.find('\n', at) - at);
  }
  void split_whole_set() {
    ASSERT_EQ(run_cli_to_file(split_args(), output), 0) << cli_output();
    fs::remove(output);
  }
  std::uintmax_t hidden_size() const {
    for (const auto& name : list_dir("c:\\joined")) {
      std::error_code ec;
      const auto size = fs::file_size(host("c:\\joined\\" + name), ec);
      if (name.starts_with(".") && name.find(".parvix-join") == std::string::npos && !ec)
        return size;
    }
    return 0;
  }
};

class SignalStop : public SignalStopped, public ::testing::WithParamInterface<int> {
 protected:
  std::string signal_text() const { return hardening::signal_text(GetParam()); }
};

TEST_P(SignalStop, MidSplitTheSourceStaysAndNoSplitFileIsLeft) {
  const int status =
      signal_cli_when(split_args(), output, {{[&] { return exists(piece(2)); }, GetParam()}});
  EXPECT_EQ(status, 128 + GetParam()) << cli_output();
  EXPECT_EQ(stop_line(), "parvix-cli: Stopped by " + signal_text() + ". The source '" +
                             std::string("c:\\src\\big.bin") +
                             "' is kept; the split files this run wrote were removed.")
      << cli_output();
  EXPECT_TRUE(list_dir("c:\\out").empty()) << "a split file was left";
  EXPECT_TRUE(read_file("c:\\src\\big.bin") == original) << "the source changed";
}

TEST_P(SignalStop, MidJoinTheSplitFilesStayAndNoFileIsLeft) {
  split_whole_set();
  const int status = signal_cli_when(join_args(false), output,
                                     {{[&] { return hidden_size() >= kPieceData; }, GetParam()}});
  EXPECT_EQ(status, 128 + GetParam()) << cli_output();
  EXPECT_EQ(stop_line(), "parvix-cli: Stopped by " + signal_text() +
                             ". The split files in 'c:\\out' are kept; the unfinished file was "
                             "removed.")
      << cli_output();
  EXPECT_TRUE(list_dir("c:\\joined").empty()) << "the unfinished file was left";
  EXPECT_EQ(list_dir("c:\\out").size(), static_cast<std::size_t>(kSplitFiles));
  ASSERT_EQ(run_cli_to_file(join_args(false), output), 0) << cli_output();
  EXPECT_TRUE(read_file("c:\\joined\\big.bin") == original);
}

// Two split files deleted, then the signal: the data they held is kept and
// said to be, and the same join run again finishes the file.
TEST_P(SignalStop, MidJoinWithDeletePiecesKeepsTheDataAndARerunFinishesIt) {
  split_whole_set();
  const int status =
      signal_cli_when(join_args(true), output, {{[&] { return !exists(piece(2)); }, GetParam()}});
  EXPECT_EQ(status, 128 + GetParam()) << cli_output();
  EXPECT_NE(stop_line().find("parvix-cli: Stopped by " + signal_text() +
                             ". Split files already joined were deleted; their data is kept in "
                             "'c:\\joined\\.big.bin.parvix-"),
            std::string::npos)
      << cli_output();
  EXPECT_NE(stop_line().find("run the same join again to finish it."), std::string::npos);
  EXPECT_FALSE(exists(piece(1)));
  EXPECT_FALSE(exists("c:\\joined\\big.bin"));

  fs::remove(output);
  ASSERT_EQ(run_cli_to_file(join_args(true), output), 0) << cli_output();
  EXPECT_NE(cli_output().find("parvix-cli: Continuing the join: 'c:\\joined\\.big.bin.parvix-"),
            std::string::npos)
      << cli_output();
  EXPECT_TRUE(read_file("c:\\joined\\big.bin") == original) << "the rerun did not rebuild it";
  EXPECT_EQ(list_dir("c:\\joined"), std::vector<std::string>{"big.bin"});
  EXPECT_TRUE(list_dir("c:\\out").empty()) << "split files were left";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStop, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& row) {
                           return row.param == SIGINT    ? std::string("Sigint")
                                  : row.param == SIGTERM ? std::string("Sigterm")
                                                         : std::string("Sighup");
                         });

// A second Ctrl-C while the first one's clean-up runs changes nothing: the
// clean-up still removes every split file.
TEST_F(SignalStopped, ASecondCtrlCDuringTheCleanUpLeavesNothingMoreBehind) {
  const int status =
      signal_cli_when(split_args(), output,
                      {{[&] { return exists(piece(3)); }, SIGINT},
                       // The clean-up has begun: the first split file is gone, others not yet.
                       {[&] { return !exists(piece(1)); }, SIGINT}});
  EXPECT_EQ(status, 128 + SIGINT) << cli_output();
  EXPECT_TRUE(list_dir("c:\\out").empty()) << "a split file was left";
  EXPECT_TRUE(read_file("c:\\src\\big.bin") == original);
}

}  // namespace
}  // namespace hardening
