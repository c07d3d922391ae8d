// The window with the keyboard alone: the file list's current line is the
// chosen file, the Tab key follows the work, option groups take the arrow
// keys, and the lists show clearly which of them has the focus.

#include "formats/set_format.h"
#include "platform/disk_free.h"
#include "tests/window/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <gtest/gtest.h>

namespace window_tests {
namespace {

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    use_src_and_dest_folders();
  }

  // Starts the window and gives it the keyboard: the focus starts on Drive1.
  void start_for_keys() {
    start();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_EQ(focused(), c().Drive1);
  }

  static QWidget* focused() { return QApplication::focusWidget(); }

  // Presses KEY where the focus is.
  static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
  }

  // Presses Tab until TARGET has the focus; at most one round of the window.
  void tab_to(QWidget* target) {
    for (int presses = 0; presses < 20 && focused() != target; ++presses) press(Qt::Key_Tab);
    ASSERT_EQ(focused(), target);
  }

  // The focus stops Tab makes from Drive1 until it is back there.
  std::vector<QWidget*> tab_round() {
    c().Drive1->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops{focused()};
    for (int presses = 0; presses < 20; ++presses) {
      press(Qt::Key_Tab);
      if (focused() == c().Drive1) break;
      stops.push_back(focused());
    }
    return stops;
  }

  void expect_chosen(const std::string& name, const std::string& size_shown) {
    EXPECT_EQ(form().source_path, "c:\\src\\" + name);
    EXPECT_EQ(label_text(c().Label4), size_shown);
    EXPECT_EQ(c().File1->selected_name(), name);
  }

  void expect_nothing_chosen() {
    EXPECT_EQ(form().source_path, "");
    EXPECT_EQ(label_text(c().Label4), "");
  }

  // With the chosen file: "KB" at 1 by the arrow keys, Go! by Space, and
  // the two questions answered.
  void split_at_one_kb_with_keys() {
    tab_to(c().Option2);  // the size option checked
    press(Qt::Key_Down);  // the option below: "KB", checked
    ASSERT_TRUE(c().Option11->isChecked());
    ASSERT_TRUE(c().size->isEnabled());
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), c().size);
    QTest::keyClicks(c().size, "1");
    tab_to(c().Command2);
    dialogs.script({Reply::yes(), Reply::ok()});
    press(Qt::Key_Space);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].title, "Split Finished");
  }

  // Dir1 to c:\dest with the arrow keys and Enter: up to c:\, open it, down
  // to "dest", open it.
  void source_folder_to_dest_with_keys() {
    tab_to(c().Dir1);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    ASSERT_EQ(c().Dir1->path(), "c:\\");
    ASSERT_EQ(c().Dir1->currentItem()->text(0), "c:\\");
    press(Qt::Key_Down);
    ASSERT_EQ(c().Dir1->currentItem()->text(0), "dest");
    press(Qt::Key_Return);
    ASSERT_EQ(c().Dir1->path(), "c:\\dest");
  }

  // Join from c:\dest with the keyboard: Join by the arrow key, the one
  // ".001" file chosen as the focus reaches the list, Go! by Space.
  void join_back_with_keys(const std::string& set, const std::string& data) {
    tab_to(c().Option5);
    press(Qt::Key_Down);
    ASSERT_TRUE(c().Option6->isChecked());
    ASSERT_EQ(c().File1->pattern(), "*.001");
    source_folder_to_dest_with_keys();
    ASSERT_EQ(listed_files(), std::vector<std::string>{set + ".001"});
    expect_nothing_chosen();
    tab_to(c().File1);
    EXPECT_EQ(form().source_path, "c:\\dest\\" + set + ".001");
    EXPECT_FALSE(label_text(c().Label4).empty());
    dialogs.boxes.clear();
    dialogs.script({Reply::ok()});
    tab_to(c().Command2);
    press(Qt::Key_Space);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].title, "Join Finished");
    // Rebuilt beside its set, which is Dir2 as well.
    EXPECT_TRUE(read_file("c:\\dest\\" + set + ".bin") == data);
  }
};

// In a list of three files every key that moves the current line chooses
// the file on it, as a click does; Ctrl+Space takes the choice back and
// Space makes it again; Enter changes nothing. The file chosen is split,
// and joined back from a list of one file.
TEST_F(KeyboardTest, TheCurrentLineOfThreeIsTheChosenFile) {
  write_file("c:\\src\\apple.bin", std::string(1000, 'a'));
  const std::string data = testing_support::random_bytes(5000, 3);
  write_file("c:\\src\\banana.bin", data);
  write_file("c:\\src\\cherry.bin", std::string(3000, 'c'));
  start_for_keys();
  expect_nothing_chosen();

  tab_to(c().File1);  // from the keyboard the first line is current
  expect_chosen("apple.bin", "1,000");
  const struct {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* chosen;  // "" for none
    const char* size_shown;
  } steps[] = {
      {"Down", Qt::Key_Down, Qt::NoModifier, "banana.bin", "5,000"},
      {"End", Qt::Key_End, Qt::NoModifier, "cherry.bin", "3,000"},
      {"Home", Qt::Key_Home, Qt::NoModifier, "apple.bin", "1,000"},
      {"first letter", Qt::Key_C, Qt::NoModifier, "cherry.bin", "3,000"},
      {"Ctrl+Space", Qt::Key_Space, Qt::ControlModifier, "", ""},
      {"Space", Qt::Key_Space, Qt::NoModifier, "cherry.bin", "3,000"},
      {"Up", Qt::Key_Up, Qt::NoModifier, "banana.bin", "5,000"},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "banana.bin", "5,000"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    press(step.key, step.modifiers);
    if (*step.chosen)
      expect_chosen(step.chosen, step.size_shown);
    else
      expect_nothing_chosen();
    EXPECT_TRUE(dialogs.boxes.empty());
  }

  split_at_one_kb_with_keys();
  EXPECT_EQ(list_dir("c:\\dest"),
            (std::vector<std::string>{"banana.001", "banana.002", "banana.003", "banana.004",
                                      "banana.005"}));
  join_back_with_keys("banana", data);
}

// A folder of one file: the file is chosen as soon as the list has the
// focus, split, and joined back from a list of one ".001" file.
TEST_F(KeyboardTest, AListOfOneChoosesItsFileWhenItGetsTheFocus) {
  const std::string data = testing_support::random_bytes(2500, 5);
  write_file("c:\\src\\only.bin", data);
  start_for_keys();
  expect_nothing_chosen();

  tab_to(c().File1);
  expect_chosen("only.bin", "2,500");

  split_at_one_kb_with_keys();
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"only.001", "only.002", "only.003"}));
  join_back_with_keys("only", data);
}

// The mouse takes a choice back as Ctrl+Space does.
TEST_F(KeyboardTest, ACtrlClickOnTheChosenFileTakesTheChoiceBack) {
  write_file("c:\\src\\one.bin", "1");
  write_file("c:\\src\\two.bin", "22");
  start_for_keys();
  click_file("two.bin");
  expect_chosen("two.bin", "2");
  const auto found = c().File1->findItems("two.bin", Qt::MatchExactly);
  QTest::mouseClick(c().File1->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    c().File1->visualItemRect(found.front()).center());
  expect_nothing_chosen();
}

TEST_F(KeyboardTest, TabFollowsTheWorkAndStopsOnTheCheckedOptions) {
  write_file("c:\\src\\one.bin", "1");
  start_for_keys();
  const auto& w = c();
  EXPECT_EQ(tab_round(), (std::vector<QWidget*>{w.Drive1, w.Dir1, w.File1, w.Drive2, w.Dir2,
                                                w.Option5, w.Option2, w.Command2, w.Command1}));

  // "KB": its option is the stop, and the size box follows it.
  click_option(c().Option11);
  EXPECT_EQ(tab_round(),
            (std::vector<QWidget*>{w.Drive1, w.Dir1, w.File1, w.Drive2, w.Dir2, w.Option5,
                                   w.Option11, w.size, w.Command2, w.Command1}));

  // Join: the size options are off, and Join is the stop of its group.
  click_option(c().Option6);
  EXPECT_EQ(tab_round(), (std::vector<QWidget*>{w.Drive1, w.Dir1, w.File1, w.Drive2, w.Dir2,
                                                w.Option6, w.Command2, w.Command1}));
}

// The arrow keys move within a group and check the option they reach,
// running its click handling; they never leave the group.
TEST_F(KeyboardTest, ArrowKeysMoveWithinAnOptionGroup) {
  start_for_keys();
  tab_to(c().Option2);  // "1.44 M"
  const struct {
    int key;
    QRadioButton* reached;
    bool size_box_on;
  } steps[] = {
      {Qt::Key_Up, c().Option9, false},     // "1.7 M"
      {Qt::Key_Right, c().Option3, false},  // "720 K"
      {Qt::Key_Down, c().Option4, false},   // "360 K"
      {Qt::Key_Down, c().Option11, true},   // "KB"
      {Qt::Key_Down, c().Option7, true},    // "Meg"
      {Qt::Key_Down, c().Option7, true},    // the last of the group
      {Qt::Key_Left, c().Option2, false},   // "1.44 M"
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.reached->text().toStdString());
    press(step.key);
    EXPECT_EQ(focused(), step.reached);
    EXPECT_TRUE(step.reached->isChecked());
    EXPECT_EQ(c().size->isEnabled(), step.size_box_on);
  }
  tab_to(c().Option5);
  press(Qt::Key_Down);
  EXPECT_EQ(focused(), c().Option6);
  EXPECT_TRUE(c().Option6->isChecked());
  EXPECT_FALSE(c().Option2->isEnabled());  // Join's handling ran
  press(Qt::Key_Up);
  EXPECT_TRUE(c().Option5->isChecked());
  EXPECT_TRUE(c().Option2->isEnabled());
}

// The list the keys go to shows its selected line in dark blue inside a dark
// blue outline; the others show theirs in grey, with no outline.
TEST_F(KeyboardTest, TheListWithTheFocusStandsOut) {
  write_file("c:\\src\\one.bin", "1");
  start_for_keys();
  // The style may shade the selected line a little.
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
  };
  const QColor blue(0, 0, 128);
  const QColor grey(192, 192, 192);
  const auto colours_of = [](QAbstractItemView* list) {
    const QImage picture = list->viewport()->grab().toImage();
    const QRect line = list->visualRect(list->currentIndex());
    return std::pair(QColor(picture.pixel(1, 1)),  // on the outline
                     QColor(picture.pixel(line.right() - 4, line.center().y())));
  };
  for (QAbstractItemView* list : std::vector<QAbstractItemView*>{c().Dir1, c().File1, c().Dir2}) {
    SCOPED_TRACE(list->metaObject()->className());
    tab_to(list);
    ASSERT_TRUE(list->currentIndex().isValid());
    const auto [outline, line] = colours_of(list);
    EXPECT_TRUE(near(outline, blue)) << outline.name().toStdString();
    EXPECT_TRUE(near(line, blue)) << line.name().toStdString();
    press(Qt::Key_Tab);
    const auto [outline_after, line_after] = colours_of(list);
    EXPECT_FALSE(near(outline_after, blue)) << outline_after.name().toStdString();
    EXPECT_TRUE(near(line_after, grey)) << line_after.name().toStdString();
  }
}

}  // namespace
}  // namespace window_tests
