// Start-up: the first-start state, the stored options, the two directory
// restores with their fall-backs, the log switch and the placement.

#include "parvix_version.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "tests/support/box_matcher.h"
#include "tests/support/current_dir_reset.h"
#include "tests/window/window_fixture.h"
#include "window/progress_box.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>

#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

namespace window_tests {
namespace {

namespace fs = std::filesystem;
using testing_support::IsBox;

constexpr QRgb kWhite = 0xffffff;

TEST_F(WindowTest, FirstStartState) {
  start();

  EXPECT_TRUE(c().Option5->isChecked());
  EXPECT_FALSE(c().Option6->isChecked());
  EXPECT_TRUE(c().Option2->isChecked());
  for (QRadioButton* option : {c().Option1, c().Option9, c().Option2, c().Option8, c().Option3,
                               c().Option4, c().Option11, c().Option7})
    EXPECT_TRUE(option->isEnabled()) << option->text().toStdString();
  EXPECT_FALSE(c().size->isEnabled());
  EXPECT_EQ(c().size->text(), "");
  EXPECT_EQ(c().File1->pattern(), "*.*");
  EXPECT_EQ(label_text(c().Label4), "");
  EXPECT_EQ(label_text(c().Label6), "");
  // The built-in check marks never show: no stored options means all off.
  EXPECT_FALSE(c().delete_orig->isChecked());
  EXPECT_FALSE(c().delete_split->isChecked());
  EXPECT_FALSE(c().raw_split->isChecked());
  EXPECT_EQ(
      window->windowTitle(),
      QString::fromStdString(std::string("Parvix for Windows 95 - ver. ") + parvix::kVersion));
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(form().start_dir, "c:\\");
  EXPECT_EQ(form().version, parvix::kVersion);
  EXPECT_EQ(form().logging, 0);
  EXPECT_EQ(c().Dir1->path(), "c:\\");
  EXPECT_EQ(c().Dir2->path(), "c:\\");
  EXPECT_EQ(c().File1->directory(), "c:\\");
  EXPECT_TRUE(dialogs.boxes.empty());

  // The bar is painted empty: white from edge to edge (the first grey is gone).
  const QImage& picture = c().picStatus->picture();
  ASSERT_FALSE(picture.isNull());
  const int middle = picture.height() / 2;
  EXPECT_EQ(picture.pixel(1, middle) & 0xffffff, kWhite);
  EXPECT_EQ(picture.pixel(picture.width() - 2, middle) & 0xffffff, kWhite);

  // The hourglass over the screen while the window is placed, then the default.
  EXPECT_EQ(dialogs.screen_pointers,
            (std::vector<ui::Pointer>{ui::Pointer::kHourglass, ui::Pointer::kDefault}));
  // Centred by its outer size, the frame included.
  const QSize screen = window->screen()->geometry().size();
  ASSERT_NE(window->frameGeometry().size(), window->geometry().size()) << "no frame to count";
  EXPECT_EQ(window->frameGeometry().topLeft(),
            ui::startup_position(screen, window->frameGeometry().size()));
}

TEST(StartupPosition, CentredAcrossAndInTheUpper85Percent) {
  const struct {
    QSize screen, window;
    QPoint top_left;
  } cases[] = {
      // top = 768 * 0.85 / 2 - 350 / 2 = 151.4; left = 512 - 253.5 = 258.5
      {{1024, 768}, {507, 350}, {259, 151}},
      {{1920, 1080}, {510, 360}, {705, 279}},
      // A window taller than the upper part starts above the screen's edge.
      {{640, 480}, {507, 500}, {67, -46}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::startup_position(c.screen, c.window), c.top_left)
        << c.screen.width() << "x" << c.screen.height();
}

TEST_F(WindowTest, StoredOptionsSetTheCheckMarks) {
  const struct {
    std::string del_orig, del_split, raw_split, checksum_file;
    bool orig_on, split_on, raw_on, checksum_on;
  } cases[] = {
      {"True", "False", "", "", true, false, false, false},
      {"False", "", "True", "True", false, false, true, true},
      {"TRUE", "1", "yes", "no", true, true, false, false},  // other spellings: whatever is on
  };
  for (const auto& c : cases) {
    store(ui::key::kDelOrig, c.del_orig);
    store(ui::key::kDelSplit, c.del_split);
    store(ui::key::kRawSplit, c.raw_split);
    store(ui::key::kChecksumFile, c.checksum_file);
    start();
    EXPECT_EQ(this->c().delete_orig->isChecked(), c.orig_on) << c.del_orig;
    EXPECT_EQ(this->c().delete_split->isChecked(), c.split_on) << c.del_split;
    EXPECT_EQ(this->c().raw_split->isChecked(), c.raw_on) << c.raw_split;
    EXPECT_EQ(this->c().checksum_file->isChecked(), c.checksum_on) << c.checksum_file;
  }
}

TEST_F(WindowTest, AnArgumentTurnsTheLogOnAndExitClosesIt) {
  dialogs.script({Reply::ok()});
  start({"anything"});

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Logging into file: 'c:\\\\wparvix95.log'");
  EXPECT_EQ(form().logging, 1);
  EXPECT_TRUE(exists("c:\\wparvix95.log"));

  QTest::mouseClick(c().Command1, Qt::LeftButton);
  EXPECT_FALSE(platform::channels().is_open(ui::kLogChannel));
  EXPECT_EQ(ends, 1);
}

// The restores, for either side. The program starts in c:\start, so a
// side left alone stays there; d: is a second drive, a: one not ready.
enum class Side { kSource, kDestination };

void PrintTo(Side side, std::ostream* out) {
  *out << (side == Side::kSource ? "source" : "destination");
}

struct RestoreCase {
  std::string saved;
  std::string shown;  // the directory list's path afterwards
  char drive;         // the drive list's letter afterwards
  bool drive_box;     // "ERROR: drive not ready." shown once
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
  *out << "saved \"" << c.saved << "\"";
}

class RestoreTest : public WindowTest,
                    public ::testing::WithParamInterface<std::tuple<Side, RestoreCase>> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    make_dir("c:\\start");
    make_dir("c:\\data");
    add_drive('d');
    make_dir("d:\\data");
    add_drive('a');
    fs::remove(root_ / "a");  // a: without its disk
    ASSERT_EQ(chdir((root_ / "c" / "start").c_str()), 0);
    testing_support::reset_current_directories();
  }
};

TEST_P(RestoreTest, EndsOnTheSavedFolderOrFallsBack) {
  const auto& [side, c] = GetParam();
  const bool source = side == Side::kSource;
  store(source ? ui::key::kSrcDir : ui::key::kDestDir, c.saved);
  if (c.drive_box) dialogs.script({Reply::ok()});

  start();

  ui::DirectoryList* restored = source ? this->c().Dir1 : this->c().Dir2;
  ui::DriveList* restored_drive = source ? this->c().Drive1 : this->c().Drive2;
  ui::DirectoryList* other = source ? this->c().Dir2 : this->c().Dir1;
  EXPECT_EQ(restored->path(), c.shown);
  EXPECT_EQ(restored_drive->letter(), c.drive);
  EXPECT_EQ(other->path(), "c:\\start");
  if (c.drive_box) {
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_THAT(dialogs.boxes[0], IsBox("ERROR: drive not ready.", 16, "File Error"));
  } else {
    EXPECT_TRUE(dialogs.boxes.empty());
  }
  if (source) {
    // The file list and the program's current directory follow Dir1.
    EXPECT_EQ(this->c().File1->directory(), c.shown);
    EXPECT_EQ(platform::current_directory(), c.shown);
  } else {
    EXPECT_EQ(this->c().File1->directory(), "c:\\start");
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, RestoreTest,
    ::testing::Combine(
        ::testing::Values(Side::kSource, Side::kDestination),
        ::testing::Values(RestoreCase{"", "c:\\start", 'c', false},  // first start
                          RestoreCase{"c:\\data", "c:\\data", 'c', false},
                          RestoreCase{"d:\\data", "d:\\data", 'd', false},
                          RestoreCase{"c:\\gone", "c:\\", 'c', false},
                          // The folder is gone, its drive is not: that drive's current directory.
                          RestoreCase{"d:\\gone", "d:\\", 'd', false},
                          RestoreCase{"q:\\nodrive", "c:\\", 'c', false},
                          RestoreCase{"a:\\", "c:\\", 'c', true})));

}  // namespace
}  // namespace window_tests
