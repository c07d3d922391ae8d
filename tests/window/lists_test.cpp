// The drive, directory and file lists and their handlers: drive changes with
// the fall-back to "c:\", folder changes, the file selection.

#include "platform/current_dir.h"
#include "tests/support/box_matcher.h"
#include "tests/support/current_dir_reset.h"
#include "tests/window/window_fixture.h"

#include <QScrollBar>

#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace window_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;

// c: holds data\ (with setup.exe, sub1\deeper\ and sub2\); d: is ready and
// the program starts there; a: is mapped but has no disk.
class ListsTest : public WindowTest {
 protected:
  // Writes settings before any window exists: each test calls start() itself, so it can first add
  // files or store another kSrcDir, as DriveCNotReadyEndsTheFallBackAfterOneBox does.
  void SetUp() override {
    WindowTest::SetUp();
    write_file("c:\\data\\setup.exe", std::string(3000, 'x'));
    make_dir("c:\\data\\sub1\\deeper");
    make_dir("c:\\data\\sub2");
    add_drive('d');
    add_drive('a');
    // fs::remove takes a single entry, so the drive's folder must still be empty here; the drive
    // itself stays in the lists and shows as a bare "a:".
    fs::remove(root_ / "a");
    ASSERT_EQ(chdir((root_ / "d").c_str()), 0);
    // Must follow the chdir, so that the reset happens with the process already standing in d:.
    testing_support::reset_current_directories();
    store(ui::key::kSrcDir, "c:\\data");
    store(ui::key::kDestDir, "c:\\data");
  }

  // Each line of LIST as its depth and caption, top to bottom.
  static std::vector<std::pair<int, std::string>> lines(QTreeWidget* list) {
    // The iterator walks parents before children and includes the children of closed branches.
    // Depth is the number of parents: "deeper" under "sub1" under "data" under "c:\" gives 3.
    std::vector<std::pair<int, std::string>> result;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
      int depth = 0;
      for (auto* up = (*it)->parent(); up; up = up->parent()) ++depth;
      result.emplace_back(depth, (*it)->text(0).toStdString());
    }
    return result;
  }

  // Call after start(). The process moves to d: first, since it may stand in a folder below c:
  // that is about to be deleted. A failed ASSERT_EQ leaves only this helper, not the calling test.
  void make_drive_c_not_ready() {
    ASSERT_EQ(chdir((root_ / "d").c_str()), 0);
    fs::remove_all(root_ / "c");
  }
};

TEST_F(ListsTest, DriveListsShowEachDriveWithItsLabel) {
  start();
  std::vector<std::string> shown;
  for (int row = 0; row < c().Drive1->count(); ++row)
    shown.push_back(c().Drive1->itemText(row).toStdString());
  // The drives come out by letter although d was added before a. Only a drive with a disk carries
  // a bracketed label.
  EXPECT_EQ(shown, (std::vector<std::string>{"a:", "c: [c]", "d: [d]"}));
}

TEST_F(ListsTest, DirectoryListShowsAncestorsAndSubfolders) {
  start();
  // The list holds the path down to the open folder plus that folder's direct subfolders, so
  // "deeper" is absent until "sub1" is opened; then "sub2", no longer on the path or below it,
  // disappears.
  EXPECT_EQ(lines(c().Dir1), (std::vector<std::pair<int, std::string>>{
                                 {0, "c:\\"}, {1, "data"}, {2, "sub1"}, {2, "sub2"}}));
  EXPECT_EQ(c().Dir1->currentItem()->text(0), "data");

  open_folder(c().Dir1, "sub1");
  EXPECT_EQ(lines(c().Dir1), (std::vector<std::pair<int, std::string>>{
                                 {0, "c:\\"}, {1, "data"}, {2, "sub1"}, {3, "deeper"}}));
}

TEST_F(ListsTest, OpeningAFolderMovesFileListAndCurrentDirectory) {
  start();
  click_file("setup.exe");
  // Without a selection to begin with, the empty source_path expected in the loop would prove
  // nothing.
  ASSERT_EQ(form().source_path, "c:\\data\\setup.exe");

  const struct {
    // The order matters: "sub1" is listed while data is open, "deeper" once sub1 is open, and the
    // root line can be chosen from any depth to go back up.
    std::string line, path;
  } steps[] = {{"sub1", "c:\\data\\sub1"}, {"deeper", "c:\\data\\sub1\\deeper"}, {"c:\\", "c:\\"}};
  for (const auto& step : steps) {
    open_folder(c().Dir1, step.line);
    EXPECT_EQ(c().Dir1->path(), step.path);
    EXPECT_EQ(c().File1->directory(), step.path);
    EXPECT_EQ(platform::current_directory(), step.path);
    EXPECT_EQ(form().source_path, "");
    EXPECT_EQ(label_text(c().Label4), "");
  }

  // The keyboard opens a folder too.
  c().Dir1->setFocus();
  // Moves the highlight only; the Return key below does the opening. The search must be recursive
  // because "data" is a child of the "c:\" line.
  c().Dir1->setCurrentItem(c().Dir1->findItems("data", Qt::MatchExactly | Qt::MatchRecursive)[0]);
  QTest::keyClick(c().Dir1, Qt::Key_Return);
  EXPECT_EQ(c().Dir1->path(), "c:\\data");
}

TEST_F(ListsTest, AFolderThatCannotBeOpenedLeavesTheListsWhereTheyWere) {
  start();
  click_file("setup.exe");
  fs::remove(host("c:\\data\\sub2"));  // gone since the lists were read
  // Either list must go back to the folder it showed, and a failed source change must not cost the
  // user the selected file. The recorded boxes are cleared on each pass so that the count of one
  // holds for both lists.
  for (ui::DirectoryList* list : {c().Dir1, c().Dir2}) {
    dialogs.boxes.clear();
    dialogs.script({Reply::ok()});

    open_folder(list, "sub2");

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_THAT(dialogs.boxes[0],
                IsBox("The folder c:\\data\\sub2 cannot be opened.\nError # 76 : Path not found.",
                      16, "File Error"));
    EXPECT_EQ(list->path(), "c:\\data");
    EXPECT_EQ(list->currentItem()->text(0), "data");
    EXPECT_EQ(c().File1->directory(), "c:\\data");
    EXPECT_EQ(form().source_path, "c:\\data\\setup.exe");
    EXPECT_EQ(ends, 0);
  }
}

TEST_F(ListsTest, ChoosingAReadyDrive) {
  start();
  // A destination change leaves the source list alone. A source change further down also moves the
  // file list and the current drive and drops the selection.
  choose_drive(c().Drive2, 'd');
  EXPECT_EQ(c().Dir2->path(), "d:\\");
  EXPECT_EQ(c().Dir1->path(), "c:\\data");

  click_file("setup.exe");
  choose_drive(c().Drive1, 'd');
  EXPECT_EQ(c().Dir1->path(), "d:\\");
  EXPECT_EQ(c().File1->directory(), "d:\\");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(platform::current_drive(), 'd');
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ListsTest, SourceDriveNotReadyFallsBackToC) {
  start();
  // Puts the destination somewhere other than c:, so that a fall-back touching the wrong side
  // would show. The current drive is set to d: below for the same reason: ending on c: must then
  // be the work of the fall-back.
  choose_drive(c().Drive2, 'd');
  click_file("setup.exe");
  platform::set_current_drive('d');
  dialogs.script({Reply::ok()});

  choose_drive(c().Drive1, 'a');

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("ERROR: drive not ready.", 16, "File Error"));
  EXPECT_EQ(c().Drive1->letter(), 'c');
  // The fall-back opens the root of c:, not the folder c:\data that was open before.
  EXPECT_EQ(c().Dir1->path(), "c:\\");
  EXPECT_EQ(c().File1->directory(), "c:\\");
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(platform::current_drive(), 'c');
  // The other side is left alone.
  EXPECT_EQ(c().Drive2->letter(), 'd');
  EXPECT_EQ(c().Dir2->path(), "d:\\");
}

TEST_F(ListsTest, DestinationDriveNotReadyChangesOnlyTheDestination) {
  start();
  choose_drive(c().Drive2, 'd');
  click_file("setup.exe");
  dialogs.script({Reply::ok()});

  choose_drive(c().Drive2, 'a');

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "ERROR: drive not ready.");
  EXPECT_EQ(dialogs.boxes[0].title, "File Error");
  EXPECT_EQ(c().Drive2->letter(), 'c');
  EXPECT_EQ(c().Dir2->path(), "c:\\");
  // The source side keeps its folder, selection and size label, although both sides were able to
  // fall back to c:.
  EXPECT_EQ(c().Dir1->path(), "c:\\data");
  EXPECT_EQ(form().source_path, "c:\\data\\setup.exe");
  EXPECT_EQ(label_text(c().Label4), "3,000");
}

TEST_F(ListsTest, DriveCNotReadyEndsTheFallBackAfterOneBox) {
  // The source must start on d:, so that its list still has a valid folder once c: is deleted.
  store(ui::key::kSrcDir, "d:\\");
  start();
  make_drive_c_not_ready();
  for (ui::DriveList* list : {c().Drive1, c().Drive2}) {
    dialogs.script({Reply::ok()});
    choose_drive(list, 'a');  // would loop on c: for ever without a stop
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // One box and no reply left over mean that the failure of a: was reported and the failure of
    // c: after it was not.
    EXPECT_EQ(dialogs.pending(), 0u);
    dialogs.boxes.clear();
  }
  EXPECT_EQ(ends, 0);
}

TEST_F(ListsTest, FileSelectionJoinsFolderAndName) {
  write_file("c:\\root.bin", "");
  start();
  const struct {
    std::string folder, name, source_path, size_label;
  } cases[] = {
      {"c:\\", "root.bin", "c:\\root.bin", "0"},  // no doubled separator
      {"c:\\data", "setup.exe", "c:\\data\\setup.exe", "3,000"},
  };
  for (const auto& c : cases) {
    // The loop variable hides the fixture's c(), hence this->c().
    this->c().Dir1->set_path(c.folder);
    click_file(c.name);
    EXPECT_EQ(form().source_path, c.source_path);
    EXPECT_EQ(label_text(this->c().Label4), c.size_label);
    EXPECT_EQ(window->selected_file(), c.name);
  }
}

TEST_F(ListsTest, KeyboardSelectsAFile) {
  // "second.bin" sorts before "setup.exe", so one Down key moves from the 12-byte file to the
  // 3,000-byte one.
  write_file("c:\\data\\second.bin", std::string(12, 'x'));
  start();
  click_file("second.bin");
  QTest::keyClick(c().File1, Qt::Key_Down);
  EXPECT_EQ(form().source_path, "c:\\data\\setup.exe");
  EXPECT_EQ(label_text(c().Label4), "3,000");
}

TEST_F(ListsTest, AFileRemovedAfterTheListWasReadIsDropped) {
  start();
  fs::remove(host("c:\\data\\setup.exe"));
  click_file("setup.exe");
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_EQ(form().source_path, "");
  // The click finds the file missing and the list loses its line, without a box; setup.exe was the
  // folder's only file.
  EXPECT_EQ(listed_files(), std::vector<std::string>{});
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ends, 0);
}

TEST_F(ListsTest, FileListShowsMatchingFilesOnly) {
  // The names cover case, other extensions, no extension and a leading dot. "B.001" after "a.001"
  // shows that order ignores case, as plain byte order would put the capital first; ".hidden.001"
  // is expected under neither option.
  for (const char* name : {"a.001", "B.001", "c.002", "noext", ".hidden.001"})
    write_file(std::string("c:\\data\\") + name, "x");
  start();
  const struct {
    QRadioButton* ui::Form1Controls::*action;
    std::vector<std::string> shown;
  } cases[] = {
      {&ui::Form1Controls::Option6, {"a.001", "B.001"}},
      {&ui::Form1Controls::Option5, {"a.001", "B.001", "c.002", "noext", "setup.exe"}},
  };
  for (const auto& c : cases) {
    click_option(this->c().*c.action);
    EXPECT_EQ(listed_files(), c.shown);
  }
}

TEST_F(ListsTest, AFileListThatCannotBeReadInAFolderChangeLeavesNothingSelected) {
  start();
  click_file("setup.exe");
  // Another program removes the folder between the directory list's read
  // and the file list's.
  QObject::connect(c().Dir1, &QTreeWidget::currentItemChanged, c().Dir1, [this] {
    if (c().Dir1->path() == "c:\\data\\sub2") fs::remove(host("c:\\data\\sub2"));
  });
  dialogs.script({Reply::ok()});

  open_folder(c().Dir1, "sub2");

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text,
            "The folder c:\\data\\sub2 cannot be opened.\nError # 76 : Path not found.");
  EXPECT_EQ(c().Dir1->path(), "c:\\data");
  // Unlike a folder that the directory list itself cannot open, this failure comes after the file
  // list was involved, so the old selection is not kept even though Dir1 returns to c:\data.
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(window->selected_file(), "");
}

TEST_F(ListsTest, ASourceDriveNotReadyWhileTheListsShowCEmptiesTheSelection) {
  write_file("c:\\root.bin", "12345");
  store(ui::key::kSrcDir, "c:\\");
  start();
  click_file("root.bin");
  ASSERT_EQ(form().source_path, "c:\\root.bin");
  dialogs.script({Reply::ok()});

  choose_drive(c().Drive1, 'a');

  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"ERROR: drive not ready."});
  EXPECT_EQ(c().Dir1->path(), "c:\\");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_EQ(window->selected_file(), "");
}

// Changes made by another program (here, the test itself) reach the lists
// through the watcher, within a second.
TEST_F(ListsTest, TheListsFollowTheDisk) {
  // Forty files, f10 to f49, make the list longer than its view; two-digit numbers keep name order
  // and number order the same.
  for (int n = 10; n < 50; ++n) write_file("c:\\data\\f" + std::to_string(n) + ".bin", "x");
  start();
  click_file("f40.bin");
  c().File1->scrollToBottom();
  const int scrolled = c().File1->verticalScrollBar()->value();
  // A list that cannot scroll would stay at 0 and make the later comparison pass for nothing.
  ASSERT_GT(scrolled, 0);

  write_file("c:\\data\\new.txt", "made elsewhere");
  // qWaitFor runs the event loop, which lets the watcher's notice arrive, and returns as soon as
  // the condition holds. "new.txt" sorts below the f files, so the lines in view need not move.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return c().File1->findItems("new.txt", Qt::MatchExactly).size() == 1; }, 1000));
  EXPECT_EQ(window->selected_file(), "f40.bin");
  EXPECT_EQ(form().source_path, "c:\\data\\f40.bin");
  EXPECT_EQ(c().File1->verticalScrollBar()->value(), scrolled);

  make_dir("c:\\data\\sub3");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return c().Dir2->findItems("sub3", Qt::MatchExactly | Qt::MatchRecursive).size() == 1;
      },
      1000));
  // Checked without a further wait: once Dir2 shows the new folder, Dir1 must show it too. The two
  // drive lists are held to the same rule below.
  EXPECT_EQ(c().Dir1->findItems("sub3", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  EXPECT_EQ(c().Dir1->currentItem()->text(0), "data");

  add_drive('e');
  ASSERT_TRUE(QTest::qWaitFor([&] { return c().Drive1->findData(int('e')) >= 0; }, 1000));
  EXPECT_GE(c().Drive2->findData(int('e')), 0);
  EXPECT_EQ(c().Drive1->letter(), 'c');

  // The selected file removed: nothing is selected, its size is not shown.
  fs::remove(host("c:\\data\\f40.bin"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return c().File1->findItems("f40.bin", Qt::MatchExactly).isEmpty(); }, 1000));
  EXPECT_EQ(window->selected_file(), "");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ListsTest, F5ReadsEveryListAgain) {
  start();
  click_file("setup.exe");
  write_file("c:\\data\\other.bin", "x");
  make_dir("c:\\data\\sub3");
  add_drive('e');

  // At once, before any notice from the watcher is handled.
  QTest::keyClick(window.get(), Qt::Key_F5);

  // "other.bin" takes the first row, where setup.exe stood, so the selection has to follow the
  // file's name and not its row number.
  EXPECT_EQ(listed_files(), (std::vector<std::string>{"other.bin", "setup.exe"}));
  EXPECT_EQ(window->selected_file(), "setup.exe");
  EXPECT_EQ(form().source_path, "c:\\data\\setup.exe");
  EXPECT_EQ(label_text(c().Label4), "3,000");
  for (ui::DirectoryList* list : {c().Dir1, c().Dir2})
    EXPECT_EQ(list->findItems("sub3", Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
  for (ui::DriveList* list : {c().Drive1, c().Drive2}) EXPECT_GE(list->findData(int('e')), 0);
}

}  // namespace
}  // namespace window_tests
