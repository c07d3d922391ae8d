// Split, Join and the split size: what each click enables, what the file
// list shows, and what stays of the selection.

#include "tests/window/window_fixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace window_tests {
namespace {

// Clicks and types in the main window's controls and checks what each action leaves behind: the
// enabled controls, the chosen size, the listed files and the selection. SetUp creates two files
// ending in ".001" and one that does not, so a change of the list's pattern shows. Each test then
// calls start() itself, once the files exist, and acts through c(), window and form().
class OptionsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    write_file("c:\\data.001", "x");
    // The length is what Label4 must show for this file, grouped as "1,457,614".
    write_file("c:\\setup.exe", std::string(1457614, 'x'));
    write_file("c:\\BACKUP.001", "x");
  }

  // Split (Option5) and Join (Option6) are left out, because these eight are the ones that Join
  // disables and Split enables again.
  std::vector<QRadioButton*> size_options() const {
    return {c().Option1, c().Option9, c().Option2,  c().Option8,
            c().Option3, c().Option4, c().Option11, c().Option7};
  }
};

TEST_F(OptionsTest, EachSizeOptionSetsTheSizeBoxAndTheSize) {
  start();
  const struct {
    // A pointer to member, so the table names controls without an instance; the loop applies it to
    // c().
    QRadioButton* ui::Form1Controls::*option;
    bool size_box_enabled;
    ui::SizeOption size;
  } cases[] = {
      // Alternating, so every click has something to change.
      {&ui::Form1Controls::Option11, true, ui::SizeOption::kKb},
      {&ui::Form1Controls::Option1, false, ui::SizeOption::k288M},
      {&ui::Form1Controls::Option7, true, ui::SizeOption::kMeg},
      {&ui::Form1Controls::Option9, false, ui::SizeOption::k17M},
      {&ui::Form1Controls::Option11, true, ui::SizeOption::kKb},
      {&ui::Form1Controls::Option2, false, ui::SizeOption::k144M},
      {&ui::Form1Controls::Option7, true, ui::SizeOption::kMeg},
      {&ui::Form1Controls::Option8, false, ui::SizeOption::k12M},
      {&ui::Form1Controls::Option11, true, ui::SizeOption::kKb},
      {&ui::Form1Controls::Option3, false, ui::SizeOption::k720K},
      {&ui::Form1Controls::Option7, true, ui::SizeOption::kMeg},
      {&ui::Form1Controls::Option4, false, ui::SizeOption::k360K},
  };
  for (const auto& step : cases) {
    QRadioButton* option = c().*step.option;
    click_option(option);
    EXPECT_TRUE(option->isChecked()) << option->text().toStdString();
    EXPECT_EQ(c().size->isEnabled(), step.size_box_enabled) << option->text().toStdString();
    EXPECT_EQ(window->size_option(), step.size) << option->text().toStdString();
  }
}

TEST_F(OptionsTest, MegThenJoinThenSplit) {
  start();
  click_option(c().Option7);  // "Meg"
  // A disabled box would ignore the typed key, so the test stops here if "Meg" did not enable it.
  ASSERT_TRUE(c().size->isEnabled());
  QTest::keyClicks(c().size, "5");
  EXPECT_EQ(window->size_text(), "5");

  click_option(c().Option6);  // "Join"
  EXPECT_TRUE(window->join_chosen());
  EXPECT_FALSE(window->split_chosen());
  for (QRadioButton* option : size_options())
    EXPECT_FALSE(option->isEnabled()) << option->text().toStdString();
  EXPECT_FALSE(c().size->isEnabled());
  // The narrower pattern drops setup.exe from the list and keeps the two ".001" files.
  EXPECT_EQ(c().File1->pattern(), "*.001");
  EXPECT_EQ(listed_files(), (std::vector<std::string>{"BACKUP.001", "data.001"}));

  click_option(c().Option5);  // "Split"
  EXPECT_TRUE(window->split_chosen());
  for (QRadioButton* option : size_options())
    EXPECT_TRUE(option->isEnabled()) << option->text().toStdString();
  // "Meg" is still chosen, yet the box waits for a click on "Meg" or "KB".
  EXPECT_TRUE(c().Option7->isChecked());
  EXPECT_FALSE(c().size->isEnabled());
  EXPECT_EQ(c().size->text(), "5");
  EXPECT_EQ(listed_files(), (std::vector<std::string>{"BACKUP.001", "data.001", "setup.exe"}));

  // Option7 is already checked, so this click toggles nothing; the box has to react to the click
  // itself.
  click_option(c().Option7);
  EXPECT_TRUE(c().size->isEnabled());
}

// setup.exe does not match "*.001", so Join removes its row, yet the source path and the shown
// size must outlive it in both directions.
TEST_F(OptionsTest, SwitchingToJoinKeepsTheSelectedFile) {
  start();
  click_file("setup.exe");
  ASSERT_EQ(form().source_path, "c:\\setup.exe");
  ASSERT_EQ(label_text(c().Label4), "1,457,614");

  click_option(c().Option6);
  EXPECT_EQ(form().source_path, "c:\\setup.exe");
  EXPECT_EQ(label_text(c().Label4), "1,457,614");
  click_option(c().Option5);
  EXPECT_EQ(form().source_path, "c:\\setup.exe");
  EXPECT_EQ(label_text(c().Label4), "1,457,614");
}

// The opposite case: data.001 matches the new pattern too, so the row itself must still be
// selected in the refilled list.
TEST_F(OptionsTest, ASelectionStillShownAfterTheSwitchStaysSelected) {
  start();
  click_file("data.001");
  click_option(c().Option6);
  EXPECT_EQ(window->selected_file(), "data.001");
}

}  // namespace
}  // namespace window_tests
