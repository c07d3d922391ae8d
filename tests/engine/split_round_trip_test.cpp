// Split then put the split files' data back together by hand: the result is
// the source, byte for byte, for sizes at every boundary that matters.

#include "tests/support/engine_fixture.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

namespace {

using testing_support::Reply;

constexpr std::int64_t k10Kb = 10240;

struct SplitSize {
  const char* kb;  // the size box, KB chosen
  double bytes;    // what it means
};

class RoundTrip : public testing_support::EngineTest,
                  public ::testing::WithParamInterface<std::tuple<SplitSize, std::int64_t, bool>> {
};

TEST_P(RoundTrip, SplitFilesHoldTheSourceInOrder) {
  const auto& [split_size, extra, raw] = GetParam();
  // Sizes are given relative to the split size so each case stays near its boundary.
  const auto whole_split_size = static_cast<std::int64_t>(std::ceil(split_size.bytes));
  const std::int64_t size = whole_split_size + extra;
  const std::string source = testing_support::random_bytes(size, static_cast<unsigned>(size));
  write_file("c:\\src\\r.bin", source);
  select("r.bin");
  window.size = ui::SizeOption::kKb;
  window.size_box = split_size.kb;
  window.raw_split = raw;
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  const std::string header = "r.bin   " + std::to_string(size) + "/";
  std::string joined;
  int pieces = 0;
  for (int number = 1; number <= 999; ++number) {
    char path[32];
    std::snprintf(path, sizeof path, "c:\\dest\\r.%03d", number);
    if (!exists(path)) break;
    std::string data = read_file(path);
    if (number == 1 && !raw) {
      ASSERT_EQ(data.substr(0, header.size()), header);
      data.erase(0, header.size());
    }
    ASSERT_FALSE(data.empty()) << path;
    ASSERT_LE(static_cast<std::int64_t>(data.size()), whole_split_size) << path;
    joined += data;
    ++pieces;
  }
  EXPECT_EQ(joined.size(), source.size());
  EXPECT_TRUE(joined == source);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[1].text,
            " " + std::to_string(pieces) + " files were created in \"c:\\dest\"");
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, RoundTrip,
    ::testing::Combine(::testing::Values(SplitSize{"10", k10Kb}, SplitSize{"4.8828125", 5000},
                                         SplitSize{"1.5005", 1536.512},
                                         SplitSize{"4.8823", 4999.4752}),
                       ::testing::Values<std::int64_t>(0, 1, 4999, 5000, 5001, k10Kb - 12,
                                                       k10Kb - 1, k10Kb, k10Kb + 1,
                                                       2 * k10Kb + 4999, 2 * k10Kb + 5000,
                                                       3 * k10Kb - 1),
                       ::testing::Bool()));

}  // namespace
