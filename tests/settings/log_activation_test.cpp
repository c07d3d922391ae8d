// The start-up step that turns the diagnostic log on.

#include "settings/log_activation.h"

#include "tests/support/box_matcher.h"
#include "tests/support/fault_injection.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"

#include <errno.h>

#include <string>
#include <vector>

namespace {

using testing_support::IsBox;
using testing_support::Reply;

// Runs the start-up step activate_log in a temporary home, with scripted answers to its message
// boxes. Given an argument, the step empties the log file in form.start_dir, sets form.logging and
// names the file in a box; given none, it clears the flag and touches no file. One form, log and
// dialogs object serve all starts within a test, so the loops clear the recorded boxes before the
// next round.
class LogActivation : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    make_dir("c:\\run");
    form.start_dir = "c:\\run";
  }

  // One start of the program with ARGUMENTS.
  void start(const std::vector<std::string>& arguments) {
    ui::activate_log(arguments, form, log, dialogs);
  }

  ui::FormState form;
  ui::DiagnosticLog log;
  testing_support::ScriptedDialogs dialogs;
};

TEST_F(LogActivation, AnyArgumentOpensAnEmptyLogAndSaysWhere) {
  // The empty string is among the arguments because their presence decides, not their text.
  for (const std::string argument : {"x", "", "--log", "anything at all"}) {
    // Written anew in each round: after the first one the file would already be empty and would
    // prove nothing.
    write_file("c:\\run\\wparvix95.log", "old line\r\n");
    dialogs.script({Reply::ok()});
    start({argument});

    EXPECT_EQ(form.logging, 1) << argument;
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_THAT(dialogs.boxes[0],
                IsBox("Logging into file: 'c:\\run\\wparvix95.log'", 0, std::nullopt));
    EXPECT_EQ(read_file("c:\\run\\wparvix95.log"), "") << argument;

    log.close();
    dialogs.boxes.clear();
  }
}

TEST_F(LogActivation, NoArgumentLeavesAnOldLogAlone) {
  write_file("c:\\run\\wparvix95.log", "old line\r\n");
  // Set beforehand to show that the step resets the flag and does not merely leave it alone.
  form.logging = 1;
  start({});
  EXPECT_EQ(form.logging, 0);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_FALSE(log.is_open());
  EXPECT_EQ(read_file("c:\\run\\wparvix95.log"), "old line\r\n");
}

TEST_F(LogActivation, NoArgumentCreatesNoLog) {
  start({});
  EXPECT_FALSE(exists("c:\\run\\wparvix95.log"));
}

TEST_F(LogActivation, SecondStartKeepsOnlyItsOwnLines) {
  // Each start that opens the log shows one box, so two starts need two replies.
  dialogs.script({Reply::ok(), Reply::ok()});
  start({"1"});
  log.write_line("first run");
  // Each line is in the file at once, even before the log is closed.
  EXPECT_EQ(read_file("c:\\run\\wparvix95.log"), "first run\r\n");
  log.close();

  start({"2"});
  log.write_line("second run");
  log.close();
  EXPECT_EQ(read_file("c:\\run\\wparvix95.log"), "second run\r\n");
}

TEST_F(LogActivation, StartDirAtARootGivesTwoSeparators) {
  form.start_dir = "c:\\";
  dialogs.script({Reply::ok()});
  start({"x"});
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The separator is added even after a root, so "c:\" gives two backslashes, four in this
  // literal; the file still lands in the root.
  EXPECT_EQ(dialogs.boxes[0].text, "Logging into file: 'c:\\\\wparvix95.log'");
  EXPECT_TRUE(exists("c:\\wparvix95.log"));
}

TEST_F(LogActivation, LogThatCannotBeCreatedLetsStartUpGoOn) {
  const struct {
    const char* name;
    int errno_value;
    const char* error_text;
  } cases[] = {
      {"no write access", EACCES, "Error # 70 : Permission denied."},
      {"disk full", ENOSPC, "Error # 61 : Disk full."},
  };
  for (const auto& c : cases) {
    testing_support::inject_fault(platform::FaultOp::kOpen, 1, c.errno_value, ui::kLogChannel);
    dialogs.script({Reply::ok()});
    start({"x"});

    EXPECT_EQ(form.logging, 0) << c.name;
    EXPECT_FALSE(log.is_open()) << c.name;
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.boxes[0].text,
              std::string("Cannot create the log file 'c:\\run\\wparvix95.log':\n") + c.error_text);
    EXPECT_EQ(dialogs.boxes[0].style, ui::style::kExclamation);
    dialogs.boxes.clear();
    // A fault left in place could reach the next row's start.
    testing_support::clear_faults();
  }
}

}  // namespace
