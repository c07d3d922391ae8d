/*
 * Computes the checksums of input files, makes recovery slices from input slices, and rebuilds
 * missing slices from recovery slices. FileChecksummer cuts a file's bytes at slice borders and
 * feeds the file, 16 KiB and slice digests in one go. RecoveryEncoder takes each input slice as
 * begin_slice, add as often as needed, then end_slice, and adds its multiple to each recovery
 * slice. RecoverySolver starts an encoder from existing recovery slices, so that the present
 * slices cancel out, and then applies an inverse matrix to what remains.
 */
#include "formats/par2_recovery.h"

#include "formats/gf16_matrix.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace formats::par2 {

namespace {

constexpr std::size_t kStageSize = std::size_t{64} << 10;
constexpr std::uint64_t k16k = 16384;

void add_zeros(Md5& md5, std::uint64_t count) {
  static const std::array<std::byte, 4096> zeros{};
  while (count > 0) {
    const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(count, zeros.size()));
    md5.add(std::span(zeros).first(part));
    count -= part;
  }
}

}  // namespace

std::vector<gf16::Word> input_slice_constants(std::size_t count) {
  std::vector<gf16::Word> constants;
  constants.reserve(count);
  for (std::uint32_t n = 1; constants.size() < count; ++n) {
    // 65535 is 3 * 5 * 17 * 257, so the n kept (1, 2, 4, 7, 8, 11, ...) share no factor with the
    // group's order, and each 2^n is itself a generator. There are 32768 such n before the powers
    // repeat, the largest count that gives distinct constants.
    if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0) constants.push_back(gf16::exp2(n));
  }
  return constants;
}

void SliceCrcs::add(std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    // With a slice size of 10, 25 bytes are taken as 10, 10 and 5: two CRCs are stored, and the
    // third stays open in crc_ for the next call.
    const auto part = bytes.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), slice_size_ - in_slice_)));
    crc_ = crc32_of(part, crc_);
    in_slice_ += part.size();
    bytes = bytes.subspan(part.size());
    if (in_slice_ == slice_size_) {
      crcs_.push_back(crc_);
      crc_ = 0;
      in_slice_ = 0;
    }
  }
}

std::vector<std::uint32_t> SliceCrcs::finish() {
  // An unfinished slice is closed as if zeros filled it up; input that ended on a slice border, or
  // was empty, adds nothing.
  if (in_slice_ > 0) crcs_.push_back(crc32_of_zeros(slice_size_ - in_slice_, crc_));
  crc_ = 0;
  in_slice_ = 0;
  std::vector<std::uint32_t> crcs = std::move(crcs_);
  crcs_.clear();
  return crcs;
}

FileChecksummer::FileChecksummer(std::uint64_t slice_size, bool with_crc)
    : slice_size_(slice_size) {
  if (with_crc) crcs_.emplace(slice_size);
}

void FileChecksummer::add(std::span<const std::byte> bytes) {
  // Tested before length_ grows, as it needs the position where BYTES starts: at 16000, a piece of
  // 1000 gives only its first 384 bytes to this digest.
  if (length_ < k16k) {
    first_16k_.add(bytes.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), k16k - length_))));
  }
  length_ += bytes.size();
  if (crcs_) crcs_->add(bytes);
  while (!bytes.empty()) {
    const auto part = bytes.first(
        static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), slice_size_ - in_slice_)));
    whole_.add(part);
    // The first slice's bytes are the file's first bytes: its MD5 goes on
    // from the file's (end_slice), so those bytes are hashed once.
    if (!slices_.empty()) slice_md5_.add(part);
    in_slice_ += part.size();
    bytes = bytes.subspan(part.size());
    if (in_slice_ == slice_size_) end_slice();
  }
}

void FileChecksummer::end_slice() {
  // A slice's checksums cover it padded with zeros to the slice size.
  Md5 first_slice;
  // The padding goes into a copy, as it belongs to the slice's MD5 but not to the file's. whole_
  // holds just the first slice here because add ends a slice before it hashes the next part.
  Md5& md5 = slices_.empty() ? (first_slice = whole_.copy()) : slice_md5_;
  add_zeros(md5, slice_size_ - in_slice_);
  slices_.push_back(SliceChecksum{md5.finish(), 0});
  in_slice_ = 0;
}

std::pair<FileDescription, FileSliceChecksums> FileChecksummer::finish(std::string_view name) {
  // Must come before whole_ is finished, since a file shorter than one slice copies it here. It
  // also makes slices_ as long as the CRC list, which closes its last slice in the same way.
  if (in_slice_ > 0) end_slice();
  if (crcs_) {
    const std::vector<std::uint32_t> crcs = crcs_->finish();
    for (std::size_t i = 0; i < crcs.size(); ++i) slices_[i].crc32 = crcs[i];
  }
  FileDescription file;
  file.md5 = whole_.finish();
  file.md5_16k = first_16k_.finish();
  file.length = length_;
  file.name = std::string(name);
  file.file_id = file_id_of(file.md5_16k, file.length, file.name);
  return {file, FileSliceChecksums{file.file_id, std::move(slices_)}};
}

RecoveryEncoder::RecoveryEncoder(std::uint64_t slice_size, std::vector<std::uint32_t> exponents,
                                 std::vector<std::span<const std::byte>> start)
    : slice_size_(slice_size), exponents_(std::move(exponents)), stage_(kStageSize) {
  if (slice_size_ == 0 || slice_size_ % 4 != 0)
    throw std::invalid_argument("slice size must be a positive multiple of 4");
  if (!start.empty() && start.size() != exponents_.size())
    throw std::invalid_argument("one starting slice is needed per exponent");
  slices_.reserve(exponents_.size());
  // Not zeroed: the first input slice's products are written over them.
  for (std::size_t i = 0; i < exponents_.size(); ++i)
    slices_.push_back(std::make_unique_for_overwrite<std::byte[]>(slice_size_));
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (start[i].size() != slice_size_)
      throw std::invalid_argument("a recovery slice of the wrong size");
    std::memcpy(slices_[i].get(), start[i].data(), slice_size_);
  }
  // Once this is set, multiply adds to the recovery slices instead of overwriting them, so
  // starting contents are kept.
  written_ = !start.empty() || exponents_.empty();
}

void RecoveryEncoder::begin_slice(gf16::Word constant) {
  factors_.clear();
  for (const std::uint32_t exponent : exponents_)
    factors_.push_back(gf16::power(constant, exponent));
  staged_ = 0;
  stage_start_ = 0;
}

void RecoveryEncoder::add(std::span<const std::byte> bytes) {
  if (stage_start_ + staged_ + bytes.size() > slice_size_)
    throw std::length_error("more bytes than an input slice holds");
  while (!bytes.empty()) {
    // Only with an empty stage, or these bytes would overtake the staged ones. Of 100000 bytes,
    // 65536 are multiplied in place and 34464 staged.
    if (staged_ == 0 && bytes.size() >= stage_.size()) {
      // A whole stage's worth is taken from where it lies, not copied.
      multiply(bytes.first(stage_.size()));
      bytes = bytes.subspan(stage_.size());
      continue;
    }
    const std::size_t part = std::min(bytes.size(), stage_.size() - staged_);
    std::memcpy(stage_.data() + staged_, bytes.data(), part);
    staged_ += part;
    bytes = bytes.subspan(part);
    if (staged_ == stage_.size()) flush();
  }
}

void RecoveryEncoder::end_slice() {
  flush();
  // With a slice size of 100 and a first input slice of 40 bytes, bytes 40 to 99 were never
  // written and are cleared here. Later short slices need nothing, as zeros would add nothing.
  if (!written_) {
    // What the first input slice did not reach starts as zeros.
    for (auto& slice : slices_)
      std::memset(slice.get() + stage_start_, 0,
                  static_cast<std::size_t>(slice_size_ - stage_start_));
    written_ = true;
  }
  factors_.clear();
}

std::span<const std::byte> RecoveryEncoder::recovery_slice(std::size_t index) const {
  if (!written_) throw std::logic_error("no input slice has ended yet");
  return {slices_[index].get(), static_cast<std::size_t>(slice_size_)};
}

void RecoveryEncoder::flush() {
  if (staged_ == 0) return;
  // Only a slice's last stage can be odd, since a full one is even; an odd one is therefore not
  // full and has room for the zero.
  if (staged_ % 2 != 0) stage_[staged_++] = std::byte{0};  // a slice ends on a whole word
  const std::span<const std::byte> words(stage_.data(), staged_);
  staged_ = 0;
  multiply(words);
}

void RecoveryEncoder::multiply(std::span<const std::byte> words) {
  for (std::size_t r = 0; r < slices_.size(); ++r) {
    const std::span<std::byte> dest(slices_[r].get() + stage_start_, words.size());
    if (written_)
      gf16::multiply_add(dest, words, factors_[r]);
    else
      gf16::multiply_into(dest, words, factors_[r]);
  }
  stage_start_ += words.size();
}

RecoverySolver::RecoverySolver(
    std::uint64_t slice_size,
    std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> recovery,
    std::vector<gf16::Word> missing)
    // What the present slices add is taken away from the recovery slices
    // (adding is taking away in GF(2^16)), leaving the missing slices' share.
    : encoder_(
          slice_size,
          [&] {
            std::vector<std::uint32_t> exponents;
            for (const auto& [exponent, data] : recovery) exponents.push_back(exponent);
            return exponents;
          }(),
          [&] {
            // These spans point into RECOVERY, which lasts until the encoder's constructor has
            // copied them.
            std::vector<std::span<const std::byte>> start;
            for (const auto& [exponent, data] : recovery) start.emplace_back(data);
            return start;
          }()),
      count_(missing.size()) {
  if (recovery.size() != missing.size())
    throw std::invalid_argument("one recovery slice is needed per missing slice");
  std::vector<gf16::Word> matrix;
  // One row per recovery slice and one column per missing slice, each entry being the factor
  // begin_slice would compute for that pair.
  for (const auto& [exponent, data] : recovery)
    for (const gf16::Word constant : missing) matrix.push_back(gf16::power(constant, exponent));
  auto inverse = gf16::inverse_matrix(std::move(matrix), count_);
  if (!inverse) throw std::invalid_argument("these recovery slices cannot rebuild those slices");
  inverse_ = std::move(*inverse);
}

std::vector<std::vector<std::byte>> RecoverySolver::solve() {
  std::vector<std::vector<std::byte>> rebuilt;
  for (std::size_t k = 0; k < count_; ++k) {
    std::vector<std::byte> slice(static_cast<std::size_t>(encoder_.slice_size()));
    // Row k of the inverse gives the k-th missing slice, in the order MISSING had; with two
    // missing, k = 1 uses entries 2 and 3. The present slices must have gone through encoder_
    // before this.
    for (std::size_t r = 0; r < count_; ++r)
      gf16::multiply_add(slice, encoder_.recovery_slice(r), inverse_[k * count_ + r]);
    rebuilt.push_back(std::move(slice));
  }
  return rebuilt;
}

}  // namespace formats::par2
