// --log: the window program's diagnostic log, in the working folder.

#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

namespace testing_support {
namespace {

// The log's lines; a free-space count, which depends on the machine, reads N.
std::vector<std::string> log_lines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each pass takes the text up to the next CR LF and moves start just past it: for "A\r\nB\r\n"
  // start goes 0, 3, 6 and ends at the log's size. An empty log gives no lines and passes the
  // check below.
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    std::string line = log.substr(start, end - start);
    for (const std::string label : {"Space free = ", "Space Free: "})
      if (line.starts_with(label)) line = label + "N";
    lines.push_back(line);
  }
  // Text after the last CR LF is not among the returned lines, so without this check a cut-off
  // last line would go unnoticed.
  EXPECT_EQ(start, log.size()) << "a line without CR LF";
  return lines;
}

TEST_F(CliTest, LogHoldsTheLinesOfTheLastRunStartedWithLog) {
  write_random_file("c:\\src\\data.bin", 25'000);
  make_dir("c:\\back");

  const CliRun split =
      cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes", "--log"});
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(
      said(split.err, "Parvix for Windows 95: Logging into file: 'c:\\src\\wparvix95.log'"));
  // 25,000 bytes at 10,240 a file make 10,240 + 10,240 + 4,520, hence three rounds of free space,
  // open and write.
  EXPECT_EQ(
      log_lines(read_file("c:\\src\\wparvix95.log")),
      (std::vector<std::string>{
          "Splitting file.", "Size of opened file:  25000", "Split size =  10240",
          "Filename = data.bin", "Space free = N", "Opening split file = c:\\out\\data.001",
          "Writing file:  1 of  3", "Space free = N", "Opening split file = c:\\out\\data.002",
          "Writing file:  2 of  3", "Space free = N", "Opening split file = c:\\out\\data.003",
          "Writing file:  3 of  3", "Done Splitting"}));

  // A run without --log leaves the log alone.
  ASSERT_EQ(cli({"info", "../out/data.001"}).status, 0);
  // The folder is still empty, so this join needs no --yes; the one below finds data.bin there and
  // does.
  ASSERT_EQ(cli({"join", "../out/data.001", "--to", arg("c:\\back")}).status, 0);
  EXPECT_EQ(log_lines(read_file("c:\\src\\wparvix95.log")).back(), "Done Splitting");

  // The next run with --log empties it first.
  const CliRun join = cli({"join", "../out/data.001", "--to", arg("c:\\back"), "--yes", "--log"});
  ASSERT_EQ(join.status, 0) << join.err;
  const auto lines = log_lines(read_file("c:\\src\\wparvix95.log"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Joining file.");
  EXPECT_EQ(lines.back(), "Join is done.");
  // An exact count of one also shows that no line of the flagless join was kept.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Opening file: c:\\out\\data.002"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Done Splitting"), 0);
}

TEST_F(CliTest, LogThatCannotBeOpenedDoesNotStopTheRun) {
  write_random_file("c:\\src\\data.bin", 25'000);
  make_dir("c:\\src\\wparvix95.log");  // a folder where the file would go

  const CliRun split =
      cli({"split", "data.bin", "--to", "../out", "--size", "10KB", "--yes", "--log"});
  EXPECT_EQ(split.status, 0) << split.err;
  // The match stops at "Error #", so the test does not depend on which error number opening a
  // folder gives.
  EXPECT_NE(split.err.find("parvix-cli: no log 'c:\\src\\wparvix95.log': Error #"),
            std::string::npos)
      << split.err;
  EXPECT_EQ(list_dir("c:\\out").size(), 3u);
}

}  // namespace
}  // namespace testing_support
