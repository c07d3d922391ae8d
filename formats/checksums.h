#pragma once
// The two checksums recovery files carry: MD5 (through OpenSSL) and CRC-32
// (through zlib), over bytes in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace formats {

using Md5Digest = std::array<std::uint8_t, 16>;

class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(Md5&&) noexcept;
  Md5& operator=(Md5&&) noexcept;
  void add(std::span<const std::byte> bytes);
  // The digest of every byte added; the next add starts afresh.
  Md5Digest finish();
  // Another hash holding the bytes added so far, to go on from there apart.
  Md5 copy() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Md5Digest md5_of(std::span<const std::byte> bytes);

// CRC-32 as zip and PNG use it; PREVIOUS continues an earlier run.
std::uint32_t crc32_of(std::span<const std::byte> bytes, std::uint32_t previous = 0);
// crc32_of COUNT zero bytes, without going through them.
std::uint32_t crc32_of_zeros(std::uint64_t count, std::uint32_t previous = 0);

}  // namespace formats
