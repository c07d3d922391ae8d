// `info` on hand-made sets: the report, the exit status, and nothing written.

#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace testing_support {
namespace {

constexpr long kMissing = -1;

struct InfoCase {
  const char* label;
  bool header;               // a header record "data.bin" in front of data.001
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
    for (std::size_t i = 0; i < set.pieces.size(); ++i) {
      if (set.pieces[i] == kMissing) continue;
      std::string bytes = random_bytes(static_cast<std::size_t>(set.pieces[i]), i + 1);
      if (i == 0 && set.header)
        bytes = "data.bin   " + std::to_string(set.stored_size) + "/" + bytes;
      write_file("c:\\set\\data.00" + std::to_string(i + 1), bytes);
    }
  }
};

TEST_P(InfoTest, ReportsTheSetWithoutWritingAnything) {
  const InfoCase& set = GetParam();
  make_set(set);
  const auto before = list_dir("c:\\set");

  const CliRun run = cli({"info", arg("c:\\set\\data.001")});
  EXPECT_EQ(run.status, set.status) << run.err;
  EXPECT_EQ(run.out, set.report);
  EXPECT_TRUE(run.err.empty()) << run.err;
  EXPECT_EQ(list_dir("c:\\set"), before);
}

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
                 "Complete: no, the data bytes (24000) do not add up to the stored size (25000)\n"},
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
                 "Complete: cannot be checked, a raw set stores no size; its numbers run from "
                 "data.001 to data.003 without a gap\n"},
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
    [](const auto& info) { return std::string(info.param.label); });

// "a.b.001" belongs to the set a.001, a.002, ... as a join takes it.
TEST_F(CliTest, InfoOfAFirstFileWhoseSetIsElsewhereReportsTheMissingFirstPiece) {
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

}  // namespace
}  // namespace testing_support
