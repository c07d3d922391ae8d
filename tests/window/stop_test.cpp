// Exit, its access key, the title-bar close and Escape while a split runs in
// the real window: one question (Yes and No, No the default); Yes stops the
// run at its next yield, removes the split files it wrote and then ends as
// that control ends; No lets the run go on.

#include "platform/disk_free.h"
#include "tests/window/window_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace window_tests {
namespace {

constexpr const char* kStopAndExit = "A split or join is running. Stop it and exit?";
constexpr const char* kStop = "A split or join is running. Stop it?";
constexpr const char* kQuestion = "Do you want to create  3 split files of 1,024,000 bytes each?";
constexpr int kQuestionNoByDefault = 292;

// c:\src\data.bin, 2,500,000 bytes, split into c:\dest at 1 Meg: three
// split files, 103 yields in the first.
class StopTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    make_dir("c:\\dest");
    source = testing_support::random_bytes(2'500'000, 3);
    write_file("c:\\src\\data.bin", source);
    store(ui::key::kSrcDir, "c:\\src");
    store(ui::key::kDestDir, "c:\\dest");
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    start();
    // Exit's steps write them again.
    store(ui::key::kSrcDir, "");
    store(ui::key::kDestDir, "");
    click_file("data.bin");
    click_option(c().Option7);  // "Meg"
    QTest::keyClicks(c().size, "1");
  }

  // At yield AT (in the second split file) the user does ACT.
  void during_the_run(int at, std::function<void()> act) {
    dialogs.on_yield = [this, at, act] {
      if (dialogs.yields == at) act();
    };
  }

  void click_go() { QTest::mouseClick(c().Command2, Qt::LeftButton); }

  std::vector<std::string> boxes_after_the_first() const {
    auto texts = dialogs.texts();
    if (!texts.empty()) texts.erase(texts.begin());
    return texts;
  }

  std::string source;
};

TEST_F(StopTest, YesStopsTheRunRemovesItsSplitFilesAndThenEndsAsAskedFor) {
  const struct {
    const char* what;
    std::function<void()> act;
    const char* question;
    int ends;         // calls of "end the process"
    bool dirs_saved;  // Exit's steps ran
  } cases[] = {
      {"the Exit button", [this] { QTest::mouseClick(c().Command1, Qt::LeftButton); }, kStopAndExit,
       1, true},
      {"its access key Alt+X",
       [this] {
         QTest::keyClick(window.get(), Qt::Key_X, Qt::AltModifier);
         // The access key presses the button with a short animation: the
         // question comes from the event loop, as in a real yield.
         EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.boxes.size() == 2; }, 2000));
       },
       kStopAndExit, 1, true},
      {"the title-bar close", [this] { window->close(); }, kStopAndExit, 1, false},
      {"Escape", [this] { QTest::keyClick(window.get(), Qt::Key_Escape); }, kStop, 0, false},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(step.what);
    store(ui::key::kSrcDir, "");
    store(ui::key::kDestDir, "");
    dialogs.boxes.clear();
    dialogs.yields = 0;
    ends = 0;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    dialogs.script({Reply::yes(), Reply::yes()});
    during_the_run(150, step.act);

    click_go();

    ASSERT_EQ(dialogs.texts(), (std::vector<std::string>{kQuestion, step.question}));
    EXPECT_EQ(dialogs.boxes[1].style, kQuestionNoByDefault);
    EXPECT_EQ(dialogs.boxes[1].title, std::nullopt);
    EXPECT_EQ(dialogs.yields, 150) << "the run went on after the stop";
    EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{});
    EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
    EXPECT_EQ(ends, step.ends);
    EXPECT_EQ(stored(ui::key::kSrcDir), step.dirs_saved ? "c:\\src" : "");
    EXPECT_EQ(stored(ui::key::kDestDir), step.dirs_saved ? "c:\\dest" : "");
    // The final reset: the selection stays, the status is blank again.
    EXPECT_EQ(form().source_path, "c:\\src\\data.bin");
    EXPECT_EQ(label_text(c().Label6), "             ");
  }
}

TEST_F(StopTest, NoLetsTheRunGoOn) {
  dialogs.script({Reply::yes(), Reply::no(), Reply::ok()});
  during_the_run(150, [this] { QTest::mouseClick(c().Command1, Qt::LeftButton); });

  click_go();

  EXPECT_EQ(boxes_after_the_first(),
            (std::vector<std::string>{kStopAndExit, " 3 files were created in \"c:\\dest\""}));
  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"data.001", "data.002", "data.003"}));
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(stored(ui::key::kSrcDir), "");

  // Escape outside a run asks nothing.
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(dialogs.boxes.size(), 3u);
}

TEST_F(StopTest, ExitAfterAStopDoesNotAskAgain) {
  dialogs.script({Reply::yes(), Reply::yes()});
  during_the_run(150, [this] {
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QTest::mouseClick(c().Command1, Qt::LeftButton);
  });

  click_go();

  EXPECT_EQ(boxes_after_the_first(), std::vector<std::string>{kStop});
  EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(stored(ui::key::kSrcDir), "c:\\src");
}

}  // namespace
}  // namespace window_tests
