// The digests' library is loaded on first use, not at start-up: most runs
// hash nothing, and loading it (thousands of symbols bound at once) was
// half of parvix-cli's start-up. These definitions stand in for the few
// functions the program calls; each finds the library's own on first call.
// The library missing acts as a digest that cannot be made: a null context,
// a failed start.

#include "formats/lazy_library.h"

#include <openssl/evp.h>

namespace {

formats::LazyLibrary& crypto() {
  static formats::LazyLibrary library(PARVIX_CRYPTO_SONAME);
  return library;
}

template <typename Function>
Function* real(const char* name) {
  return crypto().function<Function>(name);
}

}  // namespace

extern "C" {

EVP_MD_CTX* EVP_MD_CTX_new(void) {
  static auto* const call = real<EVP_MD_CTX*()>("EVP_MD_CTX_new");
  return call ? call() : nullptr;
}

void EVP_MD_CTX_free(EVP_MD_CTX* context) {
  static auto* const call = real<void(EVP_MD_CTX*)>("EVP_MD_CTX_free");
  if (call) call(context);
}

const EVP_MD* EVP_sha256(void) {
  static auto* const call = real<const EVP_MD*()>("EVP_sha256");
  return call ? call() : nullptr;
}

const EVP_MD* EVP_md5(void) {
  static auto* const call = real<const EVP_MD*()>("EVP_md5");
  return call ? call() : nullptr;
}

int EVP_DigestInit_ex(EVP_MD_CTX* context, const EVP_MD* type, ENGINE* engine) {
  static auto* const call = real<int(EVP_MD_CTX*, const EVP_MD*, ENGINE*)>("EVP_DigestInit_ex");
  return call && context && type ? call(context, type, engine) : 0;
}

int EVP_DigestUpdate(EVP_MD_CTX* context, const void* data, size_t count) {
  static auto* const call = real<int(EVP_MD_CTX*, const void*, size_t)>("EVP_DigestUpdate");
  return call && context ? call(context, data, count) : 0;
}

int EVP_DigestFinal_ex(EVP_MD_CTX* context, unsigned char* digest, unsigned int* length) {
  static auto* const call =
      real<int(EVP_MD_CTX*, unsigned char*, unsigned int*)>("EVP_DigestFinal_ex");
  return call && context ? call(context, digest, length) : 0;
}

int EVP_MD_CTX_copy_ex(EVP_MD_CTX* out, const EVP_MD_CTX* in) {
  static auto* const call = real<int(EVP_MD_CTX*, const EVP_MD_CTX*)>("EVP_MD_CTX_copy_ex");
  return call && out && in ? call(out, in) : 0;
}

}  // extern "C"
