// Feeds arbitrary checksum files to the reader: it must not crash or hang,
// and what it reads back from a file it wrote itself must match.

#include "formats/checksum_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const formats::ChecksumList list = formats::read_checksum_text(text);
  for (const char* name : {"x.001", "x.002", "../x.001", "x.bin"})
    (void)formats::check_digest(list, name, formats::Sha256Digest{});

  // The input's bytes as a name: written, then read back as listed.
  const std::string name(text.substr(0, 200));
  if (name.empty()) return 0;
  formats::Sha256Digest digest{};
  for (std::size_t i = 0; i < digest.size() && i < size; ++i) digest[i] = data[i];
  const std::string written = formats::checksum_file_text({{name, digest}});
  // A CR that ends a name reads as part of a CR LF line end, as in sha256sum;
  // a leading "./" names the same file as the name without it.
  std::string_view listed = name;
  while (listed.starts_with("./")) listed.remove_prefix(2);
  if (!listed.empty() && name.back() != '\r' &&
      formats::check_digest(formats::read_checksum_text(written), listed, digest) !=
          formats::ChecksumVerdict::kMatches)
    std::abort();
  return 0;
}
