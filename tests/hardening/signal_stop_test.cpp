// parvix-cli stopped by SIGINT, SIGTERM or SIGHUP in the middle of a split
// and of a join: the run ends as the window's Stop ends it, says on standard
// error what it kept and where, and exits with 128 + the signal. The tool is
// stepped one system call at a time, so where the signal lands never depends
// on how loaded the machine is.

#include "tests/support/cli_process.h"
#include "tests/support/temp_home.h"

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::cli_binary;
using testing_support::run_cli_to_file;
using testing_support::signal_cli_when;

// 45 split files at "360K": far more than the tool writes in the one system
// call it is let make between two looks.
constexpr std::size_t kSourceSize = 16'000'000;
constexpr std::size_t kPieceData = 362406;
constexpr int kSplitFiles = 45;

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

class SignalStopped : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    if (cli_binary().empty()) GTEST_SKIP() << "parvix-cli is not built (target parvix-cli)";
    original = testing_support::random_bytes(kSourceSize, 7);
    write_file("c:\\src\\big.bin", original);
    make_dir("c:\\out");
    make_dir("c:\\joined");
    output = root_ / "cli-output.txt";
  }

  std::string arg(std::string_view dos_path) const { return host(dos_path).string(); }
  std::string piece(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "c:\\out\\big.%03d", number);
    return name;
  }
  std::vector<std::string> split_args() const {
    return {"split", arg("c:\\src\\big.bin"), "--to", arg("c:\\out"), "--size", "360K", "--yes"};
  }
  std::vector<std::string> join_args(bool delete_pieces) const {
    std::vector<std::string> args{"join", arg("c:\\out\\big.001"), "--to", arg("c:\\joined"),
                                  "--yes"};
    if (delete_pieces) args.push_back("--delete-pieces");
    return args;
  }
  std::string cli_output() const {
    std::ifstream in(output);
    return std::string(std::istreambuf_iterator<char>(in), {});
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
  std::string original;
  fs::path output;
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
