// A split through the Go command, headless: the questions, the split files,
// the refusals and the end sequences.

#include "platform/channels.h"
#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using testing_support::kBlankStatus;
using testing_support::Reply;

class SplitGo : public testing_support::EngineTest {
 protected:
  // The full end ran, and the window looks idle again.
  void expect_full_end() const {
    // The qualified name is needed because this method hides the fixture's own; an unqualified
    // call would recurse without end.
    EngineTest::expect_full_end();
    expect_idle_look();
  }

  // Looks at the last recorded progress and pointer values, so whatever the run showed on the way,
  // it must finish at zero with the arrow. The ASSERT lines guard back() on an empty history and
  // leave only this helper, so the calling test carries on after they fail.
  void expect_idle_look() const {
    EXPECT_EQ(window.status, kBlankStatus);
    ASSERT_FALSE(window.progress_history.empty());
    EXPECT_EQ(window.progress_history.back(), 0.0f);
    ASSERT_FALSE(dialogs.pointers.empty());
    EXPECT_EQ(dialogs.pointers.back(), ui::Pointer::kArrow);
    for (int channel = 1; channel <= 4; ++channel)
      EXPECT_FALSE(platform::channels().is_open(channel)) << channel;
  }

  // Selects the KB option as well as filling the box. Tests that call neither this nor set
  // window.size run with the fixture's own choice, which the expected texts show to be 1,457,614
  // bytes.
  void use_kb(const std::string& text) {
    window.size = ui::SizeOption::kKb;
    window.size_box = text;
  }
};

// Works through one split in full: 3,000,000 / 1,457,614 is a little over 2, so three files are
// planned, and the third holds 3,000,000 - 2 * 1,457,614 = 84,772 bytes. The yields count whole
// 5,000-byte blocks only: 291 per full file, with the remaining 2,614 bytes left out.
TEST_F(SplitGo, DataBinOntoFloppySizedSplitFiles) {
  const std::string source = testing_support::random_bytes(3000000, 7);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  // The stub gives the same figure for every drive and never shrinks as files are written, which
  // is why the log repeats 5000000 before each split file.
  platform::set_free_space_source([](char) { return 5000000; });
  start_logging();
  // Replies are listed in the order the boxes appear: yes to the question, then ok to the closing
  // box.
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  // Each entry is the box style, title and text. Counts are printed with a leading space, so the
  // double blanks before 3 are part of the expected text.
  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{
                "36 Split files?: Do you want to create  3 split files of 1,457,614 "
                "bytes each?",
                "64 Split Finished:  3 files were created in \"c:\\dest\"",
            }));
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
  const std::string first = read_file("c:\\dest\\data.001");
  // The header record comes on top of the split size: 8 characters of name, 3 blanks, 7 digits and
  // a slash make 19 bytes, followed by a full 1,457,614 bytes of data. Only the first file carries
  // it.
  ASSERT_EQ(first.size(), 19u + 1457614u);
  EXPECT_EQ(first.substr(0, 19), "data.bin   3000000/");
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing over a megabyte of binary data, as
  // EXPECT_EQ would.
  EXPECT_TRUE(first.substr(19) == source.substr(0, 1457614));
  EXPECT_TRUE(read_file("c:\\dest\\data.002") == source.substr(1457614, 1457614));
  const std::string third = read_file("c:\\dest\\data.003");
  EXPECT_EQ(third.size(), 84772u);
  EXPECT_TRUE(third == source.substr(2915228));
  EXPECT_EQ(read_file("c:\\src\\data.bin").size(), 3000000u);  // kept: delete_orig is off

  // Pins the order of the steps as well as their wording: free space is read again before each
  // split file is opened, not once for the whole set.
  EXPECT_EQ(log_lines(), (std::vector<std::string>{
                             "Splitting file.",
                             "Size of opened file:  3000000",
                             "Split size =  1457614",
                             "Filename = data.bin",
                             "Space free =  5000000",
                             "Opening split file = c:\\dest\\data.001",
                             "Writing file:  1 of  3",
                             "Space free =  5000000",
                             "Opening split file = c:\\dest\\data.002",
                             "Writing file:  2 of  3",
                             "Space free =  5000000",
                             "Opening split file = c:\\dest\\data.003",
                             "Writing file:  3 of  3",
                             "Done Splitting",
                         }));
  EXPECT_EQ(window.status_history,
            (std::vector<std::string>{"Writing file:  1 of  3", "Writing file:  2 of  3",
                                      "Writing file:  3 of  3", kBlankStatus}));
  EXPECT_EQ(dialogs.pointers.front(), ui::Pointer::kArrowHourglass);
  // A yield before every second block: 291, 291 and 16 blocks.
  EXPECT_EQ(dialogs.yields, 145 + 145 + 8);
  EXPECT_EQ(form.source_name, "data.bin");
  expect_full_end();
}

// One split that succeeds. The count in question is the planned number and can be one more than
// data_sizes has entries, because the plan leaves room for the header. The sizes in data_sizes
// exclude that header.
struct Shape {
  const char* what;
  ui::SizeOption option;
  const char* size_box;
  std::int64_t source_size;
  const char* question;
  std::vector<std::int64_t> data_sizes;  // of the split files created
};

class SplitShapes : public SplitGo, public ::testing::WithParamInterface<Shape> {};

TEST_P(SplitShapes, EveryByteLandsOnceAndNoSplitFileIsEmpty) {
  const Shape& shape = GetParam();
  const std::string source = testing_support::random_bytes(shape.source_size, 3);
  write_file("c:\\src\\x.bin", source);
  select("x.bin");
  window.size = shape.option;
  window.size_box = shape.size_box;
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  // The closing box must report the files really created, which is why this count comes from
  // data_sizes and not from the number in the question.
  const auto created = static_cast<int>(shape.data_sizes.size());
  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{std::string("36 Split files?: ") + shape.question,
                                      "64 Split Finished:  " + std::to_string(created) +
                                          " files were created in \"c:\\dest\""}));
  std::vector<std::string> names;
  // The fixed "x.00" prefix gives the right extension only up to nine files, so a shape with ten
  // or more needs proper three-digit padding here.
  for (int i = 1; i <= created; ++i) names.push_back("x.00" + std::to_string(i));
  // Comparing the whole listing also catches an empty extra file left behind when the plan was one
  // too high. It has to be an ASSERT, since the loop below reads one file per name.
  ASSERT_EQ(list_dir("c:\\dest"), names);

  const std::string header = "x.bin   " + std::to_string(shape.source_size) + "/";
  std::string joined;
  for (int i = 0; i < created; ++i) {
    std::string piece = read_file("c:\\dest\\" + names[i]);
    // The header is checked and cut off before the size comparison, so that joined holds source
    // data alone.
    if (i == 0) {
      ASSERT_EQ(piece.substr(0, header.size()), header);
      piece.erase(0, header.size());
    }
    EXPECT_EQ(static_cast<std::int64_t>(piece.size()), shape.data_sizes[i]) << names[i];
    joined += piece;
  }
  EXPECT_TRUE(joined == source);
  expect_full_end();
}

// The planned number is the whole part of (size + allowance) / split size, plus one, and x.bin has
// an allowance of 10. For 2,043 bytes at 1 KB, 2,053 / 1,024 gives 2 + 1 = 3 planned, yet two
// files hold everything. For 2,037 bytes, 2,047 / 1,024 stays below 2, so two are planned. A Meg
// is 1,000 KB, or 1,024,000 bytes. 1.5005 KB is 1,536.512 bytes, shown and written as 1,537.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SplitShapes,
    ::testing::Values(Shape{"ExactlyTheSplitSize",
                            ui::SizeOption::kKb,
                            "1",
                            1024,
                            "Do you want to create  2 split files of 1,024 bytes each?",
                            {1024}},
                      Shape{"WithinTheAllowanceBelowAMultiple",
                            ui::SizeOption::kKb,
                            "1",
                            2043,
                            "Do you want to create  3 split files of 1,024 bytes each?",
                            {1024, 1019}},
                      Shape{"LastPlannedTakesTheRest",
                            ui::SizeOption::kKb,
                            "1",
                            2037,
                            "Do you want to create  2 split files of 1,024 bytes each?",
                            {1024, 1013}},
                      Shape{"OneBytePastAMultiple",
                            ui::SizeOption::kKb,
                            "1",
                            3073,
                            "Do you want to create  4 split files of 1,024 bytes each?",
                            {1024, 1024, 1024, 1}},
                      Shape{"MegOfAThousandKb",
                            ui::SizeOption::kMeg,
                            "1",
                            1024001,
                            "Do you want to create  2 split files of 1,024,000 bytes each?",
                            {1024000, 1}},
                      Shape{"FractionalSplitSize",
                            ui::SizeOption::kKb,
                            "1.5005",
                            3073,
                            "Do you want to create  3 split files of 1,537 bytes each?",
                            {1537, 1536}},
                      // Each floppy preset the user can pick, largest first.
                      Shape{"Preset2_88M",
                            ui::SizeOption::k288M,
                            "",
                            2915278 + 10000,
                            "Do you want to create  2 split files of 2,915,278 bytes each?",
                            {2915278, 10000}},
                      Shape{"Preset1_7M",
                            ui::SizeOption::k17M,
                            "",
                            1716174 + 10000,
                            "Do you want to create  2 split files of 1,716,174 bytes each?",
                            {1716174, 10000}},
                      Shape{"Preset1_44M",
                            ui::SizeOption::k144M,
                            "",
                            1457614 + 10000,
                            "Do you want to create  2 split files of 1,457,614 bytes each?",
                            {1457614, 10000}},
                      Shape{"Preset1_2M",
                            ui::SizeOption::k12M,
                            "",
                            1213902 + 10000,
                            "Do you want to create  2 split files of 1,213,902 bytes each?",
                            {1213902, 10000}},
                      Shape{"Preset720K",
                            ui::SizeOption::k720K,
                            "",
                            730062 + 10000,
                            "Do you want to create  2 split files of 730,062 bytes each?",
                            {730062, 10000}},
                      Shape{"Preset360K",
                            ui::SizeOption::k360K,
                            "",
                            362406 + 10000,
                            "Do you want to create  2 split files of 362,406 bytes each?",
                            {362406, 10000}}),
    [](const auto& row) { return std::string(row.param.what); });

// One split that is turned down before the question is asked, so box is the only dialog expected
// and a single ok reply is enough.
struct Refusal {
  const char* what;
  ui::SizeOption option;
  const char* size_box;
  std::int64_t source_size;
  const char* box;  // "style title: text"
};

class SplitRefusals : public SplitGo, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SplitRefusals, OneBoxThenTheFullEndWithNothingWritten) {
  const Refusal& refusal = GetParam();
  const std::string source = testing_support::random_bytes(refusal.source_size, 5);
  write_file("c:\\src\\x.bin", source);
  select("x.bin");
  window.size = refusal.option;
  window.size_box = refusal.size_box;
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown(), std::vector<std::string>{refusal.box});
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_TRUE(read_file("c:\\src\\x.bin") == source);
  expect_full_end();
}

// Text that is no number, an empty box and a number out of range share one message per unit.
constexpr const char* kMegBox = "16 Error!: Please enter a number in Meg from 1 to 999.";
constexpr const char* kKbBox =
    "16 Error!: Please enter a number in KB from 1 to 999. Use the Meg button for larger files.";

// The rows named IsAccepted are still refused, but by the later check on the source size, which
// proves that the size box itself was passed. Blanks inside the number are dropped: " 1 . 5" reads
// as 1.5 KB, or 1,536 bytes. In the last row 999 files could hold the data, but (999 * 1,024 + 10)
// / 1,024 plans 1,000, and the limit applies to the plan.
INSTANTIATE_TEST_SUITE_P(
    MegAndKb, SplitRefusals,
    ::testing::Values(
        Refusal{"MegAbc", ui::SizeOption::kMeg, "abc", 2000, kMegBox},
        Refusal{"MegHalf", ui::SizeOption::kMeg, "0.5", 2000, kMegBox},
        Refusal{"MegAbove999", ui::SizeOption::kMeg, "999.5", 2000, kMegBox},
        Refusal{"MegEmpty", ui::SizeOption::kMeg, "", 2000, kMegBox},
        Refusal{"KbZero", ui::SizeOption::kKb, "0", 2000, kKbBox},
        Refusal{"KbThousand", ui::SizeOption::kKb, "1000", 2000, kKbBox},
        Refusal{"KbNegative", ui::SizeOption::kKb, "-5", 2000, kKbBox},
        Refusal{"Meg999IsAccepted", ui::SizeOption::kMeg, "999", 2000,
                "16 Error!: File: 'x.bin' is only 2,000 bytes, and has to be at least "
                "1,022,976,000 bytes."},
        Refusal{"Kb1IsAccepted", ui::SizeOption::kKb, "1", 1000,
                "16 Error!: File: 'x.bin' is only 1,000 bytes, and has to be at least 1,024 "
                "bytes."},
        Refusal{"KbWithBlanksAndFraction", ui::SizeOption::kKb, " 1 . 5", 1000,
                "16 Error!: File: 'x.bin' is only 1,000 bytes, and has to be at least 1,536 "
                "bytes."},
        Refusal{"MegFractionIsExact", ui::SizeOption::kMeg, "1.1", 1000,
                "16 Error!: File: 'x.bin' is only 1,000 bytes, and has to be at least "
                "1,126,400 bytes."},
        Refusal{"OneByteBelowThePreset", ui::SizeOption::k144M, "", 1457613,
                "16 Error!: File: 'x.bin' is only 1,457,613 bytes, and has to be at least "
                "1,457,614 bytes."},
        Refusal{"ThousandSplitFiles", ui::SizeOption::kKb, "1", 999 * 1024,
                "16 Error!: Cannot create more than 999 split files."}),
    [](const auto& row) { return std::string(row.param.what); });

// The largest plan that passes: 998 full pieces plus the allowance give 998 + 1 = 999. Answering
// no keeps the test from writing them all.
TEST_F(SplitGo, NineHundredNinetyNineSplitFilesAreAskedFor) {
  write_random_file("c:\\src\\x.bin", 998 * 1024);
  select("x.bin");
  use_kb("1");
  dialogs.script({Reply::no()});

  go();

  EXPECT_EQ(dialogs.shown(),
            std::vector<std::string>{"36 Split files?: Do you want to create  999 split "
                                     "files of 1,024 bytes each?"});
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_full_end();
}

// Reading the size of a missing source must not leave an empty file behind in its folder. The size
// counts as 0, so the ordinary too-small box appears.
TEST_F(SplitGo, MissingSourceReadsAsEmptyAndIsNotCreated) {
  select("gone.bin");
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown(),
            std::vector<std::string>{"16 Error!: File: 'gone.bin' is only 0 bytes, and "
                                     "has to be at least 1,457,614 bytes."});
  EXPECT_FALSE(exists("c:\\src\\gone.bin"));
  expect_full_end();
}

TEST_F(SplitGo, FractionalSplitSizeIsLoggedWithItsShortestFraction) {
  write_random_file("c:\\src\\x.bin", 3000);
  select("x.bin");
  use_kb("1.0005");  // 1024.512 bytes
  start_logging();
  // The size is logged before the question is answered, so declining still leaves the line to
  // check and avoids the writing.
  dialogs.script({Reply::no()});

  go();

  const auto lines = log_lines();
  // Stops the test before lines[2] could read past the end of a short log.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Split size =  1024.512");
}

// A raw set has no header record, so its files are plain slices of the source, 1,024 and 976 bytes
// here, and a binary copy in number order restores it.
TEST_F(SplitGo, RawSplitWritesBareSplitFilesAndTheBatchFileBeforeTheLastBox) {
  const std::string source = testing_support::random_bytes(2000, 9);
  write_file("c:\\src\\data.bin", source);
  select("data.bin");
  use_kb("1");
  window.raw_split = true;
  bool batch_before_final_box = false;
  dialogs.script(
      {Reply::yes(), Reply::ok([&] { batch_before_final_box = exists("c:\\dest\\data.bat"); })});

  go();

  EXPECT_EQ(dialogs.shown(),
            (std::vector<std::string>{
                "36 Split files?: Do you want to create  2 split files of 1,024 bytes each?",
                "64 Split Finished:  2 files were created in \"c:\\dest\""}));
  EXPECT_TRUE(read_file("c:\\dest\\data.001") == source.substr(0, 1024));
  EXPECT_TRUE(read_file("c:\\dest\\data.002") == source.substr(1024));
  EXPECT_EQ(read_file("c:\\dest\\data.bat"),
            "@echo off\r\n"
            "echo.\r\n"
            "echo Created by Parvix for Win95.  Reading split files:\r\n"
            "echo.\r\n"
            "copy /b \"data.0??\" \"data.bin\"\r\n"
            "echo.\r\n"
            "echo Done writing: data.bin\r\n");
  EXPECT_TRUE(batch_before_final_box);
  expect_full_end();
}

TEST_F(SplitGo, RawBatchFileInTheCodePageWithAnAppendLinePerHundred) {
  write_random_file("c:\\src\\caf\xC3\xA9 100%.bin", 150 * 1024);
  select("caf\xC3\xA9 100%.bin");
  use_kb("1");
  window.raw_split = true;
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, " 150 files were created in \"c:\\dest\"");
  EXPECT_EQ(read_file("c:\\dest\\caf\xC3\xA9 100%.bat"),
            "@echo off\r\n"
            "echo.\r\n"
            "echo Created by Parvix for Win95.  Reading split files:\r\n"
            "echo.\r\n"
            "copy /b \"caf\xE9 100%%.0??\" \"caf\xE9 100%%.bin\"\r\n"
            "copy /b \"caf\xE9 100%%.bin\" + \"caf\xE9 100%%.1??\" \"caf\xE9 100%%.bin\"\r\n"
            "echo.\r\n"
            "echo Done writing: caf\xE9 100%%.bin\r\n");
  // 150 split files and the batch file.
  EXPECT_EQ(list_dir("c:\\dest").size(), 151u);
}

// The batch file puts names between double quotes, so a quote inside a name would end it early.
// The refusal comes before the question, which leaves one box and an empty destination.
TEST_F(SplitGo, RawSplitRefusesANameTheBatchFileCannotHold) {
  write_random_file("c:\\src\\say \"hi\".bin", 2000);
  select("say \"hi\".bin");
  use_kb("1");
  window.raw_split = true;
  dialogs.script({Reply::ok()});

  go();

  EXPECT_EQ(dialogs.shown(),
            std::vector<std::string>{"16 Error!: The name 'say \"hi\".bin' cannot be "
                                     "written into a rejoin batch file."});
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_full_end();
}

// Declining is not an error: no further box follows, and the full end still runs to put the window
// back to idle.
TEST_F(SplitGo, NoAnswerToTheQuestionWritesNothing) {
  write_random_file("c:\\src\\x.bin", 2000);
  select("x.bin");
  use_kb("1");
  dialogs.script({Reply::no()});

  go();

  EXPECT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  expect_full_end();
}

}  // namespace
