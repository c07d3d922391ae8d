/*
 * Wraps OpenSSL's MD5 context and zlib's CRC-32 for bytes that may come in pieces. An Md5 owns one
 * context, started on construction and again by finish(), so one object can hash message after
 * message; a moved-from Md5 has none and can only be assigned to or destroyed. The CRC functions
 * hold no state: the caller passes the earlier result back in.
 */
#include "formats/checksums.h"

#include <algorithm>
#include <climits>
#include <new>
#include <openssl/evp.h>
#include <zlib.h>

namespace formats {

struct Md5::State {
  EVP_MD_CTX* context = nullptr;
  State() : context(EVP_MD_CTX_new()) {
    if (!context || EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1) throw std::bad_alloc();
  }
  ~State() { EVP_MD_CTX_free(context); }
  // Two copies of the pointer would free the context twice; Md5::copy() duplicates what the
  // context holds instead.
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

Md5::Md5() : state_(std::make_unique<State>()) {}
Md5::~Md5() = default;
Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;

void Md5::add(std::span<const std::byte> bytes) {
  if (!bytes.empty()) EVP_DigestUpdate(state_->context, bytes.data(), bytes.size());
}

Md5Digest Md5::finish() {
  Md5Digest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context, digest.data(), &length);
  EVP_DigestInit_ex(state_->context, EVP_md5(), nullptr);
  return digest;
}

Md5 Md5::copy() const {
  Md5 other;
  if (EVP_MD_CTX_copy_ex(other.state_->context, state_->context) != 1) throw std::bad_alloc();
  return other;
}

Md5Digest md5_of(std::span<const std::byte> bytes) {
  Md5 md5;
  md5.add(bytes);
  return md5.finish();
}

std::uint32_t crc32_of(std::span<const std::byte> bytes, std::uint32_t previous) {
  uLong crc = previous;
  while (!bytes.empty()) {
    // zlib takes the length as a uInt, so a longer span goes in parts, the CRC carried from one to
    // the next.
    const std::size_t part = std::min<std::size_t>(bytes.size(), UINT_MAX);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(part));
    bytes = bytes.subspan(part);
  }
  return static_cast<std::uint32_t>(crc);
}

std::uint32_t crc32_of_zeros(std::uint64_t count, std::uint32_t previous) {
  // CRC(A B) follows from CRC(A), CRC(B) and B's length, so the CRC of
  // COUNT zeros is built from runs of 1, 2, 4, ... zeros.
  const Bytef zero = 0;
  uLong zeros = 0;
  uLong run = crc32(0, &zero, 1);
  z_off_t run_length = 1;
  // Each set bit of COUNT joins its run in: 5 is binary 101, so the runs of 1 and 4 zeros are
  // combined.
  for (std::uint64_t left = count; left > 0; left >>= 1) {
    if (left & 1) zeros = crc32_combine(zeros, run, run_length);
    if (left > 1) run = crc32_combine(run, run, run_length);
    run_length *= 2;
  }
  return static_cast<std::uint32_t>(crc32_combine(previous, zeros, static_cast<z_off_t>(count)));
}

}  // namespace formats
