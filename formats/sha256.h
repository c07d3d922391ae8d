#pragma once
// SHA-256 through OpenSSL's EVP interface, which uses the processor's SHA
// instructions where there are any (several times a plain C loop).

#include <array>
#include <cstddef>
#include <span>
#include <string>

struct evp_md_ctx_st;

namespace formats {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(std::span<const std::byte> bytes);
  // The digest of every byte added since the start or the last finish; the
  // hash then starts afresh.
  Sha256Digest finish();

 private:
  evp_md_ctx_st* context_;
};

// Lowercase hexadecimal, as sha256sum writes it.
std::string hex_text(const Sha256Digest& digest);

}  // namespace formats
