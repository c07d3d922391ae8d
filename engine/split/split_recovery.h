#pragma once
// The recovery data of a split (on when "Recovery Data..." asks for some):
// PAR 2.0 files beside the split files that protect them, written at the
// end as <base>.par2 (the index) and <base>.volNN+MM.par2 (the recovery
// slices). On a floppy set that is the last disk.
//
// Each split file is one slice: the slice size is the largest split file's
// length (the first, with its header record) rounded up to a multiple of 4,
// so the loss of any split file costs exactly one slice and N recovery
// slices rebuild any N lost split files. The slices are computed from the
// bytes as the copy moves them, on the hash feed's two threads: the
// checksums (MD5, CRC-32) on one, the recovery slices on the other; the order the
// recovery data numbers the files in depends on their first 16 KiB, which
// are read from the source before the copy starts. Memory: the recovery
// slices (their count times the slice size) and a fixed 64 KiB.

#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"
#include "formats/par2_recovery.h"
#include "ports/window_port.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The most memory the recovery slices may take.
inline constexpr std::int64_t kRecoveryMemoryLimit = std::int64_t{1} << 30;

// A split file the split is about to write: its name and length, and where
// its data starts in the source (its header record comes first).
struct PlannedSplitFile {
  std::string name;
  std::int64_t length = 0;
  std::int64_t source_offset = 0;
  std::string header;  // the header record, for the first split file of a normal set
};

// How many recovery slices AMOUNT asks for, of a set of FILES split files:
// a percentage rounds up, and never more than the split files.
std::int64_t recovery_slice_count(ui::RecoveryAmount amount, std::int64_t files);
// The slice size for split files of these lengths.
std::uint64_t recovery_slice_size(const std::vector<PlannedSplitFile>& files);

// "<base>.par2", and a volume's "<base>.vol<first>+<count>.par2" with both
// numbers as wide as the widest of the set's.
std::string recovery_index_path(const std::string& destination, const std::string& base);
std::string recovery_volume_path(const std::string& destination, const std::string& base,
                                 std::int64_t first, std::int64_t count, std::int64_t total);

class SplitRecovery {
 public:
  // Reads the first 16 KiB of each planned split file from SOURCE_PATH.
  SplitRecovery(Operation& op, const std::string& source_path, std::vector<PlannedSplitFile> files,
                std::int64_t recovery_slices);

  // The listener a hash feed hands the copy's bytes to: the checksums on
  // the split file's thread, the encoder on the whole file's.
  HashFeed::Listener listener();
  // The feed of a split without a checksum file.
  HashFeed& feed();

  // Writes the index and the volumes into DESTINATION. The files the copy
  // wrote must be those planned; otherwise (the source changed meanwhile)
  // no recovery data is written and the log says so.
  void write(Operation& op, const std::string& destination, const std::string& base,
             std::int64_t written_files, const std::string& creator);

 private:
  void check(std::span<const std::byte> bytes, bool ends_split_file);
  void encode(std::span<const std::byte> bytes, bool ends_split_file);
  void begin_file();

  std::vector<PlannedSplitFile> files_;
  std::vector<formats::Md5Digest> planned_16k_;
  std::vector<formats::gf16::Word> constants_;  // of each file, in split order
  std::uint64_t slice_size_;
  // Used by the feed's whole file thread until the copy ends.
  formats::par2::RecoveryEncoder encoder_;
  std::size_t encoded_ = 0;           // the split file being encoded
  std::uint64_t encoded_length_ = 0;  // of its bytes so far
  bool encoder_fits_ = true;          // no split file was longer than planned
  // Used by the feed's split file thread until the copy ends.
  std::optional<formats::par2::FileChecksummer> checksummer_;
  std::size_t current_ = 0;
  std::vector<formats::par2::FileDescription> descriptions_;
  std::vector<formats::par2::FileSliceChecksums> checksums_;
  bool matches_plan_ = true;
  std::unique_ptr<HashFeed> own_feed_;
};

}  // namespace engine
