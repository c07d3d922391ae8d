#pragma once
// The recovery data of a set, computed from the input files' bytes as they
// stream by: recovery slice e is the sum over input slices i of
// constant_i^e * slice_i, word by word in GF(2^16); input slices are
// numbered file by file in the order of the file ids, and a file's last
// slice is padded with zeros.

#include "formats/checksums.h"
#include "formats/gf16.h"
#include "formats/par2_packets.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace formats::par2 {

// The most input slices a set may have: each needs a constant of its own.
inline constexpr std::size_t kMaxInputSlices = 32768;

// The constants of the first COUNT input slices: 2^n for n = 1, 2, 4, 7, 8,
// ... (the numbers not divisible by 3, 5, 17 or 257).
std::vector<gf16::Word> input_slice_constants(std::size_t count);

// The CRC-32 of each slice of one input file (its last slice padded with
// zeros), from its bytes in order.
class SliceCrcs {
 public:
  explicit SliceCrcs(std::uint64_t slice_size) : slice_size_(slice_size) {}
  void add(std::span<const std::byte> bytes);
  // The file's slices' CRC-32s; the next add starts the next file.
  std::vector<std::uint32_t> finish();

 private:
  std::uint64_t slice_size_;
  std::uint64_t in_slice_ = 0;
  std::uint32_t crc_ = 0;
  std::vector<std::uint32_t> crcs_;
};

// One input file's checksums, from its bytes in order. Without WITH_CRC the
// slices' CRC-32s are left 0, for a SliceCrcs of their own to fill in.
class FileChecksummer {
 public:
  explicit FileChecksummer(std::uint64_t slice_size, bool with_crc = true);
  void add(std::span<const std::byte> bytes);
  std::uint64_t length() const { return length_; }
  // The file's description under NAME and its slices' checksums.
  std::pair<FileDescription, FileSliceChecksums> finish(std::string_view name);

 private:
  void end_slice();

  std::uint64_t slice_size_;
  std::uint64_t length_ = 0;
  std::uint64_t in_slice_ = 0;
  Md5 whole_;
  Md5 first_16k_;
  Md5 slice_md5_;  // from the second slice on
  std::optional<SliceCrcs> crcs_;
  std::vector<SliceChecksum> slices_;
};

// Builds recovery slices (one per exponent) from input slices fed one after
// another. Memory: the recovery slices and a fixed 64 KiB. Encoders of
// disjoint EXPONENTS may run on threads of their own, fed the same input.
class RecoveryEncoder {
 public:
  // START: what the recovery slices hold before the first input slice (one
  // per exponent, each slice-size bytes); without it they start as zeros.
  RecoveryEncoder(std::uint64_t slice_size, std::vector<std::uint32_t> exponents,
                  std::vector<std::span<const std::byte>> start = {});

  // Starts the next input slice, whose constant is CONSTANT.
  void begin_slice(gf16::Word constant);
  // The slice's next bytes; no more than the slice size in all.
  void add(std::span<const std::byte> bytes);
  // Ends the slice; what was not fed counts as zeros.
  void end_slice();

  std::uint64_t slice_size() const { return slice_size_; }
  const std::vector<std::uint32_t>& exponents() const { return exponents_; }
  // A recovery slice, once an input slice has ended (or it was given a start).
  std::span<const std::byte> recovery_slice(std::size_t index) const;
  // How many bytes from its start the current input slice has reached in the
  // recovery slices: after the last input slice, the part that is final.
  std::uint64_t multiplied() const { return stage_start_; }

 private:
  void flush();
  // Adds WORDS times each factor at the stage's place in the recovery slices.
  void multiply(std::span<const std::byte> words);

  std::uint64_t slice_size_;
  std::vector<std::uint32_t> exponents_;
  std::vector<std::unique_ptr<std::byte[]>> slices_;
  bool written_ = false;  // the slices hold data (until then, whatever the allocator gave)
  std::vector<gf16::Word> factors_;  // of the current input slice, one per exponent
  std::vector<std::byte> stage_;
  std::size_t staged_ = 0;
  std::uint64_t stage_start_ = 0;  // where the staged bytes lie in the slice
};

// Rebuilds missing input slices from as many recovery slices: feed it every
// input slice that is there (as to an encoder), then solve.
class RecoverySolver {
 public:
  // RECOVERY: the recovery slices used (exponent, data), one per missing
  // slice; MISSING: the constants of the missing input slices. Throws
  // std::invalid_argument when those recovery slices cannot solve for them.
  RecoverySolver(std::uint64_t slice_size,
                 std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> recovery,
                 std::vector<gf16::Word> missing);

  void begin_slice(gf16::Word constant) { encoder_.begin_slice(constant); }
  void add(std::span<const std::byte> bytes) { encoder_.add(bytes); }
  void end_slice() { encoder_.end_slice(); }

  // The missing slices, in the order of MISSING (each slice-size bytes).
  std::vector<std::vector<std::byte>> solve();

 private:
  RecoveryEncoder encoder_;
  std::vector<gf16::Word> inverse_;  // missing x recovery, row by row
  std::size_t count_;
};

}  // namespace formats::par2
