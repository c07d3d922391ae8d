// `info` on hand-made sets: the report, the exit status, and nothing written.

#include "formats/set_format.h"
#include "formats/sha256.h"
#include "tests/cli/cli_fixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <span>

namespace testing_support {
namespace {

constexpr long kMissing = -1;

struct InfoCase {
  const char* label;
  bool header;               // a header record "data.bin" in front of data.001
  // Not read when header is false; the raw rows put 0 here.
  long stored_size;          // the size the header record carries
  std::vector<long> pieces;  // data bytes of data.001, .002, ...; kMissing: no file
  int status;
  std::string report;  // standard output
};

// Names the case in failure messages.
void PrintTo(const InfoCase& set, std::ostream* os) {
  *os << set.label;
}

class InfoTest : public CliTest, public ::testing::WithParamInterface<InfoCase> {
 protected:
  // The set's files, written here and not by the tool.
  void make_set(const InfoCase& set) {
    make_dir("c:\\set");
    // A missing piece is skipped but still uses up its number, so {10'000, 10'000, 5'000,
    // kMissing, 700} ends with data.005. The names are built with one digit and hold for up to
    // nine pieces.
    for (std::size_t i = 0; i < set.pieces.size(); ++i) {
      if (set.pieces[i] == kMissing) continue;
      std::string bytes =
          random_bytes(static_cast<std::size_t>(set.pieces[i]), static_cast<unsigned>(i + 1));
      // Only data.001 carries the record, and its bytes come on top of the piece's data bytes,
      // which is why the report gives 10000 for a longer file.
      if (i == 0 && set.header)
        bytes = "data.bin   " + std::to_string(set.stored_size) + "/" + bytes;
      write_file("c:\\set\\data.00" + std::to_string(i + 1), bytes);
    }
  }
};

TEST_P(InfoTest, ReportsTheSetWithoutWritingAnything) {
  const InfoCase& set = GetParam();
  make_set(set);
  // Taken after the set is made and compared after the run: a file that info adds or removes shows
  // up, changed content would not, as only names are listed.
  const auto before = list_dir("c:\\set");

  const CliRun run = cli({"info", arg("c:\\set\\data.001")});
  EXPECT_EQ(run.status, set.status) << run.err;
  EXPECT_EQ(run.out, set.report);
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(list_dir("c:\\set"), before);
}

// The file to blame is the one where the running sum goes wrong. 10000 + 10100 is 20100, still
// below 25000, so the long data.002 passes and data.003, which takes the sum to 25100, is named.
// Once the stored size is met exactly, as 10000 + 10000 + 5000 does at data.003, later files and
// gaps no longer count against the set: data.004 missing and 700 bytes in data.005 still give
// status 0, though the total says 25700. A raw set has no such end, so here a gap is its only
// fault.
INSTANTIATE_TEST_SUITE_P(
    Sets, InfoTest,
    ::testing::Values(
        InfoCase{"complete",
                 true,
                 25'000,
                 {10'000, 10'000, 5'000},
                 0,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 10000 data bytes\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 25000\n"
                 "Complete: yes\n"},
        InfoCase{"missing_middle",
                 true,
                 25'000,
                 {10'000, kMissing, 5'000},
                 1,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: missing\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 15000\n"
                 "Complete: no, split file data.002 is missing\n"},
        InfoCase{"empty_middle",
                 true,
                 25'000,
                 {10'000, 0, 5'000},
                 1,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 0 data bytes\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 15000\n"
                 "Complete: no, split file data.002 holds no data\n"},
        InfoCase{"last_piece_short",
                 true,
                 25'000,
                 {10'000, 10'000, 4'000},
                 1,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 10000 data bytes\n"
                 "data.003: 4000 data bytes\n"
                 "Data bytes in all: 24000\n"
                 "Complete: no, the data bytes (24000) fall short of the stored size (25000): "
                 "split file data.004 is missing\n"},
        InfoCase{"past_the_stored_size",
                 true,
                 25'000,
                 {10'000, 10'100, 5'000},
                 1,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 10100 data bytes\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 25100\n"
                 "Complete: no, with split file data.003 the data bytes go past the stored size "
                 "(25000)\n"},
        InfoCase{"stale_file_after_the_set",
                 true,
                 25'000,
                 {10'000, 10'000, 5'000, kMissing, 700},
                 0,
                 "Header record: present\n"
                 "Stored name: data.bin\n"
                 "Stored size: 25000 bytes\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 10000 data bytes\n"
                 "data.003: 5000 data bytes\n"
                 "data.004: missing\n"
                 "data.005: 700 data bytes\n"
                 "Data bytes in all: 25700\n"
                 "Complete: yes; the split files after data.003 are not part of the set\n"},
        InfoCase{"raw",
                 false,
                 0,
                 {10'000, 10'000, 5'000},
                 0,
                 "Header record: none (a raw set)\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: 10000 data bytes\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 25000\n"
                 "Complete: cannot be checked, a raw set stores no size, and without its "
                 "batch file data.bat it cannot be checked for completeness; its numbers run "
                 "from data.001 to data.003 without a gap\n"},
        InfoCase{"raw_with_gap",
                 false,
                 0,
                 {10'000, kMissing, 5'000},
                 1,
                 "Header record: none (a raw set)\n"
                 "data.001: 10000 data bytes\n"
                 "data.002: missing\n"
                 "data.003: 5000 data bytes\n"
                 "Data bytes in all: 15000\n"
                 "Complete: no, split file data.002 is missing\n"}),
    [](const auto& row) { return std::string(row.param.label); });

// "a.b.001" belongs to the set a.001, a.002, ... as a join takes it.
TEST_F(CliTest, InfoOfAFirstFileWhoseSetIsElsewhereReportsTheMissingFirstPiece) {
  // The base comes out as "a", so the file named on the command line is not part of the set it
  // leads to. Hence 0 data bytes in all, and a.001 to blame.
  write_random_file("c:\\src\\a.b.001", 100);
  const CliRun run = cli({"info", "a.b.001"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Header record: unknown, split file a.001 is missing\n"
            "a.001: missing\n"
            "Data bytes in all: 0\n"
            "Complete: no, split file a.001 is missing\n");
  EXPECT_EQ(list_dir("c:\\src"), (std::vector<std::string>{"a.b.001"}));
}

// `info` and `join` take the same rule for a complete set: a 5,000-byte file
// cut at 2,048 bytes by hand, then spoiled. A set that info calls complete
// joins back whole; one it calls incomplete is refused by the join before
// anything is written or deleted (--delete-pieces is given), exit 1, with a
// box naming the first split file at fault, and an older rebuilt file the
// join was allowed to overwrite stays as it was.
std::string digest_of(const std::string& bytes) {
  // Hashes the whole content it is given, so for data.001 the header record counts as well as the
  // data; the checksum list below is made that way.
  formats::Sha256 hash;
  hash.add(std::as_bytes(std::span(bytes)));
  return formats::hex_text(hash.finish());
}

struct Agreement {
  const char* label;
  // The word class declares InfoAndJoin ahead of its definition further down, which in turn takes
  // Agreement as its parameter. The function gets the running test, to change the files of the
  // finished set.
  std::function<void(class InfoAndJoin&)> spoil;
  // Doubles as the switch: an empty text means that the set is complete and both commands must
  // succeed.
  std::string refusal;  // the join's line on standard error; "" when it joins
};

void PrintTo(const Agreement& agreement, std::ostream* os) {
  *os << agreement.label;
}

// The lambdas in the case table are not members of the test, so the helpers they call are made
// public here.
class InfoAndJoin : public CliTest, public ::testing::WithParamInterface<Agreement> {
 public:
  // For the cases' set-up.
  using CliTest::host;
  using CliTest::read_file;
  using CliTest::write_file;

 protected:
  // Maps names to whole contents, so comparing two of these finds files added, removed or changed.
  // The entries are read as files, so the folder must hold no folders.
  std::map<std::string, std::string> snapshot(const std::string& folder) const {
    std::map<std::string, std::string> files;
    for (const auto& name : list_dir(folder)) files[name] = read_file(folder + "\\" + name);
    return files;
  }
};

TEST_P(InfoAndJoin, AgreeOnWhatIsComplete) {
  const std::string data = random_bytes(5000, 9);
  make_dir("c:\\set");
  // The pieces hold 2,048 + 2,048 + 904 bytes; the record in front of data.001 comes on top and
  // gives the size all three must add up to.
  write_file("c:\\set\\data.001", "data.bin   5000/" + data.substr(0, 2048));
  write_file("c:\\set\\data.002", data.substr(2048, 2048));
  write_file("c:\\set\\data.003", data.substr(4096));
  // Runs after the files exist, as some cases read or cut them, and before the snapshot, so that
  // the join is measured against the spoiled set and not the whole one.
  GetParam().spoil(*this);
  write_file("c:\\out\\data.bin", "the user's older file");
  const auto set_before = snapshot("c:\\set");

  // info has to go first: a join that succeeds deletes the split files it would report on.
  const CliRun info = cli({"info", arg("c:\\set\\data.001")});
  const CliRun join =
      cli({"join", arg("c:\\set\\data.001"), "--to", arg("c:\\out"), "--yes", "--delete-pieces"});

  const bool complete = GetParam().refusal.empty();
  EXPECT_EQ(info.status, complete ? 0 : 1) << info.out;
  EXPECT_EQ(join.status, complete ? 0 : 1) << join.err;
  if (complete) {
    EXPECT_TRUE(read_file("c:\\out\\data.bin") == data);
    // The set's split files are deleted; a later one is not part of it.
    auto left = set_before;
    // Whatever else lay in the folder must survive: data.004 in the stale cases, and data.sha256
    // where there is one.
    for (const char* name : {"data.001", "data.002", "data.003"}) left.erase(name);
    EXPECT_EQ(snapshot("c:\\set"), left);
  } else {
    EXPECT_EQ(snapshot("c:\\set"), set_before);
    EXPECT_TRUE(said(join.err, GetParam().refusal)) << join.err;
    EXPECT_EQ(read_file("c:\\out\\data.bin"), "the user's older file");
  }
  // Holds for both outcomes: nothing but data.bin may be left in the target folder, no
  // half-written file either.
  EXPECT_EQ(list_dir("c:\\out"), std::vector<std::string>{"data.bin"});
}

// The join names the file where the sum breaks. With 100 bytes appended to data.002 it is 2048 +
// 2148 + 904 = 5100, past 5000 at data.003. With data.002 cut to 1000 it is 2048 + 1000 + 904 =
// 3952 after data.003, so the stale data.004 is taken for part of the set and its 2048 bytes lead
// to 6000. A data.004 behind a set that already reaches 5000 does no harm.
INSTANTIATE_TEST_SUITE_P(
    Sets, InfoAndJoin,
    ::testing::Values(
        Agreement{"whole", [](InfoAndJoin&) {}, ""},
        Agreement{
            "stale_fourth_after_the_set",
            [](InfoAndJoin& test) { test.write_file("c:\\set\\data.004", random_bytes(2048, 3)); },
            ""},
        Agreement{"stale_fourth_after_a_checksummed_set",
                  [](InfoAndJoin& test) {
                    std::string list;
                    // The list covers the three split files of the set and leaves out data.004, so
                    // an unlisted file after the set must not count as a fault either.
                    for (const char* name : {"data.001", "data.002", "data.003"})
                      list += digest_of(test.read_file(std::string("c:\\set\\") + name)) + "  " +
                              name + "\n";
                    test.write_file("c:\\set\\data.sha256", list);
                    test.write_file("c:\\set\\data.004", random_bytes(2048, 3));
                  },
                  ""},
        Agreement{
            "third_removed",
            [](InfoAndJoin& test) { std::filesystem::remove(test.host("c:\\set\\data.003")); },
            "File Error: Cannot open file: c:\\set\\data.003"},
        Agreement{"bytes_appended_to_the_second",
                  [](InfoAndJoin& test) {
                    test.write_file("c:\\set\\data.002",
                                    test.read_file("c:\\set\\data.002") + random_bytes(100, 4));
                  },
                  "File Error: Split file goes past the stored size: c:\\set\\data.003"},
        Agreement{"second_cut_with_a_stale_fourth",
                  [](InfoAndJoin& test) {
                    std::filesystem::resize_file(test.host("c:\\set\\data.002"), 1000);
                    test.write_file("c:\\set\\data.004", random_bytes(2048, 5));
                  },
                  "File Error: Split file goes past the stored size: c:\\set\\data.004"}),
    [](const auto& row) { return std::string(row.param.label); });

// A raw set with its batch file beside it: info and the join count the split
// files found without a gap, and say when the batch file's copy lines stop
// short of them (running it would rebuild a short file).
TEST_F(CliTest, ARawSetWithItsBatchFileIsCountedAgainstTheBatchFile) {
  const auto lines_of_batch = [](int piece_count) {
    std::string text;
    for (const auto& line : formats::rejoin_batch_lines("data", "data.bin", piece_count))
      text += line + "\r\n";
    return text;
  };
  // The count comes from the files found, not from the batch file. With 120 files and lines made
  // for 99, the batch file stops at data.099 and the text must say so; lines made for 120 reach
  // the last file and nothing is added. One that copies other names covers none.
  const struct {
    const char* what;
    int pieces;
    std::string batch;
    std::string count;  // after "a raw set stores no size; "
  } cases[] = {
      {"three split files", 3, lines_of_batch(3),
       "3 split files were found, numbered from data.001 to data.003 without a gap"},
      {"one split file", 1, lines_of_batch(1), "1 split file was found, data.001"},
      {"a hundred and twenty, the batch file in its seven lines", 120, lines_of_batch(99),
       "120 split files were found, numbered from data.001 to data.120 without a gap; the batch "
       "file data.bat copies only data.001 to data.099: running it rebuilds a short file"},
      {"a hundred and twenty, the batch file with its line for data.1??", 120, lines_of_batch(120),
       "120 split files were found, numbered from data.001 to data.120 without a gap"},
      {"a batch file that copies something else", 2, "@echo off\r\ncopy /b \"x.0??\" x\r\n",
       "2 split files were found, numbered from data.001 to data.002 without a gap; the batch "
       "file data.bat copies none of them: running it rebuilds nothing of the set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row: the row with two split files would otherwise still find data.003 to
    // data.120 of the row before, and the join, run without --yes, would meet an older data.bin.
    std::filesystem::remove_all(host("c:\\set"));
    std::filesystem::remove_all(host("c:\\back"));
    make_dir("c:\\set");
    make_dir("c:\\back");
    std::string data;
    for (int piece = 1; piece <= c.pieces; ++piece) {
      // Seven bytes are enough, as the number of files matters here and not their size; the bytes
      // are collected in number order for the comparison with the joined file.
      const std::string bytes = random_bytes(7, static_cast<unsigned>(piece));
      write_file("c:\\set\\" + formats::split_file_name("data", piece), bytes);
      data += bytes;
    }
    write_file("c:\\set\\data.bat", c.batch);

    const CliRun info = cli({"info", arg("c:\\set\\data.001")});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(
        has_line(info.out, "Complete: cannot be checked, a raw set stores no size; " + c.count))
        << info.out;

    const CliRun join =
        cli({"join", arg("c:\\set\\data.001"), "--to", arg("c:\\back"), "--name", "data.bin"});
    // A batch file that falls short brings a notice and no refusal: the join goes by the split
    // files and still rebuilds all the data.
    EXPECT_EQ(join.status, 0) << join.err;
    EXPECT_TRUE(said(
        join.err, "The batch file 'c:\\set\\data.bat' lies beside this raw set: " + c.count + "."))
        << join.err;
    EXPECT_TRUE(read_file("c:\\back\\data.bin") == data);
  }
}

}  // namespace
}  // namespace testing_support
