// The end of a split keeps the source whenever the set may not hold it: the
// source changed while it was read, or a split file is no longer whole.
// Each row checks what the user had before is still there after.

#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::Reply;

// Splits a source of 30,000 bytes into two files and interferes at a chosen moment, to see that
// the source is deleted only when the set surely holds it. One group of tests changes the source
// at the second block read, through an injected action. The other damages a split file while the
// "Split Finished" box is up. Both then compare the boxes after the first question, the files on
// disk and, in the table tests, the log.
constexpr const char* kSource = "c:\\src\\data.bin";
// 17 characters: 8 for the name, 3 blanks, 5 digits and the slash. They come on top of the data,
// so data.001 is 20,480 + 17 = 20,497 bytes long.
constexpr const char* kHeader = "data.bin   30000/";

class SplitSourceKept : public testing_support::EngineTest {
 public:
  // For the rows' actions.
  using TempHome::host;
  void append_to_source(const std::string& text) const {
    std::ofstream(host(kSource), std::ios::binary | std::ios::app) << text;
  }

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = testing_support::random_bytes(30000, 5);
    write_file(kSource, source);
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";  // 20,480 + 9,520 data bytes
  }
  void TearDown() override {
    // An action that never fired still holds references to this test and its locals, so it must
    // not outlive them.
    testing_support::clear_faults();
    EngineTest::TearDown();
  }

  std::string log_text() const { return read_file("c:\\wparvix95.log"); }

  // The data of the set, header record removed.
  std::string data_of_set() const {
    const std::string data = read_file("c:\\dest\\data.001") + read_file("c:\\dest\\data.002");
    // Without the expected header the result is empty, so the comparison with the source fails
    // instead of passing on shifted data.
    return data.starts_with(kHeader) ? data.substr(std::string(kHeader).size()) : std::string();
  }

  // Boxes after the first question, as "style title: text".
  std::vector<std::string> boxes_after_question() const {
    std::vector<std::string> lines;
    // Starts at 1 to leave out the split question. A run with no boxes gives an empty list.
    for (std::size_t i = 1; i < dialogs.boxes.size(); ++i)
      lines.push_back(std::to_string(dialogs.boxes[i].style) + " " +
                      dialogs.boxes[i].title.value_or("") + ": " + dialogs.boxes[i].text);
    return lines;
  }

  // The text of a box written as "style title: text".
  static std::string text_of(const std::string& box) { return box.substr(box.find(": ") + 2); }

  std::string source;
};

struct ChangeCase {
  const char* name;
  bool delete_orig;
  // Done to the source while the split reads it (before its second block).
  std::function<void(SplitSourceKept&)> change;
  const char* appended;  // what the source holds after its old bytes
  const char* report;    // the box after "Split Finished"; "" for none
};

// The wording when deletion was asked for; it tells the user why the file is still there. kChanged
// is for a split that was not going to delete anything.
const char* const kChangedKept =
    "48 Source File Changed: 'c:\\src\\data.bin' changed while it was being split, so it was "
    "kept. The split files may not match it.";
const char* const kChanged =
    "48 Source File Changed: 'c:\\src\\data.bin' changed while it was being split. The split "
    "files may not match it.";

class SourceChangedDuringSplit : public SplitSourceKept,
                                 public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SourceChangedDuringSplit, IsKeptAndReported) {
  const ChangeCase& c = GetParam();
  window.delete_orig = c.delete_orig;
  // The unchanged row has no action, and calling an empty std::function would throw.
  if (c.change)
    testing_support::inject_action(
        platform::FaultOp::kReadBlock, 2, [&] { c.change(*this); }, 1);
  start_logging();
  // The last reply is for the report box. The unchanged row leaves it unused.
  dialogs.script({Reply::yes(), Reply::ok(), Reply::ok()});

  go();

  std::vector<std::string> expected = {"64 Split Finished:  2 files were created in \"c:\\dest\""};
  // Comparing the whole list also proves that a row without a report shows no further box.
  if (*c.report) expected.push_back(c.report);
  EXPECT_EQ(boxes_after_question(), expected);
  // The set holds the bytes the source had when the split began.
  EXPECT_TRUE(data_of_set() == source);
  // The source goes only if deletion was asked for and nothing was reported. The first row gives
  // false here, the others true.
  const bool kept = !c.delete_orig || *c.report;
  EXPECT_EQ(exists(kSource), kept);
  if (kept) {
    EXPECT_TRUE(read_file(kSource) == source + c.appended);
  }
  if (*c.report) {
    // The log is searched for the text alone, without the style and title that text_of cuts off.
    EXPECT_NE(log_text().find(text_of(c.report)), std::string::npos);
  }
}

// The touched row changes no byte, so a new modification time alone must be enough to keep the
// source. In the appended rows the late text stays in the source and must not reach the set.
INSTANTIATE_TEST_SUITE_P(
    Changes, SourceChangedDuringSplit,
    ::testing::Values(ChangeCase{"UnchangedIsDeleted", true, nullptr, "", ""},
                      ChangeCase{"AppendedIsKept", true,
                                 [](SplitSourceKept& test) { test.append_to_source("late text"); },
                                 "late text", kChangedKept},
                      ChangeCase{"AppendedWithoutDeleteIsReported", false,
                                 [](SplitSourceKept& test) { test.append_to_source("late text"); },
                                 "late text", kChanged},
                      ChangeCase{"TouchedIsKept", true,
                                 [](SplitSourceKept& test) {
                                   // Same bytes, a new modification time.
                                   const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
                                   ::utimensat(AT_FDCWD, test.host(kSource).c_str(), times, 0);
                                 },
                                 "", kChangedKept}),
    [](const auto& row) { return std::string(row.param.name); });

// The new file has the same length as the old one, so a check of the size alone would delete a
// file that was never split.
TEST_F(SplitSourceKept, AFileRenamedInPlaceOfTheSourceIsKept) {
  window.delete_orig = true;
  const std::string other = testing_support::random_bytes(30000, 6);
  testing_support::inject_action(
      platform::FaultOp::kReadBlock, 2,
      [&] {
        // Written under another name first: writing straight to the source would alter the very
        // file being read. The rename only moves the name to a new file, and the one already open
        // keeps its bytes.
        write_file("c:\\src\\new.tmp", other);
        std::filesystem::rename(host("c:\\src\\new.tmp"), host(kSource));
      },
      1);
  dialogs.script({Reply::yes(), Reply::ok(), Reply::ok()});

  go();

  ASSERT_EQ(boxes_after_question().size(), 2u);
  EXPECT_EQ(boxes_after_question()[1], kChangedKept);
  EXPECT_TRUE(read_file(kSource) == other);
  EXPECT_TRUE(data_of_set() == source);
}

struct DamageCase {
  const char* name;
  std::function<void(SplitSourceKept&)> damage;  // done at the "Split Finished" box
  const char* report;
};

class SplitFilesNotWhole : public SplitSourceKept,
                           public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SplitFilesNotWhole, KeepTheSourceWithABoxOfTheirOwn) {
  window.delete_orig = true;
  start_logging();
  // The damage happens after the set is written and before the source would be deleted, so the
  // split files have to be looked at again after this box is answered.
  dialogs.script({Reply::yes(), Reply::ok([&] { GetParam().damage(*this); }), Reply::ok()});

  go();

  ASSERT_EQ(boxes_after_question().size(), 2u);
  EXPECT_EQ(boxes_after_question()[1], GetParam().report);
  EXPECT_TRUE(read_file(kSource) == source);
  // The report is a warning, and the run must not end the way a failure does.
  EXPECT_EQ(dialogs.beeps, 0) << "no error box";
  EXPECT_NE(log_text().find(text_of(GetParam().report)), std::string::npos);
}

// The expected sizes are 20,480 + 17 header bytes = 20,497 for the first file and 30,000 - 20,480
// = 9,520 for the second. One added byte makes that 9,521, so even the smallest difference keeps
// the source.
INSTANTIATE_TEST_SUITE_P(
    Damages, SplitFilesNotWhole,
    ::testing::Values(
        DamageCase{
            "Removed",
            [](SplitSourceKept& test) { std::filesystem::remove(test.host("c:\\dest\\data.002")); },
            "48 Source File Kept: Split file 'c:\\dest\\data.002' is missing; the source "
            "file was kept."},
        DamageCase{"Cut",
                   [](SplitSourceKept& test) {
                     std::filesystem::resize_file(test.host("c:\\dest\\data.001"), 1000);
                   },
                   "48 Source File Kept: Split file 'c:\\dest\\data.001' holds 1,000 bytes, not "
                   "20,497; the source file was kept."},
        DamageCase{"Grown",
                   [](SplitSourceKept& test) {
                     // Append mode matters: a plain ofstream would empty the file first and leave
                     // a single byte.
                     std::ofstream(test.host("c:\\dest\\data.002"), std::ios::app) << "x";
                   },
                   "48 Source File Kept: Split file 'c:\\dest\\data.002' holds 9,521 bytes, not "
                   "9,520; the source file was kept."}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
