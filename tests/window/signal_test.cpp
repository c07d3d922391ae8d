// SIGINT, SIGTERM and SIGHUP in the real window. During a run the signal
// stops it as Stop does (its split files removed, the source kept) and the
// window quits with 128 + the signal once the run has ended; while idle the
// next check quits. The watch's checks are called by the test, no timer runs.

#include "platform/disk_free.h"
#include "platform/stop_signals.h"
#include "tests/window/window_fixture.h"
#include "window/signal_watch.h"

#include <QLineEdit>

#include <signal.h>

#include <gtest/gtest.h>

namespace window_tests {
namespace {

constexpr const char* kQuestion = "Do you want to create  3 split files of 1,024,000 bytes each?";

// c:\src\data.bin, 2,500,000 bytes, split into c:\dest at 1 Meg: three
// split files, 103 yields in the first.
class SignalTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The handlers as the program installs them; the test's own come back after.
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
      sigaction(signal_number, nullptr, &saved_[signal_number]);
    platform::reset_stop_signal();
    platform::install_stop_signals();
    make_dir("c:\\dest");
    source = testing_support::random_bytes(2'500'000, 3);
    write_file("c:\\src\\data.bin", source);
    store(ui::key::kSrcDir, "c:\\src");
    store(ui::key::kDestDir, "c:\\dest");
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    start();
    ui::watch_stop_signals(
        *window,
        [this](std::chrono::milliseconds every, std::function<void()> check) {
          interval = every;
          checks.push_back(std::move(check));
        },
        [this](int exit_status) { quits.push_back(exit_status); });
    click_file("data.bin");
    click_option(c().Option7);  // "Meg"
    QTest::keyClicks(c().size, "1");
  }

  void TearDown() override {
    platform::reset_stop_signal();
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
      sigaction(signal_number, &saved_[signal_number], nullptr);
    WindowTest::TearDown();
  }

  // One turn of the watch's timer.
  void tick() {
    for (const auto& check : checks) check();
  }

  std::string source;
  std::chrono::milliseconds interval{0};
  std::vector<std::function<void()>> checks;
  std::vector<int> quits;  // the exit statuses the window was ended with

 private:
  struct sigaction saved_[NSIG] {};
};

TEST_F(SignalTest, ASignalDuringARunStopsItAndTheWindowQuitsOnceItHasEnded) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(platform::signal_name(signal_number));
    platform::reset_stop_signal();
    dialogs.boxes.clear();
    dialogs.yields = 0;
    quits.clear();
    std::vector<int> quits_during_the_run;
    dialogs.script({Reply::yes()});
    dialogs.on_yield = [&] {
      if (dialogs.yields == 150) raise(signal_number);
      // The timer fires during the run too: the window does not quit under it.
      tick();
      quits_during_the_run.insert(quits_during_the_run.end(), quits.begin(), quits.end());
    };

    QTest::mouseClick(c().Command2, Qt::LeftButton);
    dialogs.on_yield = nullptr;

    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kQuestion});
    EXPECT_EQ(dialogs.yields, 150) << "the run went on after the signal";
    EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{});
    EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
    EXPECT_EQ(quits_during_the_run, std::vector<int>{});
    EXPECT_FALSE(window->run_in_progress());

    tick();
    EXPECT_EQ(quits, std::vector<int>{128 + signal_number});
  }
}

TEST_F(SignalTest, ASignalWhileIdleQuitsAtTheNextCheck) {
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(interval, std::chrono::milliseconds(200));
  tick();
  EXPECT_EQ(quits, std::vector<int>{}) << "no signal came";

  raise(SIGTERM);
  raise(SIGHUP);  // a second signal changes nothing
  EXPECT_EQ(quits, std::vector<int>{}) << "the handler only notes the signal";
  tick();

  EXPECT_EQ(quits, std::vector<int>{128 + SIGTERM});
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace window_tests
