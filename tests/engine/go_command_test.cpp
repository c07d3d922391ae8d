// The Go command around a split: the guard against a second press, the one
// operation error handler and the two end sequences.

#include "tests/support/box_matcher.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::FaultOp;
using testing_support::IsBox;
using testing_support::Reply;

// Runs the Go command on a two-file split and checks what it leaves behind when it is pressed
// again, fails or ends normally. Injected faults make a write, open or close fail, and the boxes,
// log lines and window state show which ending was taken. A normal end clears the selected path
// and rereads the lists, while an error that stops the split keeps the path so that Go can be
// pressed again.
class GoCommandTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // At 20 KB, or 20,480 bytes, the first split file leaves 9,520 bytes for the second.
    write_random_file("c:\\src\\data.bin", 30000, 41);
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";  // two split files, several blocks each
  }
};

TEST_F(GoCommandTest, ASecondPressWhileTheSplitYieldsIsIgnored) {
  int presses_while_running = 0;
  // Called from inside the running split, so command.run() here is a nested call. The count proves
  // that this happened; without it the test could pass with no second press at all.
  dialogs.on_yield = [&] {
    if (command.running()) ++presses_while_running;
    command.run();  // would show a second "Split files?" question
  };
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_GT(presses_while_running, 0);
  // Just the question and the finish box: an accepted second press would have added its own
  // question.
  EXPECT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002"}));
  EXPECT_FALSE(command.running());
}

struct HandledError {
  const char* what;
  int errno_value;
  const char* text;
  // True when the split carries on to its normal end after the error, which takes two more boxes.
  bool goes_on;
};

class ErrorHandler : public GoCommandTest, public ::testing::WithParamInterface<HandledError> {};

TEST_P(ErrorHandler, ArrowBeepStatusBoxAndOneLogLine) {
  const HandledError& error = GetParam();
  start_logging();
  testing_support::inject_fault(FaultOp::kWriteBlock, 2, error.errno_value, 2);
  // Set while the error box is open, because the ending resets the status text and a look after
  // go() would come too late.
  bool idle_look_at_the_box = false;
  std::vector<Reply> replies = {Reply::yes(), Reply::ok([&] {
                                  idle_look_at_the_box =
                                      window.status == "ERROR!" && dialogs.beeps == 1 &&
                                      dialogs.pointers.back() == ui::Pointer::kArrow;
                                })};
  if (error.goes_on) replies.insert(replies.end(), {Reply::ok(), Reply::ok()});
  dialogs.script(std::move(replies));

  go();

  EXPECT_TRUE(idle_look_at_the_box);
  ASSERT_GE(dialogs.boxes.size(), 2u);
  EXPECT_THAT(dialogs.boxes[1], IsBox(error.text, 16, "ERROR!"));
  const auto lines = log_lines();
  // The whole line must equal the box text, and it must be logged once only.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), error.text), 1);
  // The bad-disk box that follows a 57 or 68 has no log line.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("bad.") != line.npos; }),
            0);
  if (error.goes_on) {
    EXPECT_EQ(lines.back(), "Done Splitting");
    EXPECT_TRUE(form.source_path.empty());
  } else {
    // The split stops after the error box and keeps the selection.
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(form.source_path, "c:\\src\\data.bin");
    // The error line, then the step and the file it came from.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], error.text);
    EXPECT_EQ(lines.back(), "Writing 'c:\\dest\\data.001' failed.");
  }
}

// The first two errors let the split go on and the last two stop it. The label becomes part of the
// test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorHandler,
    ::testing::Values(
        HandledError{"DeviceIo", EIO, "Error # 57 : Device I/O error.", true},
        HandledError{"DeviceUnavailable", ENXIO, "Error # 68 : Device unavailable.", true},
        HandledError{"DiskFull", ENOSPC, "Error # 61 : Disk full.", false},
        HandledError{"PermissionDenied", EACCES, "Error # 70 : Permission denied.", false}),
    [](const auto& row) { return std::string(row.param.what); });

TEST_F(GoCommandTest, ACloseThatFailsWhileEndingDoesNotEscapeTheGoCommand) {
  // The full disk starts the error handler, and the second fault then strikes inside it. The box
  // must still report the first error, with no third box for the failed close.
  testing_support::inject_fault(FaultOp::kWriteBlock, 2, ENOSPC, 2);
  // The handler's close of the split file.
  testing_support::inject_fault(FaultOp::kClose, 1, EIO, 2);
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text, "Error # 61 : Disk full.");
  EXPECT_EQ(window.status, "             ");
  EXPECT_FALSE(command.running());
}

TEST_F(GoCommandTest, AfterTheFinalResetAloneTheSameSelectionSplitsAgain) {
  // The split file cannot be opened, so the split stops with the path kept and the lists not
  // reread.
  testing_support::inject_fault(FaultOp::kOpen, 1, EACCES, 2);
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  ASSERT_EQ(form.source_path, "c:\\src\\data.bin");
  EXPECT_EQ(window.lists_reread, 0);

  // Nothing is selected again here: the second run works from the path the failed one kept.
  dialogs.script({Reply::yes(), Reply::ok()});
  go();

  EXPECT_EQ(dialogs.boxes.back().text, " 2 files were created in \"c:\\dest\"");
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002"}));
  EXPECT_EQ(window.lists_reread, 1);
}

TEST_F(GoCommandTest, AfterANormalEndTheNextSplitStartsWithTheArchiveCommand) {
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  ASSERT_TRUE(form.source_path.empty());

  // With no path left, Go turns to the archive command. None is defined, so one box ends the run.
  dialogs.script({Reply::ok()});
  go();

  EXPECT_EQ(dialogs.boxes.back().text, "Go to 'settings' and define an Archive command.");
  // The run that stopped at the archive command rereads the lists too, so the count goes from 1 to
  // 2.
  EXPECT_EQ(window.lists_reread, 2);
}

}  // namespace
