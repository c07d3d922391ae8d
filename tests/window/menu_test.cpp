// The "Settings" menu, Help, About, Exit and the title-bar close.

#include "parvix_version.h"
#include "platform/process.h"
#include "tests/support/box_matcher.h"
#include "tests/window/window_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace window_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;

TEST_F(WindowTest, EachOptionToggleStoresAtOnce) {
  const struct {
    QAction* ui::Form1Controls::*item;
    const char* key;
  } cases[] = {
      {&ui::Form1Controls::raw_split, ui::key::kRawSplit},
      {&ui::Form1Controls::delete_orig, ui::key::kDelOrig},
      {&ui::Form1Controls::delete_split, ui::key::kDelSplit},
      {&ui::Form1Controls::checksum_file, ui::key::kChecksumFile},
  };
  for (const auto& c : cases) {
    fs::remove(home_ / ui::kSettingsFile);
    start();
    QAction* item = this->c().*c.item;
    ASSERT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(stored(c.key), "True") << c.key;
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(stored(c.key), "False") << c.key;

    for (const char* other : {ui::key::kRawSplit, ui::key::kDelOrig, ui::key::kDelSplit,
                              ui::key::kChecksumFile, ui::key::kSrcDir, ui::key::kDestDir})
      if (std::string(other) != c.key) {
        EXPECT_EQ(stored(other), "") << other;
      }
  }
}

TEST_F(WindowTest, ArchiveCommandItemStoresTheTypedCommand) {
  store(ui::key::kArchiveCmd, "tar cf # .");
  start();
  dialogs.script({Reply::typed("zip -r # .")});
  c().archive_cmd->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "Archive Command");
  EXPECT_EQ(dialogs.boxes[0].default_text, "tar cf # .");
  EXPECT_EQ(stored(ui::key::kArchiveCmd), "zip -r # .");
}

// The settings file keeps 127 characters: a longer command is refused with
// a box, asked for again with the typed text, and never stored cut.
TEST_F(WindowTest, ArchiveCommandItemRefusesACommandTooLongToStore) {
  store(ui::key::kArchiveCmd, "tar cf # .");
  start();
  const std::string too_long = "tar -cf # " + std::string(110, 'd') + "/* -x private/*";
  dialogs.script({Reply::typed(too_long), Reply::ok(), Reply::cancel()});
  c().archive_cmd->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[1].text,
            "The archive command can be at most 127 characters long; this one has 135. "
            "Nothing was stored.");
  EXPECT_EQ(dialogs.boxes[2].default_text, too_long);
  EXPECT_EQ(stored(ui::key::kArchiveCmd), "tar cf # .");
}

// "Recovery Data..." asks for a percentage, shows the stored one, and
// refuses anything else with a box before asking again; Cancel keeps it.
TEST_F(WindowTest, RecoveryDataItemStoresThePercentage) {
  store(ui::key::kRecovery, "10");
  start();
  EXPECT_EQ(c().recovery->text(), "Recovery Data...");
  EXPECT_EQ(window->recovery_amount(), (ui::RecoveryAmount{10, true}));
  dialogs.script({Reply::typed("150"), Reply::ok(), Reply::typed("25%")});
  c().recovery->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 3u);
  EXPECT_EQ(dialogs.boxes[0].title, "Recovery Data");
  EXPECT_EQ(dialogs.boxes[0].default_text, "10");
  EXPECT_EQ(dialogs.boxes[1].text, "The recovery data is a whole percentage from 0 to 100.");
  EXPECT_EQ(dialogs.boxes[2].default_text, "150");
  EXPECT_EQ(stored(ui::key::kRecovery), "25");
  EXPECT_EQ(window->recovery_amount(), (ui::RecoveryAmount{25, true}));

  dialogs.script({Reply::cancel()});
  c().recovery->trigger();
  EXPECT_EQ(stored(ui::key::kRecovery), "25");
}

TEST_F(WindowTest, ExitSavesBothDirectoriesAndEnds) {
  make_dir("c:\\src");
  make_dir("c:\\dest");
  store(ui::key::kSrcDir, "c:\\src");
  store(ui::key::kDestDir, "c:\\dest");
  start();
  // Written even when nothing changed: an edit made meanwhile is overwritten.
  store(ui::key::kSrcDir, "c:\\elsewhere");
  store(ui::key::kDestDir, "");

  QTest::mouseClick(c().Command1, Qt::LeftButton);

  EXPECT_EQ(stored(ui::key::kSrcDir), "c:\\src");
  EXPECT_EQ(stored(ui::key::kDestDir), "c:\\dest");
  EXPECT_EQ(ends, 1);
}

TEST_F(WindowTest, AltXIsExit) {
  make_dir("c:\\src");
  start();
  c().Dir1->set_path("c:\\src");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
  // An access key presses its button with a short animation.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ends == 1; }, 2000));
  EXPECT_EQ(stored(ui::key::kSrcDir), "c:\\src");
}

TEST_F(WindowTest, TitleBarCloseEndsWithoutSaving) {
  start();
  window->close();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(stored(ui::key::kSrcDir), "");
  EXPECT_EQ(stored(ui::key::kDestDir), "");
}

TEST_F(WindowTest, AboutBox) {
  start();
  dialogs.script({Reply::ok()});
  c().about->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0],
              IsBox(std::string("Parvix for Windows 95 - ver. ") + parvix::kVersion +
                        "\n"
                        "Splits large files into pieces and joins them back.\n\n"
                        "The Parvix authors\n\n",
                    64, std::nullopt));
}

// Help starts the help viewer found on the search path; a stand-in records
// what it was given.
class HelpTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    saved_path_ = getenv("PATH") ? getenv("PATH") : "";
  }
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    WindowTest::TearDown();
  }

  fs::path install_viewer() {
    const fs::path bin = root_ / "bin";
    fs::create_directories(bin);
    const fs::path viewer = bin / "winhelp.exe";
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '"
                          << (root_ / "help-args").string() << ".tmp' && mv '"
                          << (root_ / "help-args").string() << ".tmp' '"
                          << (root_ / "help-args").string() << "'\n";
    chmod(viewer.c_str(), 0755);
    platform::prepend_to_search_path(bin.string());
    return root_ / "help-args";
  }

  std::string saved_path_;
};

TEST_F(HelpTest, StartsTheViewerWithTheHelpFileAndReturns) {
  const fs::path recorded = install_viewer();
  start();
  c().help->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(recorded); }, 10000));
  std::ifstream in(recorded);
  std::stringstream arguments;
  arguments << in.rdbuf();
  // start_dir is "c:\": the separator is added without looking.
  EXPECT_EQ(arguments.str(), "c:\\\\wparvx95.hlp\n");
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The short help wraps between words only: no name, path or command in it
// can be broken across lines, whatever width the box takes.
TEST_F(HelpTest, WithoutAViewerShowsTheShortHelp) {
  setenv("PATH", (root_ / "empty").c_str(), 1);
  start();
  dialogs.script({Reply::ok()});
  c().help->trigger();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].style, 64);
  EXPECT_EQ(ends, 0);

  const QString shown = QString::fromStdString(dialogs.boxes[0].text);
  QString read = shown;
  read.remove(QChar(0x2060));  // the word joiners between the letters of a name
  const std::string drives = (home_ / "drives").string();
  const std::vector<std::string> whole = {"name.001",
                                          "name.002",
                                          ".001",
                                          "zip -r # .",
                                          "$PARVIX_HOME/drives",
                                          drives,
                                          "ln -s /media/usb '" + drives + "/e:'"};
  for (const std::string& part : {std::string("Split"), std::string("Join")})
    EXPECT_TRUE(read.contains(QString::fromStdString(part))) << part;
  for (const std::string& part : whole) {
    SCOPED_TRACE(part);
    // Where PART stands in the text shown, joiners included.
    QString pattern;
    for (const QChar letter : QString::fromStdString(part)) {
      if (!pattern.isEmpty()) pattern += "\u2060";
      pattern += letter;
    }
    const qsizetype at = shown.indexOf(pattern);
    ASSERT_GE(at, 0) << "not shown whole";
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, shown);
    breaks.setPosition(static_cast<int>(at));
    const int next = static_cast<int>(breaks.toNextBoundary());
    EXPECT_GE(next, at + pattern.size()) << "a line may break inside it";
  }
  // Short: a few lines of a box besides the two paths.
  EXPECT_LE(read.size() - 2 * static_cast<qsizetype>(drives.size()), 420);
}

}  // namespace
}  // namespace window_tests
