// The diagnostic log of a headless split and join: every line, in order,
// byte for byte (the leading-space numbers give the double spaces).

#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Reply;
using Lines = std::vector<std::string>;

// A fixed figure keeps the free-space lines the same on any machine. Its digits are spelled out
// again in kSplitLines, join_file_lines and the last lines of the raw join, so they change
// together.
constexpr std::int64_t kFreeBytes = 123456789;

// The last line gets its CR LF too, so the result can be compared with the whole log file, and an
// empty list gives an empty text.
std::string as_log(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// data.bin of 12,000 bytes cut into 5,000-byte pieces: three split files.
const Lines kSplitLines = {
    "Splitting file.",
    "Size of opened file:  12000",
    "Split size =  5000",
    "Filename = data.bin",
    "Space free =  123456789",
    "Opening split file = c:\\sets\\data.001",
    "Writing file:  1 of  3",
    "Space free =  123456789",
    "Opening split file = c:\\sets\\data.002",
    "Writing file:  2 of  3",
    "Space free =  123456789",
    "Opening split file = c:\\sets\\data.003",
    "Writing file:  3 of  3",
    "Done Splitting",
};

// The lines of one split file of a join, from the free space to the
// running total.
Lines join_file_lines(int number, const std::string& length, const std::string& total,
                      const std::string& size_text, bool first) {
  // The two zeros are literal, so NUMBER must stay between 1 and 9: 3 gives data.003, but 10 would
  // give data.0010.
  const std::string path = "c:\\sets\\data.00" + std::to_string(number);
  Lines lines = {"Space Free:  123456789", "Opening file: " + path, "Opened file: " + path,
                 "Size of input file: " + length};
  // The rebuilt file is opened once, while the first split file is being read, so these lines
  // stand between that file's size and its copy loop.
  if (first)
    lines.insert(lines.end(), {"Opening Orig file name: c:\\dest\\data.bin",
                               "Orig file size: " + size_text, "Opening file: c:\\dest\\data.bin"});
  // SIZE_TEXT brings its own leading space. A raw join passes "" and the label then ends the line.
  lines.insert(lines.end(), {"before copy loop. (join): ", "after main copy loop. (join): ",
                             "closing file: " + path, "closed file: " + path,
                             "size of running total: " + total, "Orig file size: " + size_text});
  return lines;
}

// Taking the parts as an initializer list lets a caller mix braced lines with the result of
// join_file_lines in one call; their order is kept.
Lines concatenated(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class LogLines : public testing_support::EngineTest {
 protected:
  // The base fixture is set up first, since the folders, files and log made here depend on it.
  // Logging is already on when a test body starts.
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return kFreeBytes; });
    make_dir("c:\\sets");
    write_random_file("c:\\src\\data.bin", 12000);
    start_logging();
  }

  // The box counts in units of 1,024 bytes, and 4.8828125 x 1,024 is exactly 5,000. The replies
  // must be scripted before go(), which uses them up as its boxes appear.
  void split(bool raw, std::vector<Reply> replies) {
    window.split = true;
    window.size = ui::SizeOption::kKb;
    window.size_box = "4.8828125";  // 5,000 bytes
    window.raw_split = raw;
    window.destination_directory = "c:\\sets";
    select("data.bin");
    dialogs.script(std::move(replies));
    go();
  }

  // Works on the set an earlier split() left in c:\sets, so it has to follow one in the same test.
  // The rebuilt file goes to c:\dest, away from the source in c:\src.
  void join(std::vector<Reply> replies) {
    window.split = false;
    window.source_directory = "c:\\sets";
    window.destination_directory = "c:\\dest";
    select("data.001");
    dialogs.script(std::move(replies));
    go();
  }

  std::string log_text() const { return read_file("c:\\wparvix95.log"); }
};

TEST_F(LogLines, SplitAndJoinOfASetWithItsHeader) {
  split(false, {Reply::yes(), Reply::ok()});
  join({Reply::ok()});

  // The first split file is 17 bytes longer than its data: the header record "data.bin   12000/"
  // is 8 + 3 + 5 + 1 characters. The running total leaves the header out, so it goes 5000, 10000,
  // 12000.
  const Lines join_lines = concatenated({
      {"Joining file.", "Selected file: data.001"},
      join_file_lines(1, " 5017", " 5000", " 12000", true),
      join_file_lines(2, " 5000", " 10000", " 12000", false),
      join_file_lines(3, " 2000", " 12000", " 12000", false),
      {"Join is done."},
  });
  EXPECT_EQ(log_text(), as_log(concatenated({kSplitLines, join_lines})));
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(LogLines, RawJoinHasNothingAfterTheSizeLabel) {
  // A raw split is expected to log the same lines as one with a header, so kSplitLines serves both
  // tests.
  split(true, {Reply::yes(), Reply::ok()});
  join({Reply::ok(), Reply::typed("data.bin"), Reply::ok()});

  // The batch file the split wrote lies beside the set: the join counts the
  // split files once it has read the first.
  Lines first = join_file_lines(1, " 5000", " 5000", "", true);
  // Position 4 is just after "Size of input file" and before "Opening Orig file name", as the
  // first four lines come from the list join_file_lines starts with.
  first.insert(first.begin() + 4,
               "The batch file 'c:\\sets\\data.bat' lies beside this raw set: 3 "
               "split files were found, numbered from data.001 to data.003 "
               "without a gap.");
  const Lines join_lines = concatenated({
      {"Joining file.", "Selected file: data.001"},
      first,
      join_file_lines(2, " 5000", " 10000", "", false),
      join_file_lines(3, " 2000", " 12000", "", false),
      // The first missing number ends a raw join.
      {"Space Free:  123456789", "Opening file: c:\\sets\\data.004",
       "Opened file: c:\\sets\\data.004", "Size of input file:  0", "Join is done."},
  });
  EXPECT_EQ(log_text(), as_log(concatenated({kSplitLines, join_lines})));
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(LogLines, ErrorReportedByTheHandlerEndsTheTrace) {
  // The fault hits the first open on channel 2, which is data.001. The source has been opened by
  // then, so its size is still logged.
  testing_support::inject_fault(platform::FaultOp::kOpen, 1, EACCES, 2);
  split(false, {Reply::yes(), Reply::ok()});

  // The trace stops at the error and its notice: neither "Writing file" nor "Done Splitting"
  // follows.
  EXPECT_EQ(log_text(), as_log({
                            "Splitting file.",
                            "Size of opened file:  12000",
                            "Split size =  5000",
                            "Filename = data.bin",
                            "Space free =  123456789",
                            "Opening split file = c:\\sets\\data.001",
                            "Error # 70 : Permission denied.",
                            "Opening 'c:\\sets\\data.001' failed.",
                        }));
  EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(LogLines, NothingIsWrittenWhileLoggingIsOff) {
  // SetUp has already started logging, so it is switched off here, before the split runs.
  form.logging = 0;
  split(false, {Reply::yes(), Reply::ok()});
  EXPECT_EQ(log_text(), "");
}

}  // namespace
