// Two copies of the program sharing one settings file: every key holds what
// was written last, no key one copy wrote is lost by the other's write, and
// the file is never seen half-written.

#include "settings/settings_store.h"
#include "tests/support/temp_home.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using ui::get_setting;
using ui::kSettingsFile;
using ui::kSettingsSection;
using ui::put_setting;

constexpr int kWrites = 60;  // per copy

std::string get(const std::string& key) {
  return get_setting(kSettingsSection, key, kSettingsFile);
}
void put(const std::string& key, const std::string& value) {
  put_setting(kSettingsSection, key, value, kSettingsFile);
}

// Runs each body in a child of its own, all let go at the same moment;
// returns how many of them failed.
int run_together(const std::vector<std::function<bool()>>& bodies) {
  int gate[2];
  if (pipe(gate) != 0) return static_cast<int>(bodies.size());
  std::vector<pid_t> children;
  for (const auto& body : bodies) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char byte;
      (void)!read(gate[0], &byte, 1);  // returns when the parent closes the gate
      _exit(body() ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  int failed = 0;
  for (const pid_t pid : children) {
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
      ++failed;
  }
  return failed;
}

// One copy of the program: toggles its own option key and adds a key of
// its own at every write.
std::function<bool()> copy_writing(const std::string& name, const std::string& option_key) {
  return [=] {
    for (int i = 0; i < kWrites; ++i) {
      put(option_key, name + std::to_string(i));
      put(name + " key " + std::to_string(i), std::to_string(i));
    }
    return true;
  };
}

class SharedSettings : public testing_support::TempHome {
 protected:
  std::vector<std::string> names_in_home() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(home_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SharedSettings, TwoCopiesLoseNoKeyAndTheLastWriteHolds) {
  put(ui::key::kArchiveCmd, "zip -r # .");
  // A third copy reads all the while: a half-written file would lose the key.
  const auto reader = [] {
    for (int i = 0; i < 4 * kWrites; ++i)
      if (get(ui::key::kArchiveCmd) != "zip -r # .") return false;
    return true;
  };

  const int failed = run_together(
      {copy_writing("first", ui::key::kSrcDir), copy_writing("second", ui::key::kDestDir), reader});

  EXPECT_EQ(failed, 0) << "the reader saw the file without its archive command";
  EXPECT_EQ(get(ui::key::kSrcDir), "first" + std::to_string(kWrites - 1));
  EXPECT_EQ(get(ui::key::kDestDir), "second" + std::to_string(kWrites - 1));
  EXPECT_EQ(get(ui::key::kArchiveCmd), "zip -r # .");
  int lost = 0;
  for (const char* name : {"first", "second"})
    for (int i = 0; i < kWrites; ++i)
      if (get(std::string(name) + " key " + std::to_string(i)) != std::to_string(i)) ++lost;
  EXPECT_EQ(lost, 0) << "keys written by one copy were lost by the other's write";
}

// A write that cannot finish (the file size limit stands in for a full
// disk) leaves the old file whole and no temporary file behind.
TEST_F(SharedSettings, FailedWriteLeavesTheOldFileWhole) {
  put(ui::key::kSrcDir, "c:\\data");
  put(ui::key::kRawSplit, "True");
  const auto names_before = names_in_home();

  const int failed = run_together({[] {
    signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    put(ui::key::kArchiveCmd, std::string(500, 'x'));
    return true;
  }});

  ASSERT_EQ(failed, 0);
  EXPECT_EQ(get(ui::key::kSrcDir), "c:\\data");
  EXPECT_EQ(get(ui::key::kRawSplit), "True");
  EXPECT_EQ(get(ui::key::kArchiveCmd), "");
  EXPECT_EQ(names_in_home(), names_before);
}

}  // namespace
}  // namespace hardening
