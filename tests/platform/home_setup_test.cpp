// A relative PARVIX_HOME is fixed once at start-up: a later change of
// folder does not move the drives folder, and started programs inherit it.

#include "platform/home_setup.h"

#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "tests/support/temp_home.h"

#include <unistd.h>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

class HomeSetupTest : public testing_support::TempHome {};

TEST_F(HomeSetupTest, ARelativeHomeStaysWhereItWasAtStartUp) {
  ASSERT_EQ(chdir(root_.c_str()), 0);
  fs::create_directories(root_ / "elsewhere");
  const struct {
    const char* home;
    fs::path expected;
  } cases[] = {
      {"home", home_},
      {"./home/../home", home_},
      {"relative-new", root_ / "relative-new"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home);
    ASSERT_EQ(chdir(root_.c_str()), 0);
    setenv("PARVIX_HOME", c.home, 1);
    platform::settle_parvix_home();
    ASSERT_EQ(chdir((root_ / "elsewhere").c_str()), 0);
    ASSERT_NE(getenv("PARVIX_HOME"), nullptr);
    EXPECT_EQ(fs::path(getenv("PARVIX_HOME")), c.expected);
    EXPECT_EQ(platform::parvix_home(), c.expected);
    EXPECT_EQ(platform::drive_target('c'),
              std::optional<fs::path>(c.expected == home_ ? root_ / "c" : fs::path("/")));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "drives"));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / c.home));
  }
}

TEST_F(HomeSetupTest, TheDefaultHomeIsMadeAbsoluteToo) {
  ASSERT_EQ(chdir(root_.c_str()), 0);
  const char* saved = getenv("HOME");
  const std::string saved_home = saved ? saved : "";
  unsetenv("PARVIX_HOME");
  setenv("HOME", "user", 1);
  platform::settle_parvix_home();
  setenv("HOME", saved_home.c_str(), 1);
  const char* settled = getenv("PARVIX_HOME");
  ASSERT_NE(settled, nullptr);
  EXPECT_EQ(fs::path(settled), root_ / "user" / ".config" / "parvix");
  EXPECT_TRUE(fs::is_directory(root_ / "user" / ".config" / "parvix" / "drives"));
}

}  // namespace
