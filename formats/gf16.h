#pragma once
// Arithmetic in GF(2^16) as recovery files use it: the field built on the
// polynomial x^16 + x^12 + x^3 + x + 1 (0x1100B), with 2 as its generator.
// A region is a run of 16-bit little-endian words.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace formats::gf16 {

using Word = std::uint16_t;

inline constexpr std::uint32_t kPolynomial = 0x1100B;
inline constexpr std::uint32_t kOrder = 65535;  // of the multiplicative group

Word multiply(Word a, Word b);
// A / B; B is not 0.
Word divide(Word a, Word b);
// 2^N (N taken modulo the group's order).
Word exp2(std::uint64_t n);
// A^N; 0^0 is 1.
Word power(Word a, std::uint64_t n);

// DEST[i] ^= FACTOR * SOURCE[i] for every word; both hold the same even
// count of bytes. Uses the processor's vector instructions where it has them.
void multiply_add(std::span<std::byte> dest, std::span<const std::byte> source, Word factor);
// DEST[i] = FACTOR * SOURCE[i]: as multiply_add onto zeros, without
// reading DEST (so it needs no zeroing first).
void multiply_into(std::span<std::byte> dest, std::span<const std::byte> source, Word factor);
// multiply_add without vector instructions (for the tests and machines without them).
void multiply_add_portable(std::span<std::byte> dest, std::span<const std::byte> source,
                           Word factor);
// Which kernel multiply_add uses on this processor: "gfni" (AVX-512 with
// the Galois field instructions), "avx2", "ssse3" or "portable".
std::string_view kernel_name();
// Every kernel this processor runs, kernel_name() first and "portable" last.
std::vector<std::string_view> kernel_names();
// multiply_add (with ADD) or multiply_into through KERNEL, one of
// kernel_names(), so that each can be checked on a processor that has it.
void multiply_with(std::string_view kernel, std::span<std::byte> dest,
                   std::span<const std::byte> source, Word factor, bool add);

}  // namespace formats::gf16
