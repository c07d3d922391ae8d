// Free space of a drive and the floppy test.

#include "disk/disk_services.h"

#include "platform/current_dir.h"
#include "platform/disk_free.h"
#include "platform/errors.h"
#include "tests/support/box_matcher.h"
#include "tests/support/fault_injection.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_home.h"

#include <errno.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using testing_support::IsBox;
using testing_support::ScriptedDialogs;

// The match is exact: another case, a missing, doubled or forward slash, a leading blank or
// anything after the root makes the answer false.
TEST(IsFloppyRoot, OnlyTheTwoLowerCaseRootsCount) {
  const struct {
    const char* path;
    bool floppy;
  } cases[] = {
      {"a:\\", true}, {"b:\\", true},      {"A:\\", false},  {"B:\\", false},
      {"a:", false},  {"a:\\data", false}, {"c:\\", false},  {"a:/", false},
      {"", false},    {"a:\\\\", false},   {" a:\\", false},
  };
  for (const auto& c : cases) EXPECT_EQ(disk::is_floppy_root(c.path), c.floppy) << c.path;
}

// Replaces the real free-space query with one that answers 1000 plus the drive letter's character
// code, so the number returned tells which drive was measured: 1097 for a:, 1100 for d:. Tests put
// an entry in counts to make a drive report something else, and read queried to see which drives
// were asked.
class FreeSpaceTest : public testing_support::TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    add_drive('a');
    add_drive('d');
    // Each drive reports its own count, and every query is recorded.
    platform::set_free_space_source([this](char drive) -> std::int64_t {
      queried.push_back(drive);
      // Presence in the map decides, not the value, so an entry of 0 or -1 is reported as it
      // stands.
      return counts.count(drive) ? counts.at(drive) : 1000 + drive;
    });
  }

  std::map<char, std::int64_t> counts;
  // Drive letters in the order they were asked; a test that loops over cases clears it before each
  // one.
  std::vector<char> queried;
  ScriptedDialogs dialogs;
};

TEST_F(FreeSpaceTest, OnlyTheFirstCharacterNamesTheDriveAndTheCurrentDriveComesBack) {
  const struct {
    char current;
    const char* drive_text;
    char measured;
  } cases[] = {
      {'c', "c:\\", 'c'}, {'c', "c:\\tools", 'c'}, {'c', "a:\\", 'a'},
      {'c', "d", 'd'},    {'d', "c:\\", 'c'},      {'a', "D:\\data", 'd'},
  };
  // The last case starts on a: and passes "D:\data": d: is measured, giving 1100, the recorded
  // letter is a small one, and a: is current again afterwards.
  for (const auto& c : cases) {
    platform::set_current_drive(c.current);
    queried.clear();
    EXPECT_EQ(disk::GetDiskSpaceFree(c.drive_text, dialogs), 1000 + c.measured) << c.drive_text;
    EXPECT_EQ(queried, std::vector<char>{c.measured}) << c.drive_text;
    EXPECT_EQ(platform::current_drive(), c.current) << c.drive_text;
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A full disk and a failed query both return 0; only the box tells them apart, so each case checks
// the number of boxes as well.
TEST_F(FreeSpaceTest, CountsAreReturnedWholeExceptTheFailureMark) {
  const struct {
    std::int64_t reported;
    std::int64_t returned;
    bool box;
  } cases[] = {
      {0, 0, false},
      {1457614, 1457614, false},
      {5'000'000'000LL, 5'000'000'000LL, false},  // beyond 32 bits
      {-2, -2, false},                            // only -1 marks a failure
      {-1, 0, true},
  };
  for (const auto& c : cases) {
    counts['a'] = c.reported;
    dialogs.boxes.clear();
    // A reply is scripted only for the case that should show a box.
    if (c.box) dialogs.script({testing_support::Reply::ok()});
    EXPECT_EQ(disk::GetDiskSpaceFree("a:\\", dialogs), c.returned) << c.reported;
    EXPECT_EQ(dialogs.boxes.size(), c.box ? 1u : 0u) << c.reported;
  }
}

TEST_F(FreeSpaceTest, AFailedQueryShowsOnePlainBoxAndRestoresTheDrive) {
  counts['a'] = -1;
  dialogs.script({testing_support::Reply::ok()});
  EXPECT_EQ(disk::GetDiskSpaceFree("a:\\", dialogs), 0);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_THAT(dialogs.boxes[0], IsBox("ERROR! in call to 'STKIT432.DLL'.", 0, std::nullopt));
  // The drive must come back on the failure path too, not only after a good count.
  EXPECT_EQ(platform::current_drive(), 'c');
}

// No count is set for a:, so without the fault the call would return 1097. An error from the query
// must end like a reported -1: 0 returned, the same box shown and c: current again.
TEST_F(FreeSpaceTest, AnInjectedQueryFaultReadsAsAFailedQuery) {
  testing_support::inject_fault(platform::FaultOp::kFreeSpace, 1, EIO);
  dialogs.script({testing_support::Reply::ok()});
  EXPECT_EQ(disk::GetDiskSpaceFree("a:\\", dialogs), 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"ERROR! in call to 'STKIT432.DLL'."});
  EXPECT_EQ(platform::current_drive(), 'c');
}

TEST_F(FreeSpaceTest, ADriveThatCannotBeMadeCurrentGoesToTheCaller) {
  // SetUp added d:, so it is still known as a drive but has no folder behind it, while q: was
  // never added. The two give different error numbers.
  std::filesystem::remove_all(root_ / "d");  // d: has a link but no disk
  const struct {
    const char* drive_text;
    int number;
  } cases[] = {{"q:\\", platform::err::kDeviceUnavailable}, {"d:\\", platform::err::kDiskNotReady}};
  for (const auto& c : cases) {
    try {
      disk::GetDiskSpaceFree(c.drive_text, dialogs);
      // Reached only when nothing was thrown; without it a call that wrongly succeeds would pass
      // unnoticed.
      ADD_FAILURE() << c.drive_text << " gave no error";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.number(), c.number) << c.drive_text;
    }
    EXPECT_EQ(platform::current_drive(), 'c');
  }
  // The drive change fails before any space is asked for, and the error travels as an exception
  // instead of a box.
  EXPECT_TRUE(queried.empty());
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
