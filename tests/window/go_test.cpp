// A whole split and a whole join, started by clicking "&Go!" in the real
// window, with the boxes answered by the scripted double.

#include "formats/set_format.h"
#include "platform/disk_free.h"
#include "tests/window/window_fixture.h"
#include "window/progress_box.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace window_tests {
namespace {

constexpr QRgb kNavy = 0x000080;
constexpr QRgb kWhite = 0xffffff;
constexpr const char* kBlankStatus = "             ";  // thirteen spaces

class GoTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    use_src_and_dest_folders();
    // While the operation yields, note whether the bar has grown.
    dialogs.on_yield = [this] { bar_seen = bar_seen || bar_colour_at_left() == kNavy; };
  }

  QRgb bar_colour_at_left() const {
    const QImage& picture = c().picStatus->picture();
    return picture.pixel(1, picture.height() / 2) & 0xffffff;
  }

  void click_go() { QTest::mouseClick(c().Command2, Qt::LeftButton); }

  // The window's idle look after an operation's end.
  void expect_idle_look() {
    EXPECT_TRUE(bar_seen) << "the bar never showed progress";
    EXPECT_EQ(bar_colour_at_left(), kWhite) << "the bar is not back at 0 %";
    EXPECT_EQ(label_text(c().Label6), kBlankStatus);
    EXPECT_EQ(form().source_path, "");
    EXPECT_EQ(dialogs.pending(), 0u);
  }

  bool bar_seen = false;
};

TEST_F(GoTest, SplitsTheSelectedFile) {
  const std::string data = testing_support::random_bytes(2'500'000, 7);
  write_file("c:\\src\\data.bin", data);
  start();
  click_file("data.bin");
  click_option(c().Option7);  // "Meg"
  QTest::keyClicks(c().size, "1");
  dialogs.script({Reply::yes(), Reply::ok()});

  click_go();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text, "Do you want to create  3 split files of 1,024,000 bytes each?");
  EXPECT_EQ(dialogs.boxes[1].text, " 3 files were created in \"c:\\dest\"");
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
  constexpr std::size_t kPiece = 1'024'000;
  // Compared whole, without printing megabytes when they differ.
  EXPECT_TRUE(read_file("c:\\dest\\data.001") ==
              formats::header_record("data.bin", 2'500'000) + data.substr(0, kPiece));
  EXPECT_TRUE(read_file("c:\\dest\\data.002") == data.substr(kPiece, kPiece));
  EXPECT_TRUE(read_file("c:\\dest\\data.003") == data.substr(2 * kPiece));
  EXPECT_TRUE(exists("c:\\src\\data.bin"));  // "Delete source file after Split" is off
  expect_idle_look();
  EXPECT_EQ(listed_files(), std::vector<std::string>{"data.bin"});
}

TEST_F(GoTest, JoinsTheSelectedSet) {
  const std::string data = testing_support::random_bytes(30'000, 9);
  write_file("c:\\src\\data.001",
             formats::header_record("data.bin", 30'000) + data.substr(0, 20'000));
  write_file("c:\\src\\data.002", data.substr(20'000));
  write_file("c:\\src\\other.txt", "not part of the set");
  start();
  click_option(c().Option6);  // "Join"
  click_file("data.001");
  dialogs.script({Reply::ok()});

  click_go();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "File \"data.bin\" was created in \"c:\\dest\"");
  EXPECT_EQ(read_file("c:\\dest\\data.bin"), data);
  EXPECT_TRUE(exists("c:\\src\\data.002"));  // "Delete split files after Join" is off
  expect_idle_look();
}

TEST_F(GoTest, AFinalResetKeepsTheSelection) {
  // Too little room for the rest of the set, noticed before the second
  // split file: the join ends with the final reset only.
  platform::set_free_space_source([](char) { return std::int64_t{10}; });
  write_file("c:\\src\\data.001",
             formats::header_record("data.bin", 30'000) + std::string(20'000, 'x'));
  write_file("c:\\src\\data.002", std::string(10'000, 'x'));
  start();
  click_option(c().Option6);
  click_file("data.001");
  dialogs.script({Reply::ok()});

  click_go();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Not enough disk space on drive: c:\\");
  EXPECT_EQ(form().source_path, "c:\\src\\data.001");
  EXPECT_EQ(label_text(c().Label6), kBlankStatus);
  EXPECT_EQ(bar_colour_at_left(), kWhite);
}

// With no file selected the archive command runs first; one that fails is
// reported with its exit status and nothing is split.
TEST_F(GoTest, AFailingArchiveCommandSplitsNothing) {
  write_file("c:\\src\\one.bin", "one");
  store(ui::key::kArchiveCmd, "tar -cf # one.bin missing-file");
  start();
  dialogs.script({Reply::typed("pack.tar"), Reply::ok()});

  click_go();

  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            "The archive command for 'pack.tar' ended with exit status 2. Nothing was split.");
  EXPECT_TRUE(list_dir("c:\\dest").empty());
  EXPECT_EQ(read_file("c:\\src\\one.bin"), "one");
  EXPECT_EQ(form().source_path, "");
  EXPECT_EQ(label_text(c().Label6), kBlankStatus);
}

}  // namespace
}  // namespace window_tests
