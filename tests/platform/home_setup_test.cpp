// A relative PARVIX_HOME is fixed once at start-up: a later change of
// folder does not move the drives folder, and started programs inherit it.

#include "platform/home_setup.h"

#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "tests/support/temp_home.h"

#include <unistd.h>

#include <optional>
#include <stdlib.h>
#include <string>

namespace {

namespace fs = std::filesystem;

class HomeSetupTest : public testing_support::TempHome {};

TEST_F(HomeSetupTest, ARelativeHomeStaysWhereItWasAtStartUp) {
  ASSERT_EQ(chdir(root_.c_str()), 0);
  fs::create_directories(root_ / "elsewhere");
  // The text is made absolute and cleaned of "." and "..", and the folder need not exist yet, as
  // relative-new shows.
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
    // The previous round ended in elsewhere, so the relative names need this return to the
    // starting folder.
    ASSERT_EQ(chdir(root_.c_str()), 0);
    setenv("PARVIX_HOME", c.home, 1);
    // Has to run between the two changes of folder: it ties the name to root_, and the checks
    // after the second chdir show that it stays there.
    platform::settle_parvix_home();
    ASSERT_EQ(chdir((root_ / "elsewhere").c_str()), 0);
    ASSERT_NE(getenv("PARVIX_HOME"), nullptr);
    EXPECT_EQ(fs::path(getenv("PARVIX_HOME")), c.expected);
    EXPECT_EQ(platform::parvix_home(), c.expected);
    // The existing home keeps its c: link to root_ / "c"; a home made on first use gets one to the
    // host root.
    EXPECT_EQ(platform::drive_target('c'),
              std::optional<fs::path>(c.expected == home_ ? root_ / "c" : fs::path("/")));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / "drives"));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere" / c.home));
  }
}

// Without PARVIX_HOME the home is parvix in the user's configuration
// folder; settling it names it and makes nothing (--version and --help of
// the programs leave no trace).
TEST_F(HomeSetupTest, TheDefaultHomeFollowsXdgConfigHomeAndIsMadeAbsolute) {
  ASSERT_EQ(chdir(root_.c_str()), 0);
  // Copies the value, because a later setenv may invalidate the pointer that getenv returned.
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  // No value means unset, which differs from set but empty; the cases below need both.
  const auto restore = [](const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  };
  const auto saved_home = saved("HOME");
  const auto saved_config = saved("XDG_CONFIG_HOME");
  const struct {
    const char* label;
    std::optional<std::string> config;  // XDG_CONFIG_HOME; nullopt: unset
    fs::path expected;
  } cases[] = {
      {"unset", std::nullopt, root_ / "user" / ".config" / "parvix"},
      {"empty", "", root_ / "user" / ".config" / "parvix"},
      {"relative, so ignored", "conf", root_ / "user" / ".config" / "parvix"},
      {"absolute", (root_ / "xdg").string(), root_ / "xdg" / "parvix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    unsetenv("PARVIX_HOME");
    // Relative on purpose: the default home must still come out absolute, under root_ / "user".
    setenv("HOME", "user", 1);
    restore("XDG_CONFIG_HOME", c.config);
    platform::settle_parvix_home();
    // Put back before the assertions, since a failed ASSERT leaves the test at once and would
    // leave HOME changed.
    restore("HOME", saved_home);
    restore("XDG_CONFIG_HOME", saved_config);
    const char* settled = getenv("PARVIX_HOME");
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(fs::path(settled), c.expected);
    EXPECT_FALSE(fs::exists(c.expected));
  }
  // PARVIX_HOME comes first.
  setenv("PARVIX_HOME", (root_ / "own").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "xdg").c_str(), 1);
  EXPECT_EQ(platform::parvix_home_named(), root_ / "own");
  restore("XDG_CONFIG_HOME", saved_config);
}

}  // namespace
