// The settings file through get_setting / put_setting: its place, creation,
// round trips, in-place updates, the length limit, the code page, and files
// that cannot be read.

#include "settings/settings_store.h"

#include "platform/drive_map.h"
#include "tests/support/temp_home.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ui::get_setting;
using ui::kSettingsFile;
using ui::kSettingsSection;
using ui::put_setting;

// Exercises the settings store on a real file in a temporary home, mostly through get and put,
// while ini_bytes and write_ini go round the store to see or plant the exact bytes. Tests
// therefore check both sides: what a caller reads back and what lies on disk. The derived fixture
// puts something unreadable in the file's place and expects empty reads and no damage from a
// write. The flag test at the end needs no file and checks how a stored text is taken as on or
// off.
class SettingsStore : public testing_support::TempHome {
 protected:
  fs::path ini() const { return home_ / kSettingsFile; }

  // Binary mode keeps CR LF and code page bytes as they are, so comparisons see the file exactly.
  // A missing file gives an empty string.
  std::string ini_bytes() const {
    std::ifstream in(ini(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  void write_ini(const std::string& bytes) const {
    std::ofstream(ini(), std::ios::binary) << bytes;
  }

  std::string get(const char* key) const {
    return get_setting(kSettingsSection, key, kSettingsFile);
  }
  void put(const char* key, const std::string& value) const {
    put_setting(kSettingsSection, key, value, kSettingsFile);
  }
};

TEST_F(SettingsStore, WithoutAFileEveryKeyIsEmptyAndNothingIsCreated) {
  for (const char* key : {ui::key::kRawSplit, ui::key::kDelOrig, ui::key::kDelSplit,
                          ui::key::kSrcDir, ui::key::kDestDir, ui::key::kArchiveCmd})
    EXPECT_EQ(get(key), "") << key;
  EXPECT_FALSE(fs::exists(ini()));
}

TEST_F(SettingsStore, FirstWriteCreatesTheFileInTheWindowsDirectory) {
  put(ui::key::kRawSplit, "True");
  put(ui::key::kDelOrig, "False");
  EXPECT_EQ(ini_bytes(), "[Settings]\r\nraw split=True\r\ndel orig=False\r\n");
  // The write lock is held on the folder: no lock file or temporary file stays.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(platform::parvix_home()))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted before the whole list is
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"drives", "wparvix95.ini"}));
}

TEST_F(SettingsStore, EveryKeyRoundTrips) {
  const std::pair<const char*, std::string> values[] = {
      {ui::key::kRawSplit, "True"}, {ui::key::kDelOrig, "False"},
      {ui::key::kDelSplit, "True"}, {ui::key::kSrcDir, "c:\\data\\my files"},
      {ui::key::kDestDir, "a:\\"},  {ui::key::kArchiveCmd, "zip -r # *.*"},
  };
  // All values are written before the first is read, so a write that damaged another key's entry
  // would show.
  for (const auto& [key, value] : values) put(key, value);
  for (const auto& [key, value] : values) EXPECT_EQ(get(key), value) << key;

  // A second round overwrites each value and adds no second copy.
  put(ui::key::kRawSplit, "False");
  put(ui::key::kSrcDir, "c:\\");
  EXPECT_EQ(get(ui::key::kRawSplit), "False");
  EXPECT_EQ(get(ui::key::kSrcDir), "c:\\");
  EXPECT_EQ(get(ui::key::kDestDir), "a:\\");
  // The second search starts one character past the first hit; npos means that the key stands in
  // the file once.
  EXPECT_EQ(ini_bytes().find("raw split", ini_bytes().find("raw split") + 1), std::string::npos);
}

TEST_F(SettingsStore, HandWrittenFileIsReadAndUpdatedInPlace) {
  write_ini(
      "; written by hand\r\n"
      "[Display]\r\n"
      "colour=blue\r\n"
      "\r\n"
      "[SETTINGS]\r\n"
      "Raw Split = TRUE\r\n"
      "; the folders\r\n"
      "Src Dir=c:\\old\r\n"
      "\r\n"
      "[Other]\r\n"
      "raw split=other section\r\n");

  EXPECT_EQ(get(ui::key::kRawSplit), "TRUE");
  EXPECT_EQ(get(ui::key::kSrcDir), "c:\\old");

  // The first two writes replace values and keep the hand-typed key spelling; the third adds its
  // key below the last entry of the section, above the blank line.
  put(ui::key::kRawSplit, "False");
  put(ui::key::kSrcDir, "c:\\new");
  put(ui::key::kDestDir, "c:\\dest");
  EXPECT_EQ(ini_bytes(),
            "; written by hand\r\n"
            "[Display]\r\n"
            "colour=blue\r\n"
            "\r\n"
            "[SETTINGS]\r\n"
            "Raw Split = False\r\n"
            "; the folders\r\n"
            "Src Dir=c:\\new\r\n"
            "dest dir=c:\\dest\r\n"
            "\r\n"
            "[Other]\r\n"
            "raw split=other section\r\n");
}

TEST_F(SettingsStore, WritingTheSameValueLeavesTheFileAlone) {
  write_ini("[Settings]\r\nraw split=True\r\n");
  struct stat before {};
  ASSERT_EQ(stat(ini().c_str(), &before), 0);
  put(ui::key::kRawSplit, "True");
  struct stat after {};
  ASSERT_EQ(stat(ini().c_str(), &after), 0);
  // A replacement by a new file renamed over the old one would normally change the inode number,
  // so an equal number speaks against such a rewrite.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(SettingsStore, ValuesReadBackAtMost127Characters) {
  // Three characters of root and 197 more make 200, the longest length in the table.
  const std::string long_dir = "c:\\" + std::string(197, 'x');
  const struct {
    std::size_t length;
    std::size_t expected;
  } cases[] = {{126, 126}, {127, 127}, {128, 127}, {200, 127}};
  // The row of 200 must stay last: each put replaces the value before it, and the check after the
  // loop looks for all 200 characters in the file. At 128 the reader drops just one character.
  for (const auto& c : cases) {
    const std::string value = long_dir.substr(0, c.length);
    put(ui::key::kSrcDir, value);
    EXPECT_EQ(get(ui::key::kSrcDir), value.substr(0, c.expected)) << c.length;
  }
  // The file keeps the whole value.
  EXPECT_NE(ini_bytes().find(long_dir), std::string::npos);
}

TEST_F(SettingsStore, TextIsStoredInTheEightBitCodePage) {
  put(ui::key::kSrcDir, "c:\\caf\u00e9");
  EXPECT_EQ(ini_bytes(), "[Settings]\r\nsrc dir=c:\\caf\xe9\r\n");
  EXPECT_EQ(get(ui::key::kSrcDir), "c:\\caf\u00e9");

  // The literal is split because b and e are hexadecimal digits and would otherwise be taken into
  // the \xfc escape.
  write_ini(
      "[Settings]\r\ndest dir=c:\\\xfc"
      "ber\r\n");
  EXPECT_EQ(get(ui::key::kDestDir),
            "c:\\\u00fc"
            "ber");
}

TEST_F(SettingsStore, GarbageAroundTheSectionIsReadPastAndKept) {
  const std::string garbage = "\x01\xff\x7f binary junk\r\nno equals sign\r\n";
  write_ini(garbage + "[Settings]\r\nraw split=yes\r\n=orphan\r\n");
  EXPECT_EQ(get(ui::key::kRawSplit), "yes");
  put(ui::key::kDelOrig, "True");
  // The new key goes below "raw split=yes" and above "=orphan", which has no key name and so does
  // not count as an entry.
  EXPECT_EQ(ini_bytes(), garbage + "[Settings]\r\nraw split=yes\r\ndel orig=True\r\n=orphan\r\n");
}

// Something that is not a readable file in the settings file's place reads
// as no settings and is never overwritten: nothing in it would survive.
class SettingsFileNotReadable : public SettingsStore {
 protected:
  // Both calls must return without an exception; each test then checks for itself that the object
  // in the file's place is still there.
  void expect_untouched_by_the_store() {
    EXPECT_EQ(get(ui::key::kRawSplit), "");
    put(ui::key::kRawSplit, "True");
  }
};

TEST_F(SettingsFileNotReadable, Directory) {
  fs::create_directory(ini());
  expect_untouched_by_the_store();
  EXPECT_TRUE(fs::is_directory(ini()));
}

TEST_F(SettingsFileNotReadable, Fifo) {
  // Nobody holds the other end, so a plain blocking open for reading would wait for ever; a store
  // that did so would hang here.
  ASSERT_EQ(mkfifo(ini().c_str(), 0600), 0);
  expect_untouched_by_the_store();
  EXPECT_TRUE(fs::is_fifo(ini()));
}

// Root reads any file, so as root the store runs in a child process that
// has become nobody, in a folder and over a file that nobody owns.
TEST_F(SettingsFileNotReadable, NoReadPermission) {
  // The second section shows the harm to be avoided: a store that took the unreadable file for an
  // empty one would write a new text without "keep=me".
  const std::string bytes = "[Settings]\r\nraw split=True\r\n[Other]\r\nkeep=me\r\n";
  write_ini(bytes);
  const bool as_root = geteuid() == 0;
  const uid_t user = as_root ? 65534 : geteuid();  // nobody
  const gid_t group = as_root ? 65534 : getegid();
  if (as_root) {
    // The way to the folder is open to nobody; the folder and the file are its own.
    fs::permissions(root_, fs::perms::others_exec, fs::perm_options::add);
    // With the folder its own, the child could put a new file in place of the old one, so the
    // file's survival is due to the store and not to a refused write.
    ASSERT_EQ(chown(home_.c_str(), user, group), 0);
    ASSERT_EQ(chown(ini().c_str(), user, group), 0);
  }
  // Write permission stays for the same reason: only reading is barred.
  fs::permissions(ini(), fs::perms::owner_write);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // A failed expectation in the child would not reach the parent's results, so the child reports
  // by exit status: 0 for an empty read, 1 for a value read, 2 and 3 for a set-up that did not
  // work.
  if (child == 0) {
    // The groups go first and the user last, because after giving up root the process may no
    // longer change its groups.
    if (as_root && (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
                    setresuid(user, user, user) != 0))
      _exit(2);
    // access judges by the real user id, which setresuid has changed along with the other two.
    if (::access(ini().c_str(), R_OK) == 0) _exit(3);  // the file must be unreadable here
    const bool reads_nothing = get(ui::key::kRawSplit).empty();
    put(ui::key::kRawSplit, "False");
    // _exit leaves without the fixture's clean-up, which belongs to the parent that still needs
    // the folder.
    _exit(reads_nothing ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not become nobody";
  EXPECT_NE(WEXITSTATUS(status), 3) << "the file was still readable";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable file read as settings";
  // An ordinary user needs read permission back before ini_bytes can see the content.
  fs::permissions(ini(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ini_bytes(), bytes);
}

// The long row of nines is beyond 64 bits and still counts as on, so an overflow must not turn a
// flag off. A sign needs digits after it, zeros alone are off with or without a sign, and blanks
// are not trimmed: "1 " is off.
TEST(FlagIsOn, TrueInAnyCaseOrANonZeroWholeNumber) {
  const struct {
    const char* value;
    bool on;
  } cases[] = {
      {"True", true},   {"TRUE", true},
      {"true", true},   {"tRuE", true},
      {"1", true},      {"2", true},
      {"-1", true},     {"+7", true},
      {"010", true},    {"99999999999999999999999", true},
      {"False", false}, {"0", false},
      {"000", false},   {"-0", false},
      {"", false},      {"yes", false},
      {"on", false},    {"1.5", false},
      {"-", false},     {"Truee", false},
      {" True", false}, {"1 ", false},
      {"0x1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ui::flag_is_on(c.value), c.on) << '"' << c.value << '"';
}

}  // namespace
