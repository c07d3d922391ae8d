/*
 * Multiplies, divides and raises 16-bit words in a binary field, where adding is XOR, one word at
 * a time or over whole spans. The single-word functions work on logarithms, through tables built
 * on first use and only read afterwards. The span functions that choose a kernel go through
 * multiply_words, which gives the bulk to that kernel and the rest to portable_words;
 * multiply_add_portable goes straight to the latter. Each vector kernel derives its own small
 * tables or matrices from multiply() for the one factor of the call. Words lie low byte first in
 * memory, whatever the processor.
 */
#include "formats/gf16.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PARVIX_GF16_X86 1
#endif

namespace formats::gf16 {

namespace {

// exp[n] is 2 to the power n and log is its inverse. Zero is no power of 2, so log[0] means
// nothing and a zero operand has to be dealt with before the lookup.
struct Tables {
  std::array<Word, kOrder + 1> log{};
  std::array<Word, 2 * kOrder> exp{};  // doubled, so log a + log b needs no reduction

  Tables() {
    std::uint32_t value = 1;
    for (std::uint32_t n = 0; n < kOrder; ++n) {
      exp[n] = static_cast<Word>(value);
      exp[n + kOrder] = static_cast<Word>(value);
      log[value] = static_cast<Word>(n);
      value <<= 1;
      // Doubling 0x8000 gives 0x10000, one bit too many for a word; the XOR with the polynomial
      // reduces it to a field element again.
      if (value & 0x10000) value ^= kPolynomial;
    }
  }
};

const Tables& tables() {
  // A static local is built once, even when several threads make the first call together.
  static const Tables instance;
  return instance;
}

// The products FACTOR * (v << 4k) for each nibble place k and value v, split
// into their low and high bytes: the split tables the vector kernels look up.
struct SplitTables {
  // The kernels read the rows with aligned loads. Each row is 16 bytes, so in an array aligned to
  // 32 every row starts on the 16-byte boundary those loads require.
  alignas(32) std::array<std::array<std::uint8_t, 16>, 4> low{};
  alignas(32) std::array<std::array<std::uint8_t, 16>, 4> high{};

  explicit SplitTables(Word factor) {
    for (unsigned place = 0; place < 4; ++place) {
      for (unsigned v = 0; v < 16; ++v) {
        // With FACTOR 1, place 1 and v 3 the product is 0x0030, so low[1][3] becomes 0x30 and
        // high[1][3] becomes 0.
        const Word product = multiply(factor, static_cast<Word>(v << (4 * place)));
        low[place][v] = static_cast<std::uint8_t>(product & 0xFF);
        high[place][v] = static_cast<std::uint8_t>(product >> 8);
      }
    }
  }
};

// Stores PRODUCT's two bytes at DEST, added to what is there with ADD.
inline void put_word(std::byte* dest, Word product, bool add) {
  const auto low = static_cast<std::byte>(product & 0xFF);
  const auto high = static_cast<std::byte>(product >> 8);
  dest[0] = add ? dest[0] ^ low : low;
  dest[1] = add ? dest[1] ^ high : high;
}

// With ADD, DEST ^= FACTOR * SOURCE; without, DEST = FACTOR * SOURCE.
void portable_words(std::byte* dest, const std::byte* source, std::size_t bytes, Word factor,
                    bool add) {
  // Filling the tables below takes 512 multiplications, as many as 1024 bytes have words, so a
  // shorter run is multiplied directly.
  if (bytes < 1024) {  // too few words to pay for the tables
    // The bound i + 1 leaves a lone last byte neither read nor written.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
      const auto word = static_cast<Word>(static_cast<unsigned>(source[i]) |
                                          (static_cast<unsigned>(source[i + 1]) << 8));
      put_word(dest + i, multiply(factor, word), add);
    }
    return;
  }
  // Two tables of 256: the product of the low byte and of the high byte.
  std::array<Word, 256> by_low{};
  std::array<Word, 256> by_high{};
  for (unsigned v = 0; v < 256; ++v) {
    by_low[v] = multiply(factor, static_cast<Word>(v));
    by_high[v] = multiply(factor, static_cast<Word>(v << 8));
  }
  for (std::size_t i = 0; i + 1 < bytes; i += 2) {
    const auto lo = static_cast<std::uint8_t>(source[i]);
    const auto hi = static_cast<std::uint8_t>(source[i + 1]);
    // Multiplication distributes over XOR: 0xABCD is 0xAB00 ^ 0x00CD, so its product is
    // by_high[0xAB] ^ by_low[0xCD].
    put_word(dest + i, static_cast<Word>(by_low[lo] ^ by_high[hi]), add);
  }
}

#ifdef PARVIX_GF16_X86

// 16 words (32 bytes) per step: the low and high bytes are gathered apart,
// each nibble looks up its share of the product's two bytes, and the halves
// are woven back into words.
__attribute__((target("avx2"))) std::size_t avx2_words(std::byte* dest, const std::byte* source,
                                                       std::size_t bytes, Word factor, bool add) {
  // The byte shuffle looks up only within its own 128-bit lane, so each 16-entry row is loaded
  // into both lanes.
  const SplitTables t(factor);
#define table(row) \
  _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>((row).data())))
  const __m256i l0 = table(t.low[0]), l1 = table(t.low[1]), l2 = table(t.low[2]),
                l3 = table(t.low[3]);
  const __m256i h0 = table(t.high[0]), h1 = table(t.high[1]), h2 = table(t.high[2]),
                h3 = table(t.high[3]);
#undef table
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // Within each 128-bit lane: the 8 low bytes first, then the 8 high bytes.
  const __m256i apart = _mm256_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15, 0, 2,
                                         4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  std::size_t done = 0;
  // Each turn takes two vectors, 64 bytes in all. Up to 63 bytes stay undone, and the returned
  // count tells the caller where to go on.
  for (; done + 64 <= bytes; done += 64) {
    const __m256i a = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + done)), apart);
    const __m256i b = _mm256_shuffle_epi8(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + done + 32)), apart);
    // Within each lane LOWS now has eight low bytes from A, then eight from B, and HIGHS the high
    // bytes in the same order. The words are out of order across the lanes, which the unpacking at
    // the end undoes.
    const __m256i lows = _mm256_unpacklo_epi64(a, b);
    const __m256i highs = _mm256_unpackhi_epi64(a, b);
    const __m256i n0 = _mm256_and_si256(lows, nibble);
    // There is no shift by bytes, so the 64-bit shift pulls bits of the neighbouring byte into the
    // upper nibble; the mask clears them and leaves an index from 0 to 15.
    const __m256i n1 = _mm256_and_si256(_mm256_srli_epi64(lows, 4), nibble);
    const __m256i n2 = _mm256_and_si256(highs, nibble);
    const __m256i n3 = _mm256_and_si256(_mm256_srli_epi64(highs, 4), nibble);
    // The word 0x1234 has the nibbles 4, 3, 2 and 1 from the lowest up, so its product's low byte
    // is low[0][4] ^ low[1][3] ^ low[2][2] ^ low[3][1]; the high byte comes from the same indices
    // in the high tables.
    const __m256i product_low = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_shuffle_epi8(l0, n0), _mm256_shuffle_epi8(l1, n1)),
        _mm256_xor_si256(_mm256_shuffle_epi8(l2, n2), _mm256_shuffle_epi8(l3, n3)));
    const __m256i product_high = _mm256_xor_si256(
        _mm256_xor_si256(_mm256_shuffle_epi8(h0, n0), _mm256_shuffle_epi8(h1, n1)),
        _mm256_xor_si256(_mm256_shuffle_epi8(h2, n2), _mm256_shuffle_epi8(h3, n3)));
    auto* out = reinterpret_cast<__m256i*>(dest + done);
    // Pairing each low byte with its high byte, lane by lane, takes the half of each lane that
    // came from A into FIRST and the half from B into SECOND, so both are in source order again.
    __m256i first = _mm256_unpacklo_epi8(product_low, product_high);
    __m256i second = _mm256_unpackhi_epi8(product_low, product_high);
    if (add) {
      first = _mm256_xor_si256(_mm256_loadu_si256(out), first);
      second = _mm256_xor_si256(_mm256_loadu_si256(out + 1), second);
    }
    _mm256_storeu_si256(out, first);
    _mm256_storeu_si256(out + 1, second);
  }
  return done;
}

// The same steps as avx2_words on 16-byte vectors, 32 bytes a turn. With a single lane the rows
// need no duplicating, and up to 31 bytes are left to the caller.
__attribute__((target("ssse3"))) std::size_t ssse3_words(std::byte* dest, const std::byte* source,
                                                         std::size_t bytes, Word factor, bool add) {
  const SplitTables t(factor);
#define table(row) _mm_load_si128(reinterpret_cast<const __m128i*>((row).data()))
  const __m128i l0 = table(t.low[0]), l1 = table(t.low[1]), l2 = table(t.low[2]),
                l3 = table(t.low[3]);
  const __m128i h0 = table(t.high[0]), h1 = table(t.high[1]), h2 = table(t.high[2]),
                h3 = table(t.high[3]);
#undef table
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i apart = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  std::size_t done = 0;
  for (; done + 32 <= bytes; done += 32) {
    const __m128i a =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + done)), apart);
    const __m128i b = _mm_shuffle_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + done + 16)), apart);
    const __m128i lows = _mm_unpacklo_epi64(a, b);
    const __m128i highs = _mm_unpackhi_epi64(a, b);
    const __m128i n0 = _mm_and_si128(lows, nibble);
    const __m128i n1 = _mm_and_si128(_mm_srli_epi64(lows, 4), nibble);
    const __m128i n2 = _mm_and_si128(highs, nibble);
    const __m128i n3 = _mm_and_si128(_mm_srli_epi64(highs, 4), nibble);
    const __m128i product_low =
        _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(l0, n0), _mm_shuffle_epi8(l1, n1)),
                      _mm_xor_si128(_mm_shuffle_epi8(l2, n2), _mm_shuffle_epi8(l3, n3)));
    const __m128i product_high =
        _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(h0, n0), _mm_shuffle_epi8(h1, n1)),
                      _mm_xor_si128(_mm_shuffle_epi8(h2, n2), _mm_shuffle_epi8(h3, n3)));
    auto* out = reinterpret_cast<__m128i*>(dest + done);
    __m128i first = _mm_unpacklo_epi8(product_low, product_high);
    __m128i second = _mm_unpackhi_epi8(product_low, product_high);
    if (add) {
      first = _mm_xor_si128(_mm_loadu_si128(out), first);
      second = _mm_xor_si128(_mm_loadu_si128(out + 1), second);
    }
    _mm_storeu_si128(out, first);
    _mm_storeu_si128(out + 1, second);
  }
  return done;
}

// Multiplying by FACTOR is linear over the bits: the 8x8 bit matrix taking
// the word's byte IN (0 low, 1 high) to the product's byte OUT, laid out as
// the affine instruction reads it (output bit i's row in byte 7 - i).
std::uint64_t bit_matrix(Word factor, unsigned in, unsigned out) {
  std::uint64_t matrix = 0;
  for (unsigned j = 0; j < 8; ++j) {
    // A word with one bit set shows where that bit goes, which fills column j. With FACTOR 1 the
    // matrix from low byte to low byte is the identity, 0x0102040810204080, and the one from low
    // to high is 0.
    const Word product = multiply(factor, static_cast<Word>(1u << (j + 8 * in)));
    const unsigned byte = (product >> (8 * out)) & 0xFFu;
    for (unsigned i = 0; i < 8; ++i)
      if ((byte >> i) & 1u) matrix |= std::uint64_t{1} << (8 * (7 - i) + j);
  }
  return matrix;
}

// 32 words (64 bytes) per step: within each 128-bit lane the low bytes are
// gathered into one half and the high bytes into the other, so that one
// affine step maps each half to its own share of the product, and a second
// one, on the halves swapped, adds the other byte's share.
__attribute__((target("avx512f,avx512bw,gfni"))) std::size_t gfni_words(std::byte* dest,
                                                                        const std::byte* source,
                                                                        std::size_t bytes,
                                                                        Word factor, bool add) {
  const auto matrix = [factor](unsigned in, unsigned out) {
    return static_cast<long long>(bit_matrix(factor, in, out));
  };
  // The first letter tells the product's byte and the second the source's: lh gives the high
  // byte's share of the product's low byte.
  const long long ll = matrix(0, 0), hh = matrix(1, 1), lh = matrix(1, 0), hl = matrix(0, 1);
  // The arguments run from the highest quadword down, so in each lane ll meets the low bytes in
  // HALVES and hh the high bytes. In SWAPPED the halves are exchanged, so lh meets the high bytes
  // and hl the low ones.
  const __m512i same = _mm512_set_epi64(hh, ll, hh, ll, hh, ll, hh, ll);
  const __m512i cross = _mm512_set_epi64(hl, lh, hl, lh, hl, lh, hl, lh);
  // Byte orders within each lane, as its two quadwords (the high one first).
  const __m512i low_first = _mm512_set_epi64(
      0x0F0D0B0907050301, 0x0E0C0A0806040200, 0x0F0D0B0907050301, 0x0E0C0A0806040200,
      0x0F0D0B0907050301, 0x0E0C0A0806040200, 0x0F0D0B0907050301, 0x0E0C0A0806040200);
  // Rotating each lane by 8 bytes exchanges its two quadwords, which turns the order into high
  // bytes first.
  const __m512i high_first = _mm512_alignr_epi8(low_first, low_first, 8);
  const __m512i together = _mm512_set_epi64(
      0x0F070E060D050C04, 0x0B030A0209010800, 0x0F070E060D050C04, 0x0B030A0209010800,
      0x0F070E060D050C04, 0x0B030A0209010800, 0x0F070E060D050C04, 0x0B030A0209010800);
  std::size_t done = 0;
  for (; done + 64 <= bytes; done += 64) {
    const __m512i words = _mm512_loadu_si512(source + done);
    const __m512i halves = _mm512_shuffle_epi8(words, low_first);
    const __m512i swapped = _mm512_shuffle_epi8(words, high_first);
    // Both affine results have the product's low bytes in a lane's lower half and the high bytes
    // in its upper half, so they can be XORed directly. TOGETHER then picks bytes 0, 8, 1, 9 and
    // so on to rebuild the words.
    __m512i product =
        _mm512_shuffle_epi8(_mm512_xor_si512(_mm512_gf2p8affine_epi64_epi8(halves, same, 0),
                                             _mm512_gf2p8affine_epi64_epi8(swapped, cross, 0)),
                            together);
    if (add) product = _mm512_xor_si512(product, _mm512_loadu_si512(dest + done));
    _mm512_storeu_si512(dest + done, product);
  }
  return done;
}

enum class Kernel { kPortable, kSsse3, kAvx2, kGfni };

// The kernels this processor runs, the fastest first.
const std::vector<Kernel>& kernels() {
  static const std::vector<Kernel> usable = [] {
    // The feature checks rely on this having run, which is not certain when a static initialiser
    // elsewhere makes the first call.
    __builtin_cpu_init();
    std::vector<Kernel> found;
    // gfni_words is compiled for all three features, so running it with one of them absent would
    // be an illegal instruction.
    if (__builtin_cpu_supports("gfni") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512f"))
      found.push_back(Kernel::kGfni);
    if (__builtin_cpu_supports("avx2")) found.push_back(Kernel::kAvx2);
    if (__builtin_cpu_supports("ssse3")) found.push_back(Kernel::kSsse3);
    // Added on every processor, so the list is never empty and front() is valid.
    found.push_back(Kernel::kPortable);
    return found;
  }();
  return usable;
}

#else

enum class Kernel { kPortable };
const std::vector<Kernel>& kernels() {
  static const std::vector<Kernel> usable{Kernel::kPortable};
  return usable;
}

#endif

}  // namespace

Word multiply(Word a, Word b) {
  if (a == 0 || b == 0) return 0;
  const Tables& t = tables();
  // The sum of two logarithms is at most 2 * kOrder - 2, which the doubled table covers.
  return t.exp[std::size_t{t.log[a]} + t.log[b]];
}

// B must not be zero, as it has no logarithm.
Word divide(Word a, Word b) {
  if (a == 0) return 0;
  const Tables& t = tables();
  // Adding kOrder before subtracting keeps the index from 1 to 2 * kOrder - 1: it never goes below
  // zero and stays inside the doubled table.
  return t.exp[std::size_t{t.log[a]} + kOrder - t.log[b]];
}

Word exp2(std::uint64_t n) {
  // The powers of 2 repeat after kOrder steps, so any N can be reduced first.
  return tables().exp[n % kOrder];
}

Word power(Word a, std::uint64_t n) {
  // Tested before A, so zero to the power 0 is 1.
  if (n == 0) return 1;
  if (a == 0) return 0;
  const Tables& t = tables();
  // N is reduced before multiplying so that the product cannot overflow. For A = 2 and N = 3 the
  // logarithm 1 becomes 3, and exp[3] is 8.
  return t.exp[(std::uint64_t{t.log[a]} * (n % kOrder)) % kOrder];
}

void multiply_add_portable(std::span<std::byte> dest, std::span<const std::byte> source,
                           Word factor) {
  // Adding zero times the source changes nothing.
  if (factor == 0) return;
  portable_words(dest.data(), source.data(), std::min(dest.size(), source.size()), factor, true);
}

namespace {

std::string_view name_of(Kernel kernel) {
  switch (kernel) {
#ifdef PARVIX_GF16_X86
    case Kernel::kGfni:
      return "gfni";
    case Kernel::kAvx2:
      return "avx2";
    case Kernel::kSsse3:
      return "ssse3";
#endif
    case Kernel::kPortable:
      break;
  }
  return "portable";
}

// The common path of the span functions that use a kernel. Only the length both spans share is
// processed, and the result does not depend on the kernel.
void multiply_words(Kernel kernel, std::span<std::byte> dest, std::span<const std::byte> source,
                    Word factor, bool add) {
  const std::size_t bytes = std::min(dest.size(), source.size());
  if (factor == 0) {
    if (!add && bytes > 0) std::memset(dest.data(), 0, bytes);  // an empty span may hold null
    return;
  }
  std::size_t done = 0;
#ifdef PARVIX_GF16_X86
  switch (kernel) {
    case Kernel::kGfni:
      done = gfni_words(dest.data(), source.data(), bytes, factor, add);
      break;
    case Kernel::kAvx2:
      done = avx2_words(dest.data(), source.data(), bytes, factor, add);
      break;
    case Kernel::kSsse3:
      done = ssse3_words(dest.data(), source.data(), bytes, factor, add);
      break;
    case Kernel::kPortable:
      break;
  }
#endif
  // The vector kernels stop at their last full step: of 100 bytes avx2_words does 64 and
  // portable_words the other 36. For the portable kernel DONE is still 0, so everything is done
  // here.
  if (done < bytes)
    portable_words(dest.data() + done, source.data() + done, bytes - done, factor, add);
}

}  // namespace

// Accumulates, so DEST must hold the sum so far, or zeros, before the first call.
void multiply_add(std::span<std::byte> dest, std::span<const std::byte> source, Word factor) {
  multiply_words(kernels().front(), dest, source, factor, true);
}

// Overwrites DEST without reading it, so a first term needs no clearing beforehand.
void multiply_into(std::span<std::byte> dest, std::span<const std::byte> source, Word factor) {
  multiply_words(kernels().front(), dest, source, factor, false);
}

std::string_view kernel_name() {
  return name_of(kernels().front());
}

std::vector<std::string_view> kernel_names() {
  std::vector<std::string_view> names;
  for (const Kernel kernel : kernels()) names.push_back(name_of(kernel));
  return names;
}

// KERNEL must be one of the names kernel_names() returns on this processor; a kernel that is
// compiled in but cannot run here throws like an unknown name, before DEST is touched.
void multiply_with(std::string_view kernel, std::span<std::byte> dest,
                   std::span<const std::byte> source, Word factor, bool add) {
  for (const Kernel usable : kernels()) {
    if (name_of(usable) == kernel) return multiply_words(usable, dest, source, factor, add);
  }
  throw std::invalid_argument("no such kernel on this processor");
}

}  // namespace formats::gf16
