// parvix-cli repair: a damaged set rebuilt from its recovery data, Parvix's
// own and the real par2 tool's, then joined byte for byte.

#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

class CliRepair : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // 4 split files of 5,000 bytes (the last shorter), the first with its
    // header record.
    write_random_file("c:\\src\\data.bin", 17000, 7);
  }
  void split(const std::string& recovery) {
    std::vector<std::string> args{
        "split", arg("c:\\src\\data.bin"), "--to", arg("c:\\out"), "--size", "5KB", "--yes"};
    if (recovery.empty()) {
      args.push_back("--no-recovery");
    } else {
      args.insert(args.end(), {"--recovery", recovery});
    }
    const CliRun run = cli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& name : list_dir("c:\\out")) original_[name] = read_file("c:\\out\\" + name);
  }
  CliRun repair(const std::string& split_file) {
    return cli({"repair", arg("c:\\out\\" + split_file)});
  }
  void damage(const std::string& how, const std::string& name) {
    const fs::path path = host("c:\\out\\" + name);
    if (how == "missing") {
      fs::remove(path);
    } else if (how == "short") {
      fs::resize_file(path, 100);
    } else if (how == "long") {
      fs::resize_file(path, fs::file_size(path) + 3);
    } else {
      std::string bytes = read_file("c:\\out\\" + name);
      for (std::size_t i = 40; i < 48; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
      write_file("c:\\out\\" + name, bytes);
    }
  }
  // Joins the set into c:\joined; true when the rebuilt file is the source.
  bool joins_to_source() {
    make_dir("c:\\joined");
    const CliRun run = cli({"join", arg("c:\\out\\data.001"), "--to", arg("c:\\joined"), "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    return read_file("c:\\joined\\data.bin") == read_file("c:\\src\\data.bin");
  }
  std::map<std::string, std::string> original_;
};

TEST_F(CliRepair, RebuildsWhatIsLostAndTheSetJoins) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> damage;  // how, split file
    const char* named;                                        // the split file typed
    std::vector<std::string> lines;
  } cases[] = {
      {"missing first", {{"missing", "data.001"}}, "data.003", {"Repaired data.001 (was missing)"}},
      {"missing middle",
       {{"missing", "data.002"}},
       "data.001",
       {"Repaired data.002 (was missing)"}},
      {"missing last", {{"missing", "data.004"}}, "data.002", {"Repaired data.004 (was missing)"}},
      {"short", {{"short", "data.003"}}, "data.003", {"Repaired data.003 (was damaged)"}},
      {"flipped bytes", {{"flip", "data.002"}}, "data.004", {"Repaired data.002 (was damaged)"}},
      // Every slice there, three bytes too many: no recovery slice needed.
      {"long", {{"long", "data.003"}}, "data.001", {"Repaired data.003 (was damaged)"}},
      {"two at once",
       {{"missing", "data.001"}, {"flip", "data.004"}},
       "data.002",
       {"Repaired data.001 (was missing)", "Repaired data.004 (was damaged)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    split("2");
    for (const auto& [how, name] : c.damage) damage(how, name);
    const CliRun run = repair(c.named);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const auto& line : c.lines) EXPECT_TRUE(has_line(run.out, line)) << run.out;
    EXPECT_TRUE(has_line(run.out, "The set is whole: " + std::to_string(c.lines.size()) +
                                      (c.lines.size() == 1 ? " split file" : " split files") +
                                      " repaired."))
        << run.out;
    for (const auto& [name, bytes] : original_)
      EXPECT_EQ(read_file("c:\\out\\" + name), bytes) << name;
    EXPECT_EQ(list_dir("c:\\out").size(), original_.size()) << "no hidden file left behind";
    EXPECT_TRUE(joins_to_source());
    fs::remove_all(host("c:\\out"));
    fs::remove_all(host("c:\\joined"));
    make_dir("c:\\out");
  }
}

// Too much lost: one line says how much, and nothing is written.
TEST_F(CliRepair, MoreDamageThanRecoveryChangesNothing) {
  split("1");
  damage("missing", "data.002");
  damage("flip", "data.003");
  const std::string flipped = read_file("c:\\out\\data.003");
  const CliRun run = repair("data.001");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      said(run.err, "cannot repair the set: 2 slices are missing and there is 1 recovery slice"))
      << run.err;
  EXPECT_FALSE(exists("c:\\out\\data.002"));
  EXPECT_EQ(read_file("c:\\out\\data.003"), flipped);
  EXPECT_EQ(list_dir("c:\\out").size(), original_.size() - 1);
}

TEST_F(CliRepair, WholeSetOrNoRecoveryData) {
  split("1");
  CliRun run = repair("data.002");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, "The set is whole: nothing to repair.")) << run.out;
  fs::remove_all(host("c:\\out"));
  make_dir("c:\\out");
  split("");
  run = repair("data.002");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(said(run.err, "no recovery data: data.par2 is not beside the split files"))
      << run.err;
}

// A damaged split file that is a link: the link is replaced by the rebuilt
// file, and the file it led to stays as it was.
TEST_F(CliRepair, ReplacesALinkNeverWritesThroughIt) {
  split("1");
  write_file("c:\\src\\elsewhere", "not the split file");
  fs::remove(host("c:\\out\\data.003"));
  fs::create_symlink(host("c:\\src\\elsewhere"), host("c:\\out\\data.003"));
  const CliRun run = repair("data.001");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::is_symlink(host("c:\\out\\data.003")));
  EXPECT_EQ(read_file("c:\\out\\data.003"), original_["data.003"]);
  EXPECT_EQ(read_file("c:\\src\\elsewhere"), "not the split file");
}

// A rebuilt split file keeps the mode of the damaged one it replaces; one
// that was missing gets a new file's (0666 less the umask).
TEST_F(CliRepair, RepairedFileKeepsTheModeOfTheOneItReplaces) {
  split("2");
  damage("flip", "data.002");
  fs::permissions(host("c:\\out\\data.002"), fs::perms(0600));
  damage("missing", "data.003");
  const mode_t mask = ::umask(022);
  const CliRun run = repair("data.001");
  ::umask(mask);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::status(host("c:\\out\\data.002")).permissions(), fs::perms(0600));
  EXPECT_EQ(fs::status(host("c:\\out\\data.003")).permissions(), fs::perms(0644));
  EXPECT_EQ(read_file("c:\\out\\data.002"), original_["data.002"]);
  EXPECT_EQ(read_file("c:\\out\\data.003"), original_["data.003"]);
}

// Recovery files made by the real par2 over Parvix's split files: several
// slices to a split file, some of a damaged file still good.
TEST_F(CliRepair, RepairsFromRecoveryFilesOfTheRealPar2) {
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2 is missing: scripts/install-deps.sh test installs it";
  split("");
  const std::string command = "cd '" + arg("c:\\out") +
                              "' && par2 create -q -q -s1000 -c8 data.par2 data.001 data.002 "
                              "data.003 data.004 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  damage("missing", "data.002");
  damage("flip", "data.004");
  const CliRun run = repair("data.003");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(has_line(run.out, "Repaired data.002 (was missing)")) << run.out;
  EXPECT_TRUE(has_line(run.out, "Repaired data.004 (was damaged)")) << run.out;
  for (const char* name : {"data.001", "data.002", "data.003", "data.004"})
    EXPECT_EQ(read_file(std::string("c:\\out\\") + name), original_[name]) << name;
  EXPECT_TRUE(joins_to_source());
}

// info with recovery data: each split file intact, damaged or missing, and
// whether the set can be repaired (exit 0 when complete or repairable).
TEST_F(CliRepair, InfoSaysWhatTheRecoveryDataCanDo) {
  const struct {
    const char* recovery;
    std::vector<std::pair<std::string, std::string>> damage;
    std::vector<std::string> lines;
    int status;
  } cases[] = {
      {"1",
       {},
       {"Recovery file: data.par2 (1 recovery slice)", "data.001: intact", "data.004: intact",
        "Repairable: not needed"},
       0},
      {"1", {{"missing", "data.002"}}, {"data.002: missing", "Repairable: yes"}, 0},
      {"2",
       {{"short", "data.004"}, {"missing", "data.001"}},
       {"Recovery file: data.par2 (2 recovery slices)", "data.001: missing", "data.004: damaged",
        "data.003: intact", "Repairable: yes"},
       0},
      {"1",
       {{"flip", "data.003"}, {"missing", "data.001"}},
       {"data.001: missing", "data.003: damaged",
        "Repairable: no, 2 slices are missing and there is 1 recovery slice"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    split(c.recovery);
    for (const auto& [how, name] : c.damage) damage(how, name);
    const CliRun run = cli({"info", arg("c:\\out\\data.003")});
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const auto& line : c.lines) EXPECT_TRUE(has_line(run.out, line)) << run.out;
    fs::remove_all(host("c:\\out"));
    make_dir("c:\\out");
  }
}

TEST_F(CliRepair, InfoJsonCarriesTheRecoveryObject) {
  split("1");
  damage("flip", "data.003");
  const CliRun run = cli({"info", "--json", arg("c:\\out\\data.001")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.out.find(",\"recovery\":{\"file\":\"data.par2\",\"usable\":true,\"why\":null,"
                   "\"slice_size\":5140,\"recovery_slices\":1,\"missing_slices\":1,\"files\":["
                   "{\"name\":\"data.001\",\"state\":\"intact\"},"
                   "{\"name\":\"data.002\",\"state\":\"intact\"},"
                   "{\"name\":\"data.003\",\"state\":\"damaged\"},"
                   "{\"name\":\"data.004\",\"state\":\"intact\"}],\"repairable\":true}}\n"),
      std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace testing_support
