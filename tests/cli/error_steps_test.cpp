// Every error the tool reports names the step that failed and the file it
// worked on, beside the "Error #" line: a failure armed at each step of
// split, join, info, repair, the batch file, the checksum file and the log.

#include "app/cli/cli.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_injection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using platform::FaultOp;

// What the folder holds before the failing run.
enum class Before {
  kSource,           // c:\src\data.bin, 12,000 bytes
  kSet,              // and its split files in c:\out (5,000 bytes each)
  kSetWithChecksum,  // and data.sha256 beside them
  kSetWithRecovery,  // and recovery data, data.002 lost
};

struct StepCase {
  const char* label;
  Before before;
  std::vector<std::string> args;  // after the command's file; paths are DOS paths
  FaultOp op;
  int nth;
  int channel;
  int errno_value;
  std::string error_line;  // "Error # 70 : Permission denied."
  // The line naming the step: "Opening 'c:\out\data.001' failed."; a '*'
  // stands for the random part of a hidden file's name.
  std::string step_line;
  int status = 1;
};

void PrintTo(const StepCase& row, std::ostream* os) {
  *os << row.label;
}

// True when LINE is PATTERN, each '*' in it standing for any text.
bool matches(const std::string& line, const std::string& pattern) {
  const auto star = pattern.find('*');
  if (star == std::string::npos) return line == pattern;
  const std::string head = pattern.substr(0, star);
  const std::string tail = pattern.substr(star + 1);
  return line.size() >= head.size() + tail.size() && line.starts_with(head) && line.ends_with(tail);
}

class ErrorSteps : public CliTest, public ::testing::WithParamInterface<StepCase> {
 protected:
  void prepare(Before before) {
    write_random_file("c:\\src\\data.bin", 12000, 3);
    make_dir("c:\\joined");
    if (before == Before::kSource) return;
    std::vector<std::string> split{"split",  "data.bin", "--to", arg("c:\\out"),
                                   "--size", "5KB",      "--yes"};
    split.push_back(before == Before::kSetWithChecksum ? "--checksum" : "--no-checksum");
    if (before == Before::kSetWithRecovery) split.insert(split.end(), {"--recovery", "1"});
    const CliRun run = cli(split);
    ASSERT_EQ(run.status, 0) << run.err;
    if (before == Before::kSetWithRecovery) fs::remove(host("c:\\out\\data.002"));
  }

  // Runs the tool in a child of this process with the fault armed there, in
  // c:\src, standard input empty; what it wrote on standard error.
  CliRun run_failing(const StepCase& row) {
    std::vector<std::string> args;
    for (const auto& each : row.args) args.push_back(each.starts_with("c:\\") ? arg(each) : each);
    const fs::path err_file = host("c:\\") / "stderr.txt";
    const fs::path out_file = host("c:\\") / "stdout.txt";
    const fs::path folder = host("c:\\src");
    CliRun run;
    run.status = run_in_child(
        [&] {
          const int in = ::open("/dev/null", O_RDONLY);
          const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          if (in < 0 || out < 0 || err < 0 || ::chdir(folder.c_str()) != 0) return 99;
          ::dup2(in, 0);
          ::dup2(out, 1);
          ::dup2(err, 2);
          std::vector<const char*> argv{"parvix-cli"};
          for (const auto& each : args) argv.push_back(each.c_str());
          inject_fault(row.op, row.nth, row.errno_value, row.channel);
          return cli::run_cli(static_cast<int>(argv.size()), argv.data());
        },
        false);
    std::stringstream err;
    err << std::ifstream(err_file).rdbuf();
    run.err = err.str();
    fs::remove(err_file);
    fs::remove(out_file);
    return run;
  }
};

TEST_P(ErrorSteps, NameTheStepAndTheFile) {
  const StepCase& row = GetParam();
  prepare(row.before);
  const CliRun run = run_failing(row);
  EXPECT_EQ(run.status, row.status) << run.err;
  EXPECT_TRUE(said(run.err, row.error_line)) << run.err;
  const auto lines = lines_of(run.err);
  EXPECT_TRUE(std::any_of(
      lines.begin(), lines.end(),
      [&](const std::string& line) { return matches(line, "parvix-cli: " + row.step_line); }))
      << "no line \"" << row.step_line << "\" in:\n"
      << run.err;
}

constexpr int kSource = 1;  // the file split, or the rebuilt file
constexpr int kSplitFile = 2;
constexpr int kBesideTheSet = 3;  // the batch file, the checksum file
constexpr int kLog = 9;
constexpr int kAny = platform::kAnyChannel;

const std::string kDenied = "ERROR!: Error # 70 : Permission denied.";
const std::string kDeviceIo = "ERROR!: Error # 57 : Device I/O error.";
const std::string kDiskFull = "ERROR!: Error # 61 : Disk full.";
// info and repair end at the error without a box: the same line, untitled.
const std::string kDeniedNote = "Error # 70 : Permission denied.";
const std::string kDeviceIoNote = "Error # 57 : Device I/O error.";
const std::string kDiskFullNote = "Error # 61 : Disk full.";

// Without --checksum, the split writes no checksum file.
std::vector<std::string> split_with(std::initializer_list<std::string> more) {
  std::vector<std::string> args{"split", "data.bin", "--to", "c:\\out", "--size", "5KB", "--yes"};
  args.insert(args.end(), more);
  if (std::find(args.begin(), args.end(), "--checksum") == args.end())
    args.push_back("--no-checksum");
  return args;
}
const std::vector<std::string> kSplit = split_with({});
const std::vector<std::string> kJoin{"join", "c:\\out\\data.001", "--to", "c:\\joined", "--yes"};
std::vector<std::string> join_with(std::initializer_list<std::string> more) {
  std::vector<std::string> args = kJoin;
  args.insert(args.end(), more);
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorSteps,
    ::testing::Values(
        StepCase{"split_opening_the_source", Before::kSource, kSplit, FaultOp::kOpen, 1, kSource,
                 EACCES, kDenied, "Opening 'c:\\src\\data.bin' failed."},
        StepCase{"split_reading_the_source", Before::kSource, kSplit, FaultOp::kReadBlock, 1,
                 kSource, EACCES, kDenied, "Reading 'c:\\src\\data.bin' failed."},
        StepCase{"split_opening_a_split_file", Before::kSource, kSplit, FaultOp::kOpen, 2,
                 kSplitFile, EACCES, kDenied, "Opening 'c:\\out\\data.002' failed."},
        StepCase{"split_writing_a_split_file", Before::kSource, kSplit, FaultOp::kWriteBlock, 1,
                 kSplitFile, ENOSPC, kDiskFull, "Writing 'c:\\out\\data.001' failed."},
        StepCase{"split_replacing_an_old_split_file", Before::kSet, kSplit, FaultOp::kDelete, 1,
                 kAny, EACCES, kDenied, "Opening 'c:\\out\\data.001' failed."},
        StepCase{"split_deleting_the_source", Before::kSource, split_with({"--delete-source"}),
                 FaultOp::kDelete, 1, kAny, EACCES, kDenied,
                 "Deleting 'c:\\src\\data.bin' failed."},
        StepCase{"batch_file_opening", Before::kSource, split_with({"--raw"}), FaultOp::kOpen, 1,
                 kBesideTheSet, EACCES, kDenied, "Opening 'c:\\out\\data.bat' failed."},
        // Its lines reach the file when it is closed.
        StepCase{"batch_file_closing", Before::kSource, split_with({"--raw"}), FaultOp::kClose, 1,
                 kBesideTheSet, ENOSPC, kDiskFull, "Closing 'c:\\out\\data.bat' failed."},
        StepCase{"checksum_file_opening", Before::kSource, split_with({"--checksum"}),
                 FaultOp::kOpen, 1, kBesideTheSet, EACCES, kDenied,
                 "Opening 'c:\\out\\data.sha256' failed."},
        StepCase{"checksum_file_writing", Before::kSource, split_with({"--checksum"}),
                 FaultOp::kWriteBlock, 1, kBesideTheSet, ENOSPC, kDiskFull,
                 "Writing 'c:\\out\\data.sha256' failed."},
        // The run goes on without its log.
        StepCase{"log_opening", Before::kSource, split_with({"--log"}), FaultOp::kOpen, 1, kLog,
                 EACCES, "no log 'c:\\src\\wparvix95.log': Error # 70 : Permission denied.",
                 "Opening 'c:\\src\\wparvix95.log' failed.", 0},
        StepCase{"join_opening_a_split_file", Before::kSet, kJoin, FaultOp::kOpen, 2, kSplitFile,
                 EACCES, kDenied, "Opening 'c:\\out\\data.002' failed."},
        StepCase{"join_reading_the_header_record", Before::kSet, kJoin, FaultOp::kReadByte, 1,
                 kSplitFile, EACCES, kDenied, "Reading 'c:\\out\\data.001' failed."},
        StepCase{"join_reading_a_split_file", Before::kSet, kJoin, FaultOp::kReadBlock, 1,
                 kSplitFile, EACCES, kDenied, "Reading 'c:\\out\\data.001' failed."},
        StepCase{"join_opening_the_hidden_file", Before::kSet, kJoin, FaultOp::kOpen, 1, kSource,
                 EACCES, kDenied, "Opening 'c:\\joined\\.data.bin.parvix-*' failed."},
        StepCase{"join_writing_the_hidden_file", Before::kSet, kJoin, FaultOp::kWriteBlock, 1,
                 kSource, ENOSPC, kDiskFull, "Writing 'c:\\joined\\.data.bin.parvix-*' failed."},
        StepCase{"join_deleting_a_split_file", Before::kSet, join_with({"--delete-pieces"}),
                 FaultOp::kDelete, 1, kAny, EACCES, kDenied,
                 "Deleting 'c:\\out\\data.001' failed."},
        StepCase{"join_reading_the_checksum_file", Before::kSetWithChecksum, kJoin,
                 FaultOp::kReadBlock, 1, kBesideTheSet, EACCES, kDenied,
                 "Reading 'c:\\out\\data.sha256' failed."},
        StepCase{"info_opening_the_first_split_file",
                 Before::kSet,
                 {"info", "c:\\out\\data.001"},
                 FaultOp::kOpen,
                 1,
                 kSplitFile,
                 EACCES,
                 kDeniedNote,
                 "Opening 'c:\\out\\data.001' failed."},
        StepCase{"info_reading_the_checksum_file",
                 Before::kSetWithChecksum,
                 {"info", "c:\\out\\data.001"},
                 FaultOp::kOpen,
                 1,
                 kBesideTheSet,
                 EACCES,
                 kDeniedNote,
                 "Opening 'c:\\out\\data.sha256' failed."},
        StepCase{"info_reading_a_split_file_for_its_checksum",
                 Before::kSetWithChecksum,
                 {"info", "c:\\out\\data.001"},
                 FaultOp::kReadBlock,
                 2,
                 kSplitFile,
                 EIO,
                 kDeviceIoNote,
                 "Reading 'c:\\out\\data.002' failed."},
        StepCase{"repair_writing_the_rebuilt_split_file",
                 Before::kSetWithRecovery,
                 {"repair", "c:\\out\\data.001"},
                 FaultOp::kWriteBlock,
                 1,
                 kSource,
                 ENOSPC,
                 kDiskFullNote,
                 "Writing 'c:\\out\\.data.002.parvix-*' failed."}),
    [](const auto& row) { return std::string(row.param.label); });

// A log line that cannot be written: the working folder is a small disk of
// its own, full before the run (the log still opens: an empty file takes no
// block). The error names the log, and the split stops there.
TEST_F(CliTest, FailedLogLineNamesTheLog) {
  write_random_file("c:\\out\\data.bin", 12000, 3);
  const fs::path work = host("c:\\work");
  fs::create_directories(work);
  run_with_private_mounts([&] {
    if (!mount_tmpfs(work.c_str(), "size=64k")) return false;
    std::ofstream(work / "filler", std::ios::binary) << std::string(128 * 1024, 'x');
    const CliRun run = cli({"split", arg("c:\\out\\data.bin"), "--to", arg("c:\\out"), "--size",
                            "5KB", "--yes", "--no-checksum", "--log"},
                           "", "c:\\work");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(said(run.err, "ERROR!: Error # 61 : Disk full.")) << run.err;
    EXPECT_TRUE(said(run.err, "Writing 'c:\\work\\wparvix95.log' failed.")) << run.err;
    EXPECT_FALSE(exists("c:\\out\\data.001"));
    return true;
  });
}

}  // namespace
}  // namespace testing_support
