// `info --json`: the facts of the text report as one JSON object, with the
// same exit status, for hand-made sets.

#include "engine/join/kept_join.h"
#include "tests/cli/cli_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

// Both marks are negative, so no real length can equal them; 0 stays free for an empty file. They
// have to be tested before a piece is cast to std::size_t, where -1 would turn into an enormous
// length.
constexpr long kMissing = -1;
constexpr long kFolder = -2;  // a folder under the split file's name

// Filled by position in the table below, so the order of the fields matters. A piece's place in
// the list gives its number: {10'000, kMissing, 5'000} makes data.001 and data.003 and leaves a
// gap at 2.
struct JsonCase {
  const char* label;
  bool header;               // a header record "data.bin" in front of data.001
  std::vector<long> pieces;  // data bytes of data.001, .002, ...; kMissing: no file
  int status;
  // Written without the closing "kept" and "recovery" fields: the test cuts off the last
  // character, which must be the closing brace, and appends them together with a new brace and the
  // line end.
  std::string json;  // standard output
};

// Names the case in failure messages.
void PrintTo(const JsonCase& set, std::ostream* os) {
  *os << set.label;
}

class InfoJsonTest : public CliTest, public ::testing::WithParamInterface<JsonCase> {};

// The command is pointed at data.003 and still has to report from data.001 on, so a row needs a
// real file in third place. The output is compared as a whole string, which fixes the order of the
// fields as well as their values.
TEST_P(InfoJsonTest, ReportsTheSetAsOneObject) {
  const JsonCase& set = GetParam();
  make_dir("c:\\set");
  for (std::size_t i = 0; i < set.pieces.size(); ++i) {
    if (set.pieces[i] == kMissing) continue;
    if (set.pieces[i] == kFolder) {
      make_dir("c:\\set\\data.00" + std::to_string(i + 1));
      continue;
    }
    std::string bytes =
        random_bytes(static_cast<std::size_t>(set.pieces[i]), static_cast<unsigned>(i + 1));
    // The record goes in front of the data and is not counted in it: with 10'000 data bytes
    // data.001 is 10,017 bytes long on the disk, and the report must still say 10000. The size
    // 25000 has to agree with kHeader.
    if (i == 0 && set.header) bytes = "data.bin   25000/" + bytes;
    write_file("c:\\set\\data.00" + std::to_string(i + 1), bytes);
  }
  const CliRun run = cli({"info", "--json", arg("c:\\set\\data.003")});
  EXPECT_EQ(run.status, set.status) << run.err;
  // No kept data and no recovery data beside these sets: their fields are null.
  EXPECT_EQ(run.out,
            set.json.substr(0, set.json.size() - 1) + ",\"kept\":null,\"recovery\":null}\n");
  EXPECT_TRUE(run.err.empty()) << run.err;
}

// One split file's object.
std::string file(int number, long bytes) {
  const std::string name = "\"name\":\"data.00" + std::to_string(number) + "\",";
  // The marks are handled before the general case, which would otherwise print -2 or -1 as a size.
  // A folder is present but not regular, and its size is null, not 0.
  if (bytes == kFolder)
    return "{\"number\":" + std::to_string(number) + "," + name +
           "\"present\":true,\"regular\":false,\"data_bytes\":null,\"checksum\":null}";
  if (bytes == kMissing)
    return "{\"number\":" + std::to_string(number) + "," + name +
           "\"present\":false,\"regular\":null,\"data_bytes\":null,\"checksum\":null}";
  return "{\"number\":" + std::to_string(number) + "," + name +
         "\"present\":true,\"regular\":true,\"data_bytes\":" + std::to_string(bytes) +
         ",\"checksum\":null}";
}

// The start of the object, up to the comma before "split_files", where a case goes on with its own
// list. The name and size repeat what the test writes into the header record.
const std::string kHeader =
    "{\"first_split_file\":\"data.001\",\"header_record\":true,\"stored_name\":\"data.bin\","
    "\"stored_size\":25000,\"checksum_file\":null,";
const std::string kRaw =
    "{\"first_split_file\":\"data.001\",\"header_record\":false,\"stored_name\":null,"
    "\"stored_size\":null,\"checksum_file\":null,";

INSTANTIATE_TEST_SUITE_P(
    Sets, InfoJsonTest,
    ::testing::Values(
        JsonCase{"complete",
                 true,
                 {10'000, 10'000, 5'000},
                 0,
                 kHeader + "\"split_files\":[" + file(1, 10'000) + "," + file(2, 10'000) + "," +
                     file(3, 5'000) + "],\"data_bytes\":25000,\"complete\":true,\"why\":null}"},
        JsonCase{"missing_middle",
                 true,
                 {10'000, kMissing, 5'000},
                 1,
                 kHeader + "\"split_files\":[" + file(1, 10'000) + "," + file(2, kMissing) + "," +
                     file(3, 5'000) +
                     "],\"data_bytes\":15000,\"complete\":false,"
                     "\"why\":\"split file data.002 is missing\"}"},
        JsonCase{"folder_in_the_middle",
                 true,
                 {10'000, kFolder, 5'000},
                 1,
                 kHeader + "\"split_files\":[" + file(1, 10'000) + "," + file(2, kFolder) + "," +
                     file(3, 5'000) +
                     "],\"data_bytes\":15000,\"complete\":false,"
                     "\"why\":\"split file data.002 is not a regular file\"}"},
        JsonCase{"leftover_after_the_set",
                 true,
                 {10'000, 10'000, 5'000, 3'000},
                 0,
                 kHeader + "\"split_files\":[" + file(1, 10'000) + "," + file(2, 10'000) + "," +
                     file(3, 5'000) + "," + file(4, 3'000) +
                     "],\"data_bytes\":28000,\"complete\":true,"
                     "\"why\":\"the split files after data.003 are not part of the set\"}"},
        JsonCase{"short",
                 true,
                 {10'000, 10'000, 4'000},
                 1,
                 kHeader + "\"split_files\":[" + file(1, 10'000) + "," + file(2, 10'000) + "," +
                     file(3, 4'000) +
                     "],\"data_bytes\":24000,\"complete\":false,\"why\":\"the data bytes "
                     "(24000) fall short of the stored size (25000): split file data.004 is "
                     "missing\"}"},
        JsonCase{"raw",
                 false,
                 {10'000, 10'000, 5'000},
                 0,
                 kRaw + "\"split_files\":[" + file(1, 10'000) + "," + file(2, 10'000) + "," +
                     file(3, 5'000) +
                     "],\"data_bytes\":25000,\"complete\":null,\"why\":\"a raw set stores no "
                     "size, and without its batch file data.bat it cannot be checked for "
                     "completeness; its numbers run from data.001 to data.003 without a gap\"}"},
        JsonCase{"first_missing",
                 false,
                 {kMissing, 10'000, 5'000},
                 1,
                 "{\"first_split_file\":\"data.001\",\"header_record\":null,\"stored_name\":null,"
                 "\"stored_size\":null,\"checksum_file\":null,\"split_files\":[" +
                     file(1, kMissing) + "," + file(2, 10'000) + "," + file(3, 5'000) +
                     "],\"data_bytes\":15000,\"complete\":false,"
                     "\"why\":\"split file data.001 is missing\"}"}),
    [](const auto& row) { return std::string(row.param.label); });

// Names are bytes from the disk; the output stays valid UTF-8 JSON.
TEST_F(CliTest, InfoJsonReplacesNameBytesThatAreNotUtf8) {
  // The byte 0xff never occurs in valid UTF-8, so copying the name through unchanged would spoil
  // the JSON.
  write_random_file("c:\\src\\d\xff.001", 100);
  const CliRun run = cli({"info", "--json", "d\xff.001"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"first_split_file\":\"d\xef\xbf\xbd.001\""), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find('\xff'), std::string::npos) << run.out;
}

// With a checksum file beside the set, each split file's result; a changed
// one makes the exit status 1.
TEST_F(CliTest, InfoJsonGivesEachSplitFilesChecksumResult) {
  // 5KB is 5,120 bytes here: 12,000 = 5,120 + 5,120 + 1,760, the last being the size expected of
  // data.003.
  write_random_file("c:\\src\\data.bin", 12'000, 5);
  ASSERT_EQ(
      cli({"split", "data.bin", "--to", "../out", "--size", "5KB", "--yes", "--checksum"}).status,
      0);
  const CliRun whole = cli({"info", "--json", arg("c:\\out\\data.002")});
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.out.find("\"checksum_file\":\"data.sha256\""), std::string::npos) << whole.out;
  EXPECT_NE(whole.out.find("\"name\":\"data.003\",\"present\":true,\"regular\":true,"
                           "\"data_bytes\":1760,\"checksum\":\"ok\"}"),
            std::string::npos)
      << whole.out;

  std::string changed = read_file("c:\\out\\data.003");
  // Flipping one bit always changes the byte and keeps the length at 1,760, so the sizes cannot
  // give the change away, only the checksum.
  changed[100] ^= 0x40;
  write_file("c:\\out\\data.003", changed);
  const CliRun run = cli({"info", "--json", arg("c:\\out\\data.002")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("\"name\":\"data.002\",\"present\":true,\"regular\":true,"
                         "\"data_bytes\":5120,\"checksum\":\"ok\"}"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"name\":\"data.003\",\"present\":true,\"regular\":true,"
                         "\"data_bytes\":1760,\"checksum\":\"mismatch\"}"),
            std::string::npos)
      << run.out;
  // Completeness goes by the sizes, so it stays true; the exit status 1 comes from the checksum.
  EXPECT_NE(run.out.find("\"complete\":true"), std::string::npos) << run.out;
}

// Data an interrupted join kept beside the set (its record in the set's own
// folder): the text report's "Kept data:" line and the JSON "kept" object
// say the same; a record about a set in another folder is not this set's.
TEST_F(CliTest, InfoGivesTheKeptDataInBothForms) {
  // The text line gives full paths, the JSON a bare name for the last split file and, as JSON
  // demands, doubled backslashes in the path.
  const struct {
    const char* what;
    const char* split_folder;  // what the record says
    std::string line;          // "" for none
    std::string json;
  } cases[] = {
      {"kept for this set", "c:\\set",
       "Kept data: 'c:\\set\\.data.bin.parvix-Ab12Cd' holds the data of the split files up to "
       "'c:\\set\\data.001' (10000 bytes), which a join of 'data.bin' deleted before it "
       "finished. Running the same join again finishes it.",
       "\"kept\":{\"data_file\":\"c:\\\\set\\\\.data.bin.parvix-Ab12Cd\",\"last_split_file\":"
       "\"data.001\",\"data_bytes\":10000}"},
      {"kept for a set in another folder", "c:\\elsewhere", "", "\"kept\":null"},
  };
  // data.001 is not written: the kept file below stands in for its 10,000 bytes.
  make_dir("c:\\set");
  write_random_file("c:\\set\\data.002", 10'000, 2);
  write_random_file("c:\\set\\data.003", 5'000, 3);
  write_random_file("c:\\set\\.data.bin.parvix-Ab12Cd", 10'000, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::KeptJoin kept;
    kept.data_path = "c:\\set\\.data.bin.parvix-Ab12Cd";
    // The one field that differs between the rows. The record itself is written into c:\set both
    // times, so its place on the disk cannot decide whose data it is.
    kept.split_folder = c.split_folder;
    kept.base = "data";
    // The number the join would go on with; the last split file in the kept data is the one
    // before, 1, reported as data.001.
    kept.next_number = 2;
    kept.data_bytes = 10'000;
    kept.raw = true;
    kept.rebuilt_name = "data.bin";
    engine::write_kept_record("c:\\set", kept);

    const CliRun text = cli({"info", arg("c:\\set\\data.002")});
    EXPECT_EQ(text.status, 1) << text.err;  // data.001 is missing
    const auto lines = lines_of(text.out);
    // Counted and not just searched for, so that a second or differently worded line fails the
    // test too.
    const auto kept_lines = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("Kept data:");
    });
    EXPECT_EQ(kept_lines, c.line.empty() ? 0 : 1) << text.out;
    if (!c.line.empty()) {
      EXPECT_TRUE(has_line(text.out, c.line)) << text.out;
    }

    const CliRun json = cli({"info", "--json", arg("c:\\set\\data.002")});
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_NE(json.out.find("," + c.json + ",\"recovery\":null}"), std::string::npos) << json.out;
  }
}

}  // namespace
}  // namespace testing_support
