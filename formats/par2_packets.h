#pragma once
// The packets of recovery files (PAR 2.0): each starts "PAR2\0PKT", its
// length, the MD5 of the rest of it, the recovery set's id and its type.
// The writer makes one packet's bytes; the reader finds every whole packet
// in a file's bytes, whatever lies between them, and keeps those whose MD5
// matches.

#include "formats/checksums.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats::par2 {

inline constexpr std::size_t kHeaderSize = 64;
// The head of a recovery slice packet: the header and the exponent.
inline constexpr std::size_t kRecoverySliceHeadSize = kHeaderSize + 4;

struct MainPacket {
  std::uint64_t slice_size = 0;
  std::vector<Md5Digest> recoverable;  // in recovery order (see sort_file_ids)
  std::vector<Md5Digest> others;
};

struct FileDescription {
  Md5Digest file_id{};
  Md5Digest md5{};
  Md5Digest md5_16k{};  // of the first 16 KiB, or of the whole of a shorter file
  std::uint64_t length = 0;
  std::string name;
};

struct SliceChecksum {
  Md5Digest md5{};
  std::uint32_t crc32 = 0;
};

struct FileSliceChecksums {
  Md5Digest file_id{};
  std::vector<SliceChecksum> slices;  // of each slice, the last padded with zeros
};

// A recovery slice found by the reader: where its data lies in the bytes read.
struct RecoverySliceRef {
  std::uint32_t exponent = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
};

// A file's id: the MD5 of its first 16 KiB's MD5, its length and its name.
Md5Digest file_id_of(const Md5Digest& md5_16k, std::uint64_t length, std::string_view name);
// Input files are taken in the order of their ids read as 128-bit
// little-endian numbers.
bool file_id_before(const Md5Digest& a, const Md5Digest& b);
void sort_file_ids(std::vector<Md5Digest>& ids);
// The recovery set's id: the MD5 of the main packet's body.
Md5Digest recovery_set_id(const MainPacket& main);

std::vector<std::byte> main_packet(const MainPacket& main);
std::vector<std::byte> file_description_packet(const Md5Digest& set_id,
                                               const FileDescription& file);
std::vector<std::byte> slice_checksum_packet(const Md5Digest& set_id,
                                             const FileSliceChecksums& checksums);
std::vector<std::byte> creator_packet(const Md5Digest& set_id, std::string_view creator);
// The head of a recovery slice packet whose data (slice-size bytes) follows
// it, its MD5 taken over the data piece by piece, as each piece is final.
class RecoverySliceHead {
 public:
  RecoverySliceHead(const Md5Digest& set_id, std::uint32_t exponent, std::uint64_t slice_size);
  // The data's next bytes.
  void add(std::span<const std::byte> data) { md5_.add(data); }
  // The head, once the slice size's bytes were added.
  std::vector<std::byte> finish();

 private:
  std::vector<std::byte> head_;
  Md5 md5_;
};
// The head of a recovery slice packet whose data (slice-size bytes) follows it.
std::vector<std::byte> recovery_slice_head(const Md5Digest& set_id, std::uint32_t exponent,
                                           std::span<const std::byte> data);

// Everything the reader found in one or more files of a set.
struct Contents {
  std::optional<MainPacket> main;
  Md5Digest set_id{};
  std::vector<FileDescription> files;
  std::vector<FileSliceChecksums> checksums;
  std::vector<RecoverySliceRef> recovery;  // into the bytes last read
  std::string creator;

  const FileDescription* file(const Md5Digest& id) const;
  const FileSliceChecksums* checksums_of(const Md5Digest& id) const;
};

// Reads the packets of BYTES into INTO. The first main packet found fixes
// the set; packets of other sets are passed over, as are damaged ones and
// packets of types it does not know. Repeated packets are kept once.
void read_packets(std::span<const std::byte> bytes, Contents& into);

}  // namespace formats::par2
