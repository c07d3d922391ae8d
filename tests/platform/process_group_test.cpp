// A program in a process group of its own: its exit status, the end of
// everything it left running, a stop, and no survivor when the process that
// started it is killed.

#include "platform/process_group.h"

#include "platform/errors.h"
#include "tests/support/process_watch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using testing_support::kEventLimit;
using testing_support::ProcessWatch;

class GroupedProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "parvix-group-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fifo_ = folder_ / "pids";
    testing_support::make_fifo(fifo_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A shell that leaves "sleep 1000" running in the background, writes its
  // own pid and the sleep's into the fifo, then runs TAIL.
  std::vector<std::string> shell_leaving_a_sleep(const std::string& tail) const {
    return {"sh", "-c", "sleep 1000 & echo $$ $! > '" + fifo_.string() + "'; " + tail};
  }

  fs::path folder_;
  fs::path fifo_;
};

std::optional<int> wait_to_end(platform::GroupedProcess& process) {
  const auto deadline = std::chrono::steady_clock::now() + kEventLimit;
  while (std::chrono::steady_clock::now() < deadline)
    if (const auto status = process.wait_for_end(std::chrono::milliseconds(50))) return status;
  return std::nullopt;
}

TEST_F(GroupedProcessTest, ExitStatusesComeBack) {
  const struct {
    const char* script;
    int status;
  } cases[] = {{"exit 0", 0}, {"exit 2", 2}, {"kill -9 $$", 128 + SIGKILL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    platform::GroupedProcess process({"sh", "-c", c.script});
    EXPECT_EQ(wait_to_end(process), c.status);
  }
}

TEST_F(GroupedProcessTest, WhatTheProgramLeftRunningEndsWithIt) {
  platform::GroupedProcess process(shell_leaving_a_sleep("exit 0"));
  const auto pids = testing_support::pids_from_fifo(fifo_, kEventLimit);
  ASSERT_TRUE(pids && pids->size() == 2u);
  const ProcessWatch sleeper((*pids)[1]);
  EXPECT_EQ(wait_to_end(process), 0);
  EXPECT_TRUE(sleeper.ended_within(kEventLimit));
}

TEST_F(GroupedProcessTest, EndingTheGroupEndsEveryProcessInIt) {
  platform::GroupedProcess process(shell_leaving_a_sleep("wait"));
  const auto pids = testing_support::pids_from_fifo(fifo_, kEventLimit);
  ASSERT_TRUE(pids && pids->size() == 2u);
  const ProcessWatch shell((*pids)[0]), sleeper((*pids)[1]);
  EXPECT_FALSE(process.wait_for_end(std::chrono::milliseconds(0)));
  process.end_group();
  EXPECT_TRUE(shell.ended_within(kEventLimit));
  EXPECT_TRUE(sleeper.ended_within(kEventLimit));
}

// The process that started the program is killed: nothing of the group
// outlives it.
TEST_F(GroupedProcessTest, NothingOutlivesAKilledStarter) {
  const pid_t starter = fork();
  ASSERT_GE(starter, 0);
  if (starter == 0) {
    try {
      platform::GroupedProcess process(shell_leaving_a_sleep("wait"));
      for (;;) pause();  // until killed
    } catch (...) {
    }
    _exit(1);  // never back into the test runner
  }
  const auto pids = testing_support::pids_from_fifo(fifo_, kEventLimit);
  ASSERT_TRUE(pids && pids->size() == 2u);
  const ProcessWatch shell((*pids)[0]), sleeper((*pids)[1]);
  ASSERT_TRUE(shell.valid() && sleeper.valid());
  kill(starter, SIGKILL);
  waitpid(starter, nullptr, 0);
  EXPECT_TRUE(shell.ended_within(kEventLimit));
  EXPECT_TRUE(sleeper.ended_within(kEventLimit));
}

TEST_F(GroupedProcessTest, AProgramNotFoundIsError53) {
  try {
    platform::GroupedProcess process({"parvix-no-such-program"});
    ADD_FAILURE() << "started";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.number(), 53);
  }
}

}  // namespace
