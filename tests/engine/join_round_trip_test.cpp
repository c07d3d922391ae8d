// Split then join: a set made by the split, with or without its header
// record, joins back to the very bytes it was made from.

#include "platform/disk_free.h"
#include "tests/support/engine_fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::Reply;

// One row of the table: the file to make, how to cut it, and the split file that the join starts
// from.
struct RoundTrip {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores, as GoogleTest requires.
  const char* label;
  std::string name;
  std::size_t size;
  std::string kb;  // split size in KB: 4.8828125 KB is 5,000 bytes
  bool raw;
  // The name is cut at its first dot, so "my file.tar.gz" gives "my file.001"; a dot that leads
  // the name does not count, so ".profile" gives ".profile.001".
  std::string first_split_file;
};

class SplitThenJoin : public testing_support::EngineTest,
                      public testing::WithParamInterface<RoundTrip> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Every drive reports 1 TiB free, so the result does not hang on the disk of the machine
    // running the test.
    platform::set_free_space_source([](char) { return std::int64_t{1} << 40; });
    make_dir("c:\\sets");
  }
};

TEST_P(SplitThenJoin, RebuildsTheSameBytes) {
  const RoundTrip& trip = GetParam();
  write_random_file("c:\\src\\" + trip.name, trip.size, static_cast<unsigned>(trip.size));
  window.split = true;
  window.size = ui::SizeOption::kKb;
  window.size_box = trip.kb;
  window.raw_split = trip.raw;
  window.destination_directory = "c:\\sets";
  select(trip.name);
  dialogs.script({Reply::yes(), Reply::ok()});
  go();
  // Stops here when the split failed, since the join below needs its set.
  ASSERT_EQ(dialogs.boxes.back().title, "Split Finished");

  // The same window now runs the other way, reading where the split wrote; the separate
  // destination keeps the source intact for the final comparison.
  window.split = false;
  window.source_directory = "c:\\sets";
  window.destination_directory = "c:\\dest";
  select(trip.first_split_file);
  // Drops the split's boxes, so the last box checked below can only be the join's.
  dialogs.boxes.clear();
  // A raw set stores no file name, so the join asks for it and the script types it between two
  // other boxes.
  if (trip.raw)
    dialogs.script({Reply::ok(), Reply::typed(trip.name), Reply::ok()});
  else
    dialogs.script({Reply::ok()});
  go();

  EXPECT_EQ(dialogs.boxes.back().text, "File \"" + trip.name + "\" was created in \"c:\\dest\"");
  EXPECT_EQ(read_file("c:\\dest\\" + trip.name), read_file("c:\\src\\" + trip.name));
}

// Sizes sit on both sides of a piece boundary: at 5,000 bytes a piece, 5,000 makes one piece,
// 5,001 to 10,000 two, and 10,001 three. The 7 KB rows cut 15,000 bytes into 7,168, 7,168 and 664.
INSTANTIATE_TEST_SUITE_P(
    Sets, SplitThenJoin,
    testing::Values(
        RoundTrip{"ExactlyOnePiece", "data.bin", 5000, "4.8828125", false, "data.001"},
        RoundTrip{"OneByteMore", "data.bin", 5001, "4.8828125", false, "data.001"},
        RoundTrip{"OneByteShortOfTwoPieces", "data.bin", 9999, "4.8828125", false, "data.001"},
        RoundTrip{"TwoPieces", "data.bin", 10000, "4.8828125", false, "data.001"},
        RoundTrip{"TwoPiecesAndAByte", "data.bin", 10001, "4.8828125", false, "data.001"},
        RoundTrip{"TwoBlockPieces", "data.bin", 25013, "9.765625", false, "data.001"},
        RoundTrip{"UnevenPieces", "my file.tar.gz", 15000, "7", false, "my file.001"},
        RoundTrip{"NameLedByItsOnlyDot", ".profile", 12000, "4.8828125", false, ".profile.001"},
        RoundTrip{"NoDot", "README", 8000, "4.8828125", false, "README.001"},
        RoundTrip{"Windows1252Name", "café.txt", 7000, "4.8828125", false, "café.001"},
        RoundTrip{"NameOutsideWindows1252", "日本語.bin", 7000, "4.8828125", false, "日本語.001"},
        RoundTrip{"RawExactlyOnePiece", "data.bin", 5000, "4.8828125", true, "data.001"},
        RoundTrip{"RawTwoPiecesAndAByte", "data.bin", 10001, "4.8828125", true, "data.001"},
        RoundTrip{"RawUnevenPieces", "my file.tar.gz", 15000, "7", true, "my file.001"},
        RoundTrip{"RawNameLedByItsOnlyDot", ".profile", 12000, "4.8828125", true, ".profile.001"},
        RoundTrip{"RawNameOutsideWindows1252", "日本語.bin", 7000, "4.8828125", true,
                  "日本語.001"}),
    [](const auto& row) { return row.param.label; });

}  // namespace
