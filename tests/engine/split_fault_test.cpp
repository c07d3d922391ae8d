// Failures during a split, made by the platform's fault seam: a bad-disk
// error goes on and keeps every byte at its place; any other error ends with
// the final reset and keeps what was written.

#include "platform/channels.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/fault_injection.h"

#include <errno.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using platform::FaultOp;
using testing_support::Reply;

constexpr std::int64_t kSourceSize = 50000;  // at 20 KB: 20,480 + 20,480 + 9,040
constexpr const char* kHeader = "data.bin   50000/";

class SplitFault : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    source = testing_support::random_bytes(kSourceSize, 31);
    write_file("c:\\src\\data.bin", source);
    select("data.bin");
    window.size = ui::SizeOption::kKb;
    window.size_box = "20";
    window.delete_orig = true;
  }

  std::vector<std::string> texts() const { return dialogs.texts(); }

  std::string source;
};

struct DiskError {
  const char* what;
  FaultOp op;
  int nth;
  int errno_value;
  const char* error_box;
  std::size_t zero_from;  // the source bytes that arrive as zeros
  std::size_t zero_length;
};

class BadDiskGoesOn : public SplitFault, public ::testing::WithParamInterface<DiskError> {};

TEST_P(BadDiskGoesOn, BothBoxesThenTheRestAtItsOwnPlace) {
  const DiskError& fault = GetParam();
  const int channel = fault.op == FaultOp::kReadBlock || fault.op == FaultOp::kReadByte ? 1 : 2;
  testing_support::inject_fault(fault.op, fault.nth, fault.errno_value, channel);
  dialogs.script({Reply::yes(), Reply::ok(), Reply::ok(), Reply::ok()});

  go();

  EXPECT_EQ(texts(), (std::vector<std::string>{
                         "Do you want to create  3 split files of 20,480 bytes each?",
                         fault.error_box,
                         "The disk had I/O errors and is bad.  If its a floppy disk, format it "
                         "and try again.",
                         " 3 files were created in \"c:\\dest\"",
                     }));
  EXPECT_EQ(dialogs.boxes[1].title, "ERROR!");
  EXPECT_EQ(dialogs.boxes[2].title, "ERROR!");
  EXPECT_EQ(dialogs.beeps, 1);

  const std::string first = read_file("c:\\dest\\data.001");
  const std::string second = read_file("c:\\dest\\data.002");
  const std::string third = read_file("c:\\dest\\data.003");
  // A write that fails last never lengthens its file: the set falls short.
  const bool write = fault.op == FaultOp::kWriteBlock || fault.op == FaultOp::kWriteByte;
  const std::size_t missing =
      write && fault.zero_from + fault.zero_length == source.size() ? fault.zero_length : 0;
  ASSERT_EQ(first.size(), 17u + 20480u);
  ASSERT_EQ(second.size(), 20480u);
  ASSERT_EQ(third.size(), 9040u - missing);
  EXPECT_EQ(first.substr(0, 17), kHeader);

  std::string expected = source;
  expected.replace(fault.zero_from, fault.zero_length, fault.zero_length, '\0');
  expected.resize(expected.size() - missing);
  EXPECT_TRUE(first.substr(17) + second + third == expected);

  // The arrow stays for the rest of the operation; the status is set again.
  const auto& pointers = dialogs.pointers;
  EXPECT_EQ(std::count(pointers.begin(), pointers.end(), ui::Pointer::kArrowHourglass), 1);
  EXPECT_NE(std::find(window.status_history.begin(), window.status_history.end(), "ERROR!"),
            window.status_history.end());
  // Data written after the error may be incomplete: the source stays.
  EXPECT_TRUE(exists("c:\\src\\data.bin"));
  EXPECT_TRUE(form.source_path.empty());  // the normal end's full end
}

constexpr const char* k57 = "Error # 57 : Device I/O error.";
constexpr const char* k68 = "Error # 68 : Device unavailable.";

INSTANTIATE_TEST_SUITE_P(Faults, BadDiskGoesOn,
                         ::testing::Values(
                             // Block writes on channel 2 count the header record first.
                             DiskError{"BlockWrite", FaultOp::kWriteBlock, 3, EIO, k57, 5000, 5000},
                             DiskError{"BlockRead", FaultOp::kReadBlock, 2, EIO, k57, 5000, 5000},
                             DiskError{"ByteRead", FaultOp::kReadByte, 1, EIO, k57, 20000, 1},
                             DiskError{"ByteWrite", FaultOp::kWriteByte, 1, EIO, k57, 20000, 1},
                             // 480 + 480 + 4,040 single bytes: the set's very last byte.
                             DiskError{"LastByteOfTheSet", FaultOp::kWriteByte, 5000, EIO, k57,
                                       49999, 1},
                             DiskError{"DeviceUnavailableInSecondFile", FaultOp::kReadBlock, 5,
                                       ENXIO, k68, 20480, 5000}),
                         [](const auto& row) { return std::string(row.param.what); });

class OtherErrorEnds : public SplitFault {
 protected:
  void expect_final_reset_alone() const {
    ASSERT_EQ(dialogs.boxes.size(), 2u);  // the question and one error box
    EXPECT_EQ(dialogs.beeps, 1);
    expect_final_reset("c:\\src\\data.bin");
    EXPECT_EQ(dialogs.pointers.back(), ui::Pointer::kArrow);
    EXPECT_TRUE(read_file("c:\\src\\data.bin") == source);
  }
};

TEST_F(OtherErrorEnds, DestinationFolderGoneBeforeTheSecondFile) {
  bool moved = false;
  dialogs.on_yield = [&] {
    if (moved) return;
    std::filesystem::rename(host("c:\\dest"), host("c:\\moved"));
    moved = true;
  };
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.boxes[1].text, "Error # 76 : Path not found.");
  EXPECT_EQ(dialogs.boxes[1].title, "ERROR!");
  expect_final_reset_alone();
  EXPECT_EQ(read_file("c:\\moved\\data.001"), kHeader + source.substr(0, 20480));
}

TEST_F(OtherErrorEnds, DiskFullKeepsThePartlyWrittenFile) {
  // The header, two blocks, then full.
  testing_support::inject_fault(FaultOp::kWriteBlock, 4, ENOSPC, 2);
  dialogs.script({Reply::yes(), Reply::ok()});

  go();

  EXPECT_EQ(dialogs.boxes[1].text, "Error # 61 : Disk full.");
  expect_final_reset_alone();
  EXPECT_EQ(list_dir("c:\\dest"), std::vector<std::string>{"data.001"});
  EXPECT_EQ(read_file("c:\\dest\\data.001"), kHeader + source.substr(0, 10000));
}

}  // namespace
