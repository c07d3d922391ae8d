/*
 * Checks the PAR2 recovery arithmetic from end to end. Input slices, each with its own constant,
 * go through an encoder whose output is compared with sums made word by word; a solver then takes
 * that output and the surviving slices and must give back the lost ones. The per-file checksums
 * are compared with one-shot MD5 and CRC-32 calls over slices padded by hand. Encoder and solver
 * take each slice as begin, add, end, while the checksummers take a whole file and are closed by
 * finish.
 */
#include "formats/par2_recovery.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

namespace formats::par2 {
namespace {

using gf16::Word;

TEST(Par2Recovery, InputSliceConstantsSkipMultiplesOf3_5_17_257) {
  // These are powers of two in the field with exponents 1, 2, 4, 7, 8 and 11; 3, 5, 6, 9 and 10
  // are passed over as multiples of 3 or 5.
  EXPECT_EQ(input_slice_constants(6), (std::vector<Word>{2, 4, 16, 128, 256, 2048}));
  // A set drops duplicates, so an unchanged size means that no two input slices share a constant,
  // even at the largest count.
  const auto all = input_slice_constants(kMaxInputSlices);
  EXPECT_EQ(std::set<Word>(all.begin(), all.end()).size(), kMaxInputSlices);
}

// The same seed gives the same bytes on every run, so a failure can be repeated.
std::vector<std::byte> random_bytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::byte> bytes(count);
  for (auto& b : bytes) b = static_cast<std::byte>(random());
  return bytes;
}

// Words are little-endian, and bytes past the end read as zero, which pads a short slice without
// copying it. With 33333 bytes, word 16666 has a real low byte and a zero high byte.
Word word_at(const std::vector<std::byte>& bytes, std::size_t word) {
  const std::size_t at = 2 * word;
  const unsigned low = at < bytes.size() ? static_cast<unsigned>(bytes[at]) : 0;
  const unsigned high = at + 1 < bytes.size() ? static_cast<unsigned>(bytes[at + 1]) : 0;
  return static_cast<Word>(low | (high << 8));
}

struct EncoderCase {
  const char* name;
  std::vector<std::size_t> lengths;  // of the input slices, at most the slice size
  bool whole;                        // each slice fed at once, else in uneven pieces
};

// Input slices against the sum worked out word by word. The slice size
// spans more than one 64 KiB stage; a short slice is padded with zeros, and
// what a short first slice leaves untouched must count as zeros too.
TEST(Par2Recovery, EncoderSumsEachSliceTimesItsConstantToTheExponent) {
  // 65536 + 34468 bytes, so the second stage is only partly filled.
  const std::uint64_t slice_size = 100004;
  const std::vector<EncoderCase> cases = {
      {"last short, in pieces", {100004, 100004, 33333}, false},
      {"last short, at once", {100004, 100004, 33333}, true},
      {"first short, in pieces", {33333, 100004, 65536}, false},
      {"first short, at once", {33333, 100004, 65536}, true},
      {"first empty", {0, 70001}, true},
  };
  const std::vector<std::uint32_t> exponents = {0, 1, 5};
  for (const EncoderCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::byte>> inputs;
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
      inputs.push_back(random_bytes(c.lengths[i], static_cast<unsigned>(i + 1)));
    // Constants belong to positions: slice i must be encoded and checked with constants[i].
    const auto constants = input_slice_constants(inputs.size());
    RecoveryEncoder encoder(slice_size, exponents);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      encoder.begin_slice(constants[i]);
      std::span<const std::byte> rest = inputs[i];
      // Uneven pieces run 1, 4, 13, 40 and so on, so some calls end in the middle of a 16-bit
      // word. A whole slice goes in one call, and an empty one gets no add at all, only begin and
      // end.
      for (std::size_t piece = c.whole ? rest.size() : 1; !rest.empty(); piece = piece * 3 + 1) {
        const std::size_t part = std::min(piece, rest.size());
        encoder.add(rest.first(part));
        rest = rest.subspan(part);
      }
      encoder.end_slice();
    }
    for (std::size_t r = 0; r < exponents.size(); ++r) {
      // The argument is a position in the exponent list, not the exponent: 2 asks for the slice of
      // exponent 5.
      const auto slice = encoder.recovery_slice(r);
      const std::vector<std::byte> got(slice.begin(), slice.end());
      ASSERT_EQ(got.size(), slice_size);
      // Checking each word would be slow, so the ends are sampled 997 words apart and the stretch
      // from word 16949 to 49001 is checked in full. That stretch holds the stage boundary, byte
      // 65536 or word 32768.
      for (std::size_t w = 0; w < slice_size / 2; w += w < 16000 || w > 49000 ? 997 : 1) {
        // Addition in this field is XOR, so the sum starts at zero. For exponent 0 each factor is
        // 1 and the result is the plain XOR of the inputs.
        Word expected = 0;
        for (std::size_t i = 0; i < inputs.size(); ++i)
          expected ^=
              gf16::multiply(gf16::power(constants[i], exponents[r]), word_at(inputs[i], w));
        ASSERT_EQ(word_at(got, w), expected) << "exponent " << exponents[r] << " word " << w;
      }
    }
    // One byte more than a slice can hold.
    EXPECT_THROW(encoder.add(random_bytes(100005, 4)), std::length_error);
  }
  // Before any input slice has ended there is nothing to read.
  RecoveryEncoder unfed(slice_size, exponents);
  EXPECT_THROW(unfed.recovery_slice(0), std::logic_error);
}

// Five input slices, two recovery slices: any one or two missing come back.
TEST(Par2Recovery, SolverRebuildsMissingSlices) {
  const std::uint64_t slice_size = 1000;
  std::vector<std::vector<std::byte>> inputs;
  for (unsigned i = 0; i < 5; ++i) inputs.push_back(random_bytes(slice_size, 10 + i));
  const auto constants = input_slice_constants(inputs.size());
  RecoveryEncoder encoder(slice_size, {0, 1});
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    encoder.begin_slice(constants[i]);
    encoder.add(inputs[i]);
    encoder.end_slice();
  }
  // Copies a recovery slice out of the encoder and pairs it with its exponent, the form in which
  // the solver takes it.
  const auto recovery = [&](std::size_t r) {
    const auto slice = encoder.recovery_slice(r);
    return std::pair{encoder.exponents()[r], std::vector<std::byte>(slice.begin(), slice.end())};
  };
  const std::vector<std::vector<std::size_t>> losses = {{0}, {2}, {4}, {0, 4}, {1, 2}};
  for (const auto& lost : losses) {
    std::vector<Word> missing;
    std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> used;
    for (std::size_t k = 0; k < lost.size(); ++k) {
      missing.push_back(constants[lost[k]]);
      // A single loss is repaired from exponent 1 alone, where the constants matter; exponent 0
      // would need no more than XOR. Two losses use both recovery slices, one for each unknown.
      used.push_back(recovery(lost.size() == 1 ? 1 : k));
    }
    RecoverySolver solver(slice_size, used, missing);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      // Lost slices are never fed; the solver knows them only by the constants in missing.
      if (std::find(lost.begin(), lost.end(), i) != lost.end()) continue;
      solver.begin_slice(constants[i]);
      solver.add(inputs[i]);
      solver.end_slice();
    }
    const auto rebuilt = solver.solve();
    ASSERT_EQ(rebuilt.size(), lost.size());
    // Results come back in the order of the missing constants, so rebuilt[k] belongs to lost[k].
    for (std::size_t k = 0; k < lost.size(); ++k)
      EXPECT_EQ(rebuilt[k], inputs[lost[k]]) << "lost " << lost[k];
  }
  // One recovery slice twice cannot rebuild two slices.
  EXPECT_THROW(RecoverySolver(slice_size, {recovery(0), recovery(0)}, {constants[0], constants[1]}),
               std::invalid_argument);
}

TEST(Par2Recovery, ChecksummerPadsTheLastSliceAndKeepsTheFirst16k) {
  const auto bytes = random_bytes(20000, 5);
  // 20000 bytes make two full slices of 8192 and a last one of 3616. The first add takes only 3
  // bytes, so the slice ends fall inside the second.
  FileChecksummer checksummer(8192);
  checksummer.add(std::span(bytes).first(3));
  checksummer.add(std::span(bytes).subspan(3));
  const auto [file, checksums] = checksummer.finish("x.001");
  EXPECT_EQ(file.length, 20000u);
  EXPECT_EQ(file.md5, md5_of(bytes));
  EXPECT_EQ(file.md5_16k, md5_of(std::span(bytes).first(16384)));
  // The name given to finish goes into the file ID along with the length and the MD5 of the first
  // 16384 bytes.
  EXPECT_EQ(file.file_id, file_id_of(file.md5_16k, 20000, "x.001"));
  ASSERT_EQ(checksums.slices.size(), 3u);
  EXPECT_EQ(checksums.slices[0].md5, md5_of(std::span(bytes).first(8192)));
  EXPECT_EQ(checksums.slices[0].crc32, crc32_of(std::span(bytes).first(8192)));
  EXPECT_EQ(checksums.slices[1].md5, md5_of(std::span(bytes).subspan(8192, 8192)));
  std::vector<std::byte> last(bytes.begin() + 16384, bytes.end());
  // Growing the vector appends 4576 zero bytes, the padding that the slice checksums cover.
  last.resize(8192);
  EXPECT_EQ(checksums.slices[2].md5, md5_of(last));
  EXPECT_EQ(checksums.slices[2].crc32, crc32_of(last));

  // A file of one slice: its slice's MD5 is the file's only when the file
  // fills the slice; otherwise the slice's covers the zeros after it.
  for (const std::size_t length : {std::size_t{8192}, std::size_t{5000}, std::size_t{1}}) {
    const auto part = std::span(bytes).first(length);
    FileChecksummer one(8192);
    // For length 1 this half is empty, so an add of no bytes must change nothing.
    one.add(part.first(length / 2));
    one.add(part.subspan(length / 2));
    const auto [whole, its_slices] = one.finish("x.003");
    std::vector<std::byte> padded(part.begin(), part.end());
    padded.resize(8192);
    EXPECT_EQ(whole.md5, md5_of(part)) << length;
    ASSERT_EQ(its_slices.slices.size(), 1u) << length;
    EXPECT_EQ(its_slices.slices[0].md5, md5_of(padded)) << length;
    EXPECT_EQ(its_slices.slices[0].crc32, crc32_of(padded)) << length;
  }

  FileChecksummer empty(8192);
  const auto [nothing, no_slices] = empty.finish("x.002");
  EXPECT_EQ(nothing.md5_16k, md5_of({}));
  EXPECT_TRUE(no_slices.slices.empty());
}

// The CRC-32s apart from the MD5s (each on a thread of its own): the same
// values the checksummer gives with both, file after file.
TEST(Par2Recovery, SliceCrcsApartMatchTheChecksummersOwn) {
  const auto bytes = random_bytes(20000, 6);
  // One object serves all three files, so finish has to leave it ready for the next; the
  // checksummers are made anew for each. The 16384-byte file ends exactly on a slice end and must
  // not gain an empty third slice.
  SliceCrcs crcs(8192);
  for (const std::size_t length : {std::size_t{20000}, std::size_t{16384}, std::size_t{1}}) {
    const auto file = std::span(bytes).first(length);
    FileChecksummer both(8192);
    FileChecksummer md5s_only(8192, false);
    // 3000 does not divide 8192, so pieces straddle slice ends: the third covers bytes 6000 to
    // 8999.
    for (std::size_t at = 0; at < length; at += 3000) {
      const auto part = file.subspan(at, std::min<std::size_t>(3000, length - at));
      both.add(part);
      md5s_only.add(part);
      crcs.add(part);
    }
    const auto expected = both.finish("x.001").second.slices;
    const auto without = md5s_only.finish("x.001").second.slices;
    const auto apart = crcs.finish();
    ASSERT_EQ(without.size(), expected.size()) << length;
    ASSERT_EQ(apart.size(), expected.size()) << length;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(without[i].md5, expected[i].md5) << length << " slice " << i;
      // With the CRCs turned off the field stays zero, to be filled from elsewhere.
      EXPECT_EQ(without[i].crc32, 0u) << length << " slice " << i;
      EXPECT_EQ(apart[i], expected[i].crc32) << length << " slice " << i;
    }
  }
}

}  // namespace
}  // namespace formats::par2
