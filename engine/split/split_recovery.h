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
// bytes as the copy moves them, on threads of the hash feed's: the MD5s on
// one (or two taking turns, a split file each), the CRC-32s on another, and
// the recovery slices shared out among the rest (recovery_shares.h), each of
// which also takes its recovery slices' packet MD5s as the last split file
// makes them final. The order the recovery data numbers the files in
// depends on their first 16 KiB, which are read from the source before the
// copy starts. Memory: the recovery slices (their count times the slice
// size), 64 KiB per encoder thread and the feed's chunks (feed_chunks()).

#include "engine/run/hash_feed.h"
#include "engine/run/operation.h"
#include "engine/split/recovery_shares.h"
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
  // The files written are the same whatever THREADS.
  SplitRecovery(Operation& op, const std::string& source_path, std::vector<PlannedSplitFile> files,
                std::int64_t recovery_slices, RecoveryThreads threads);

  // The listener a hash feed hands the copy's bytes to: the MD5s, the
  // CRC-32s and each encoder share on a thread of its own.
  HashFeed::Listener listener();
  // The chunks that feed needs: more when MD5 threads take turns.
  std::size_t feed_chunks() const;
  // The feed of a split without a checksum file.
  HashFeed& feed();

  // Writes the index and the volumes into DESTINATION. The files the copy
  // wrote must be those planned; otherwise (the source changed meanwhile)
  // no recovery data is written and the log says so.
  void write(Operation& op, const std::string& destination, const std::string& base,
             std::int64_t written_files, const std::string& creator);

 private:
  // Where a thread is in the planned split files.
  struct PlanCursor {
    std::size_t file = 0;
    std::uint64_t length = 0;  // of the file's bytes so far
    bool fits = true;          // no split file was longer than planned
    // Counts BYTES in; false when they lie past the plan (and from then on).
    bool take(const std::vector<PlannedSplitFile>& files, std::size_t bytes);
    void next_file() {
      ++file;
      length = 0;
    }
  };
  // One encoder thread's run of recovery slices and their packets' heads.
  struct EncoderShare {
    EncoderShare(RecoveryShare slices, std::uint64_t slice_size, const formats::Md5Digest& set_id);
    RecoveryShare slices;
    formats::par2::RecoveryEncoder encoder;
    std::vector<formats::par2::RecoverySliceHead> heads;
    std::uint64_t hashed = 0;  // how much of the recovery slices the heads have
    PlanCursor cursor;
  };

  // One MD5 thread: the split files whose number modulo the threads is its own.
  struct Md5Turns {
    std::size_t own = 0;
    PlanCursor cursor;
    std::optional<formats::par2::FileChecksummer> checksummer;  // of its current file
    std::size_t described = 0;
    bool matches = true;  // each of its files as planned
  };

  void check(Md5Turns& turns, std::span<const std::byte> bytes, bool ends_split_file);
  void add_crcs(std::span<const std::byte> bytes, bool ends_split_file);
  void encode(EncoderShare& share, std::span<const std::byte> bytes, bool ends_split_file);
  // Hands the heads the recovery slices' bytes up to UP_TO, final by now.
  static void hash_final(EncoderShare& share, std::uint64_t up_to);
  bool followed_plan(std::int64_t written_files) const;

  std::vector<PlannedSplitFile> files_;
  std::vector<formats::Md5Digest> planned_16k_;
  std::vector<formats::gf16::Word> constants_;  // of each file, in split order
  std::uint64_t slice_size_;
  formats::Md5Digest set_id_{};  // of the planned files
  std::size_t recovery_slices_;
  bool crcs_apart_;  // the CRC-32s on a thread of their own, else with the MD5s
  // Each used by its own encoder thread until the copy ends.
  std::vector<std::unique_ptr<EncoderShare>> shares_;
  // Used by the feed's CRC-32 thread until the copy ends.
  formats::par2::SliceCrcs crcs_;
  PlanCursor crc_cursor_;
  std::vector<std::vector<std::uint32_t>> slice_crcs_;  // of each file, in split order
  // Each used by its own MD5 thread until the copy ends; each file's slot
  // filled by one of them.
  std::vector<std::unique_ptr<Md5Turns>> md5s_;
  std::vector<formats::par2::FileDescription> descriptions_;  // in split order
  std::vector<formats::par2::FileSliceChecksums> checksums_;
  std::unique_ptr<HashFeed> own_feed_;
};

}  // namespace engine
