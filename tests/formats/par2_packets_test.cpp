/*
 * Writes PAR2 packets with the packet builders and reads them back with read_packets, which fills
 * a Contents. The fixture derives a set id from the main packet's fields, passes it to the other
 * builders and joins the results into one buffer with stray bytes around them. Its tests damage,
 * extend or cut that buffer and look at what Contents still holds. The two tests ahead of it cover
 * the sort order of file ids and what a file id depends on.
 */
#include "formats/par2_packets.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace formats::par2 {
namespace {

Md5Digest id(std::uint8_t first, std::uint8_t last) {
  Md5Digest d{};
  d[0] = first;
  d[15] = last;
  return d;
}

void append(std::vector<std::byte>& to, const std::vector<std::byte>& packet) {
  to.insert(to.end(), packet.begin(), packet.end());
}

TEST(Par2Ids, FileIdsSortAsLittleEndianNumbers) {
  // The last byte weighs most: id(9, 1) comes first because 1 is below 2, and the first byte
  // decides only between the two ids ending in 2.
  std::vector<Md5Digest> ids = {id(1, 2), id(9, 1), id(0, 2)};
  sort_file_ids(ids);
  EXPECT_EQ(ids, (std::vector<Md5Digest>{id(9, 1), id(0, 2), id(1, 2)}));
}

TEST(Par2Ids, FileIdCoversTheFirst16kDigestLengthAndName) {
  const Md5Digest base = file_id_of(id(1, 1), 10, "x.001");
  EXPECT_NE(file_id_of(id(1, 2), 10, "x.001"), base);
  EXPECT_NE(file_id_of(id(1, 1), 11, "x.001"), base);
  EXPECT_NE(file_id_of(id(1, 1), 10, "x.002"), base);
}

// A set's index and one recovery slice, with noise before, between and after.
class Par2Packets : public ::testing::Test {
 protected:
  // The set id is computed from main_, so its fields must be filled first. The file's 13 bytes
  // take two slices of 8, hence two checksum entries.
  void SetUp() override {
    main_.slice_size = 8;
    main_.recoverable = {id(3, 1), id(4, 2)};
    set_id_ = recovery_set_id(main_);
    file_ = FileDescription{id(3, 1), id(5, 5), id(6, 6), 13, "set.001"};
    checksums_ = FileSliceChecksums{id(3, 1), {{id(7, 7), 0x11223344}, {id(8, 8), 0x55667788}}};
  }
  std::vector<std::byte> index_bytes() const {
    std::vector<std::byte> bytes(5, std::byte{0x50});
    append(bytes, main_packet(main_));
    append(bytes, file_description_packet(set_id_, file_));
    // Packet lengths are multiples of 4, so the packets before this byte start at 5 plus a
    // multiple of 4 and those after it one further on; the reader cannot count on alignment.
    bytes.push_back(std::byte{0});
    append(bytes, slice_checksum_packet(set_id_, checksums_));
    append(bytes, creator_packet(set_id_, "Parvix test"));
    append(bytes, recovery_slice_head(set_id_, 3, data_));
    append(bytes, data_);
    bytes.resize(bytes.size() + 3, std::byte{0x32});
    return bytes;
  }

  MainPacket main_;
  Md5Digest set_id_{};
  FileDescription file_;
  FileSliceChecksums checksums_;
  std::vector<std::byte> data_ = std::vector<std::byte>(8, std::byte{0xA5});
};

TEST_F(Par2Packets, ReadsBackWhatWasWritten) {
  const auto bytes = index_bytes();
  Contents contents;
  read_packets(bytes, contents);
  ASSERT_TRUE(contents.main);
  EXPECT_EQ(contents.set_id, set_id_);
  EXPECT_EQ(contents.main->slice_size, 8u);
  EXPECT_EQ(contents.main->recoverable, main_.recoverable);
  ASSERT_EQ(contents.files.size(), 1u);
  EXPECT_EQ(contents.files[0].name, "set.001");
  EXPECT_EQ(contents.files[0].length, 13u);
  EXPECT_EQ(contents.files[0].md5_16k, id(6, 6));
  ASSERT_NE(contents.checksums_of(id(3, 1)), nullptr);
  EXPECT_EQ(contents.checksums_of(id(3, 1))->slices[1].crc32, 0x55667788u);
  EXPECT_EQ(contents.creator, "Parvix test");
  ASSERT_EQ(contents.recovery.size(), 1u);
  EXPECT_EQ(contents.recovery[0].exponent, 3u);
  ASSERT_EQ(contents.recovery[0].length, 8u);
  EXPECT_EQ(bytes[contents.recovery[0].offset], std::byte{0xA5});
}

TEST_F(Par2Packets, PassesOverDamagedPacketsAndOtherSets) {
  auto bytes = index_bytes();
  // The file description's name damaged: its MD5 no longer matches.
  const std::string_view name = "set.001";
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end(),
                              [](std::byte b, char c) { return b == static_cast<std::byte>(c); });
  ASSERT_NE(at, bytes.end());
  *at = std::byte{'S'};
  // A packet of another set, whole and well formed.
  MainPacket other = main_;
  // Another slice size gives another set id, which makes the creator packet foreign though intact.
  other.slice_size = 12;
  append(bytes, creator_packet(recovery_set_id(other), "other set"));
  Contents contents;
  read_packets(bytes, contents);
  ASSERT_TRUE(contents.main);
  EXPECT_TRUE(contents.files.empty());
  EXPECT_EQ(contents.creator, "Parvix test");
  EXPECT_EQ(contents.checksums.size(), 1u);
}

TEST_F(Par2Packets, FindsNothingInCutOrForeignBytes) {
  const auto bytes = index_bytes();
  const auto main = main_packet(main_);
  // The main packet ends at byte 5 + main.size(), so every cut tried here leaves it incomplete.
  for (std::size_t cut = 0; cut < main.size() + 5; cut += 7) {
    Contents contents;
    read_packets(std::span(bytes).first(cut), contents);
    EXPECT_FALSE(contents.main) << cut;
  }
  // Packets without their main packet belong to no set this reader knows.
  Contents contents;
  read_packets(std::span(bytes).subspan(5 + main.size()), contents);
  EXPECT_FALSE(contents.main);
  EXPECT_TRUE(contents.files.empty());
}

TEST_F(Par2Packets, PacketLengthsAreWholeWords) {
  for (const auto& packet :
       {main_packet(main_), file_description_packet(set_id_, file_),
        slice_checksum_packet(set_id_, checksums_), creator_packet(set_id_, "odd")}) {
    // The name set.001 has 7 bytes and the creator text 3, so neither fills whole words without
    // padding.
    EXPECT_EQ(packet.size() % 4, 0u);
  }
}

}  // namespace
}  // namespace formats::par2
