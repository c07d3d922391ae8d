// Every file a run writes is created new under its name, never through a
// link and never over the file the run reads: the checksum file, the batch
// file, the split files, the rebuilt file and its hidden file. Each case
// compares the whole drive before and after (content, link targets, modes).

#include "engine/set/checksum_io.h"
#include "engine/set/hidden_name.h"
#include "formats/sha256.h"
#include "platform/channels.h"
#include "platform/disk_free.h"
#include "tests/hardening/tree_snapshot.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace hardening {
namespace {

namespace fs = std::filesystem;
using testing_support::random_bytes;
using testing_support::Reply;

constexpr std::size_t kSourceSize = 2500;  // three split files of 1 KB

class SafeWrites : public testing_support::EngineTest {
 public:
  // For the rows of the tables, which prepare the folder.
  using testing_support::TempHome::write_file;
  void link(const std::string& dos_link, const std::string& dos_target) {
    fs::create_symlink(host(dos_target), host(dos_link));
  }

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    make_dir("c:\\other");
    window.size = ui::SizeOption::kKb;
    window.size_box = "1";
  }

  TreeSnapshot drive() const { return snapshot_tree(host("c:\\")); }

  unsigned mode_of(const std::string& dos_path) const {
    struct stat info {};
    EXPECT_EQ(::lstat(host(dos_path).c_str(), &info), 0) << dos_path;
    return static_cast<unsigned>(info.st_mode & 07777);
  }

  // Only these entries of the drive differ from BEFORE (log files aside).
  void expect_changed_only(const TreeSnapshot& before, std::vector<std::string> names) {
    TreeChanges changes = compare_trees(before, drive());
    std::vector<std::string> all = changes.removed;
    all.insert(all.end(), changes.added.begin(), changes.added.end());
    all.insert(all.end(), changes.changed.begin(), changes.changed.end());
    std::sort(all.begin(), all.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(all, names);
  }
};

// Files beside the set: each row sets up a folder, runs a split and lists
// what may differ afterwards; everything else on the drive is as it was.
struct BesideCase {
  const char* what;
  std::function<void(SafeWrites&)> prepare;
  bool checksum;
  bool raw;
  std::vector<Reply> replies;
  std::vector<std::string> boxes;    // all boxes shown, as "style title: text"
  std::vector<std::string> changed;  // entries of the drive that differ
};

void PrintTo(const BesideCase& c, std::ostream* out) {
  *out << c.what;
}

class BesideTheSet : public SafeWrites, public ::testing::WithParamInterface<BesideCase> {};

constexpr const char* kSplitQuestion =
    "36 Split files?: Do you want to create  3 split files of 1,024 bytes each?";
constexpr const char* kFinished = "64 Split Finished:  3 files were created in \"c:\\dest\"";
const std::vector<std::string> kNewSet = {"dest/data.001", "dest/data.002", "dest/data.003"};

std::vector<std::string> with(std::vector<std::string> names, std::vector<std::string> more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

TEST_P(BesideTheSet, KeepsWhatIsNotOurs) {
  const BesideCase& c = GetParam();
  write_file("c:\\src\\data.bin", random_bytes(kSourceSize, 3));
  c.prepare(*this);
  select("data.bin");
  window.checksum_file = c.checksum;
  window.raw_split = c.raw;
  dialogs.script(c.replies);
  const TreeSnapshot before = drive();

  go();

  EXPECT_EQ(dialogs.shown(), c.boxes);
  expect_changed_only(before, c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BesideTheSet,
    ::testing::Values(
        BesideCase{"UsersChecksumFileNo",
                   [](SafeWrites& test) { test.write_file("c:\\dest\\data.sha256", "mine\n"); },
                   true,
                   false,
                   {Reply::yes(), Reply::no()},
                   {kSplitQuestion,
                    "292 Split files?: File 'c:\\dest\\data.sha256' already exists. Replace it?"},
                   {}},
        BesideCase{"UsersChecksumFileYes",
                   [](SafeWrites& test) { test.write_file("c:\\dest\\data.sha256", "mine\n"); },
                   true,
                   false,
                   {Reply::yes(), Reply::yes(), Reply::ok()},
                   {kSplitQuestion,
                    "292 Split files?: File 'c:\\dest\\data.sha256' already exists. Replace it?",
                    kFinished},
                   with(kNewSet, {"dest/data.sha256"})},
        BesideCase{"ChecksumFileIsALink",
                   [](SafeWrites& test) {
                     test.write_file("c:\\other\\victim.txt", "victim");
                     test.link("c:\\dest\\data.sha256", "c:\\other\\victim.txt");
                   },
                   true,
                   false,
                   {Reply::yes(), Reply::ok()},
                   {kSplitQuestion, kFinished},
                   with(kNewSet, {"dest/data.sha256"})},
        BesideCase{"BatchFileIsALink",
                   [](SafeWrites& test) {
                     test.write_file("c:\\other\\victim.bat", "victim");
                     test.link("c:\\dest\\data.bat", "c:\\other\\victim.bat");
                   },
                   false,
                   true,
                   {Reply::yes(), Reply::ok()},
                   {kSplitQuestion, kFinished},
                   with(kNewSet, {"dest/data.bat"})},
        // An old set and the user's own list beside it: "Replace them?" names
        // the split files only, so the list stays.
        BesideCase{"UsersChecksumFileIsNeverStale",
                   [](SafeWrites& test) {
                     for (int i = 1; i <= 4; ++i)
                       test.write_file("c:\\dest\\data.00" + std::to_string(i), "old");
                     test.write_file("c:\\dest\\data.sha256", "mine\n");
                   },
                   false,
                   false,
                   {Reply::yes(), Reply::yes(), Reply::ok()},
                   {kSplitQuestion,
                    "292 Split files?: Split files 'data.001' and on already exist in "
                    "'c:\\dest'. Replace them?",
                    kFinished},
                   with(kNewSet, {"dest/data.004"})}),
    [](const auto& row) { return std::string(row.param.what); });

// The checksum file's name is the file being split: refused before anything
// is asked or written.
TEST_F(SafeWrites, ChecksumFileNeverReplacesTheSource) {
  write_file("c:\\src\\report.sha256", random_bytes(kSourceSize, 4));
  window.destination_directory = "c:\\src";
  select("report.sha256");
  window.checksum_file = true;
  dialogs.script({Reply::ok()});
  const TreeSnapshot before = drive();

  go();

  EXPECT_EQ(dialogs.shown(),
            std::vector<std::string>{"16 Error!: The destination holds the file being split: "
                                     "'c:\\src\\report.sha256'. Choose another destination."});
  expect_changed_only(before, {});
}

// A split file that replaces an old one keeps its mode.
TEST_F(SafeWrites, ReplacedSplitFileKeepsItsMode) {
  write_file("c:\\src\\data.bin", random_bytes(kSourceSize, 5));
  write_file("c:\\dest\\data.001", "old");
  fs::permissions(host("c:\\dest\\data.001"), fs::perms(0640));
  select("data.bin");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(mode_of("c:\\dest\\data.001"), 0640u);
  EXPECT_EQ(read_file("c:\\dest\\data.001").size(), 16u + 1024u);
}

TEST_F(SafeWrites, LinkAsSourceIsNotDeleted) {
  make_dir("c:\\master");
  write_file("c:\\master\\real.bin", random_bytes(kSourceSize, 6));
  link("c:\\src\\link.bin", "c:\\master\\real.bin");
  select("link.bin");
  window.delete_orig = true;
  dialogs.script({Reply::ok()});
  const TreeSnapshot before = drive();

  go();

  EXPECT_EQ(dialogs.shown(),
            std::vector<std::string>{"16 Error!: The file to split is a link: 'c:\\src\\link.bin' "
                                     "leads to '" +
                                     host("c:\\master\\real.bin").string() +
                                     "'. Split the file it leads to, or keep the source."});
  expect_changed_only(before, {});
}

TEST_F(SafeWrites, LinkAsSourceIsSplitUnderItsOwnName) {
  make_dir("c:\\master");
  write_file("c:\\master\\real.bin", random_bytes(kSourceSize, 6));
  link("c:\\src\\link.bin", "c:\\master\\real.bin");
  select("link.bin");
  dialogs.script({Reply::yes(), Reply::ok()});
  const TreeSnapshot before = drive();

  go();

  expect_changed_only(before, {"dest/link.001", "dest/link.002", "dest/link.003"});
}

TEST_F(SafeWrites, NameLedByADotIsItsWholeBase) {
  write_file("c:\\src\\.hidden", random_bytes(kSourceSize, 7));
  select(".hidden");
  window.checksum_file = true;
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{".hidden.001", ".hidden.002",
                                                            ".hidden.003", ".hidden.sha256"}));
}

// The file being split bears a higher number of an old set: the stale files
// go, the source stays.
TEST_F(SafeWrites, StaleRemovalKeepsTheSource) {
  const std::string source = random_bytes(kSourceSize, 8);
  for (int i = 1; i <= 4; ++i) write_file("c:\\dest\\x.00" + std::to_string(i), "old");
  write_file("c:\\dest\\x.005", source);
  window.source_directory = "c:\\dest";
  select("x.005");
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(list_dir("c:\\dest"), (std::vector<std::string>{"x.001", "x.002", "x.003", "x.005"}));
  EXPECT_TRUE(read_file("c:\\dest\\x.005") == source);
}

// A file of the set's names that came after "Replace them?" was not asked
// about: it stays.
TEST_F(SafeWrites, StaleRemovalKeepsWhatWasNotAskedAbout) {
  write_file("c:\\src\\data.bin", random_bytes(kSourceSize, 9));
  for (int i = 1; i <= 4; ++i) write_file("c:\\dest\\data.00" + std::to_string(i), "old");
  select("data.bin");
  testing_support::inject_action(platform::FaultOp::kOpen, 2,
                                 [&] { write_file("c:\\dest\\data.007", "new"); });
  dialogs.script({Reply::yes(), Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(list_dir("c:\\dest"),
            (std::vector<std::string>{"data.001", "data.002", "data.003", "data.007"}));
}

// A checksum file that cannot be written whole is not left half written.
TEST_F(SafeWrites, FailedChecksumFileIsRemoved) {
  write_file("c:\\src\\data.bin", random_bytes(kSourceSize, 10));
  select("data.bin");
  window.checksum_file = true;
  testing_support::inject_fault(platform::FaultOp::kWriteBlock, 1, ENOSPC, 3);
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_FALSE(exists("c:\\dest\\data.sha256"));
}

class JoinOver : public SafeWrites {
 protected:
  void SetUp() override {
    SafeWrites::SetUp();
    write_file("c:\\src\\secret.key", random_bytes(kSourceSize, 11));
    select("secret.key");
    dialogs.script({Reply::yes(), Reply::ok()});
    go();
    dialogs.boxes.clear();
    window.source_directory = "c:\\dest";
    window.destination_directory = "c:\\out";
    make_dir("c:\\out");
    choose_join_with_room();
    select("secret.001");
  }
};

// Joined over a file of its name: the rebuilt file takes its mode; other
// hard links are named in the question and keep the old content.
TEST_F(JoinOver, ReplacedFileKeepsItsModeAndTheQuestionNamesItsLinks) {
  write_file("c:\\out\\secret.key", "old");
  fs::permissions(host("c:\\out\\secret.key"), fs::perms(0600));
  fs::create_hard_link(host("c:\\out\\secret.key"), host("c:\\other\\same.key"));
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown()[0],
            "292 Overwrite file: File 'c:\\out\\secret.key' already exists. It has other links, "
            "which keep the old content. Overwrite it? ");
  EXPECT_EQ(mode_of("c:\\out\\secret.key"), 0600u);
  EXPECT_EQ(read_file("c:\\out\\secret.key").size(), kSourceSize);
  EXPECT_EQ(read_file("c:\\other\\same.key"), "old");
}

// "Exists" is decided without opening: a file whose open would be refused
// still gets the question, and No leaves it as it was. A mode of 0 refuses
// every user but root; the seam refuses the open of the existence probes
// (channels 4 and 7) to root as well.
TEST_F(JoinOver, UnreadableFileGetsTheQuestion) {
  const struct {
    const char* what;
    fs::perms mode;
    bool open_refused;
  } cases[] = {
      {"mode 0", fs::perms::none, false},
      {"open refused whoever asks", fs::perms::owner_read | fs::perms::owner_write, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("c:\\out\\secret.key", "old");
    fs::permissions(host("c:\\out\\secret.key"), c.mode);
    if (c.open_refused)
      for (const int probe : {4, 7})
        testing_support::inject_fault(platform::FaultOp::kOpen, 1, EACCES, probe);
    dialogs = testing_support::ScriptedDialogs{};
    dialogs.script({Reply::no()});
    const TreeSnapshot before = drive();

    select("secret.001");
    go();
    testing_support::clear_faults();

    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0],
              "292 Overwrite file: File 'c:\\out\\secret.key' already exists. Overwrite it? ");
    expect_changed_only(before, {});
    EXPECT_EQ(mode_of("c:\\out\\secret.key"), static_cast<unsigned>(c.mode));
    fs::remove(host("c:\\out\\secret.key"));
  }
}

// A link swapped in for any file the join writes, just before each step it
// takes (each open, read, write, length, close, delete): nothing outside the
// destination folder is ever written.
TEST_F(JoinOver, LinkSwappedInAtAnyStepWritesNothingOutside) {
  write_file("c:\\other\\victim", "victim");
  const TreeSnapshot before = snapshot_tree(host("c:\\other"));
  const platform::FaultOp kSteps[] = {platform::FaultOp::kOpen,      platform::FaultOp::kReadBlock,
                                      platform::FaultOp::kReadByte,  platform::FaultOp::kWriteBlock,
                                      platform::FaultOp::kWriteByte, platform::FaultOp::kLength,
                                      platform::FaultOp::kClose,     platform::FaultOp::kDelete};
  int swaps = 0;
  for (const platform::FaultOp step : kSteps) {
    for (int nth = 1;; ++nth) {
      std::error_code ignored;
      fs::remove_all(host("c:\\out"), ignored);
      make_dir("c:\\out");
      bool swapped = false;
      testing_support::inject_action(step, nth, [&] {
        swapped = true;
        // Every entry of the destination becomes a link to the victim.
        for (const auto& entry : fs::directory_iterator(host("c:\\out"))) {
          fs::remove(entry.path());
          fs::create_symlink(host("c:\\other\\victim"), entry.path());
        }
        fs::create_symlink(host("c:\\other\\victim"), host("c:\\out\\secret.key"), ignored);
      });
      select("secret.001");
      dialogs = testing_support::ScriptedDialogs{};
      dialogs.script(std::vector<Reply>(6, Reply::yes()));
      go();
      testing_support::clear_faults();
      if (!swapped) break;
      ++swaps;
      ASSERT_TRUE(compare_trees(before, snapshot_tree(host("c:\\other"))).changed.empty())
          << static_cast<int>(step) << " " << nth;
    }
  }
  EXPECT_GT(swaps, 10);
}

// The digest `info` takes of a whole file, at lengths around its 1 MiB reads.
TEST_F(SafeWrites, WholeFileDigestAtEveryEdge) {
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{1} << 20,
                                   (std::size_t{1} << 20) + 1, (std::size_t{2} << 20) + 1}) {
    const std::string bytes = random_bytes(length, 12);
    write_file("c:\\other\\piece", bytes);
    formats::Sha256 hash;
    hash.add(std::as_bytes(std::span(bytes.data(), bytes.size())));
    EXPECT_EQ(engine::file_digest(platform::channels(), 5, "c:\\other\\piece"), hash.finish())
        << length;
  }
}

// A checksum file that cannot serve is named, with the reason, not passed
// over in silence.
TEST_F(SafeWrites, UnusableChecksumFileIsSaidSo) {
  make_dir("c:\\other\\folder.sha256");
  fs::create_symlink(host("c:\\nowhere"), host("c:\\other\\dangling.sha256"));
  write_file("c:\\other\\big.sha256", std::string((std::size_t{4} << 20) + 1, '\n'));
  write_file("c:\\other\\full.sha256", std::string(std::size_t{4} << 20, '\n'));
  const struct {
    const char* path;
    std::optional<std::string> text;
  } cases[] = {
      {"c:\\other\\folder.sha256",
       "The checksum file 'c:\\other\\folder.sha256' cannot be used: it is a folder."},
      {"c:\\other\\dangling.sha256",
       "The checksum file 'c:\\other\\dangling.sha256' cannot be used: it is a link to nothing."},
      {"c:\\other\\big.sha256",
       "The checksum file 'c:\\other\\big.sha256' cannot be used: it is larger than 4 MiB."},
      {"c:\\other\\full.sha256", std::nullopt},
      {"c:\\other\\none.sha256", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::unusable_checksum_file_text(c.path), c.text);
  EXPECT_FALSE(engine::load_checksum_file(platform::channels(), 5, "c:\\other\\big.sha256"));
  EXPECT_TRUE(engine::load_checksum_file(platform::channels(), 5, "c:\\other\\full.sha256"));
}

// The hidden name fits a host folder for every length of the final name.
TEST(RebuiltFileName, HiddenNameFitsAtEveryLength) {
  for (std::size_t length = 230; length <= 255; ++length) {
    const std::string name(length, 'n');
    const std::string hidden =
        platform::dos_file_name(engine::hidden_path_beside("c:\\d\\" + name));
    EXPECT_LE(hidden.size(), 255u) << length;
    EXPECT_TRUE(hidden.starts_with(".nnn")) << length;
  }
}

}  // namespace
}  // namespace hardening
