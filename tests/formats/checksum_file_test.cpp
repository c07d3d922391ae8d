// The checksum file's text: written as sha256sum writes it, read back from
// anything.

#include "formats/checksum_file.h"

#include "formats/sha256.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

using formats::ChecksumVerdict;

// Checks the checksum list in both directions: digests and names become text, and text becomes a
// list in which one name and digest are looked up. This helper hashes a string in one go and
// supplies the digests for all the lookups. The hash is first held against known values, since the
// other tests build on it. The reader is then given damaged, foreign and random text, where a line
// it cannot use must simply not count.
formats::Sha256Digest digest_of(std::string_view bytes) {
  formats::Sha256 hash;
  hash.add(std::as_bytes(std::span(bytes)));
  return hash.finish();
}

// The SHA-256 of "abc" in lower case, used below wherever a line needs a valid digest that
// matches.
const std::string kAbcHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(formats::hex_text(digest_of("abc")), kAbcHex);
  EXPECT_EQ(formats::hex_text(digest_of("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(ChecksumFileText, LinesAsSha256sumWritesThem) {
  // The second name contains a backslash and a line end, the characters that would otherwise break
  // the one-line-per-file form.
  const std::string text =
      formats::checksum_file_text({{"data.001", digest_of("abc")}, {"a\\b\nc", digest_of("abc")}});
  // A backslash before the digest marks a line whose name is escaped. In the name the backslash is
  // doubled and the line end becomes \n, so the entry stays on one line.
  EXPECT_EQ(text, kAbcHex + "  data.001\n\\" + kAbcHex + "  a\\\\b\\nc\n");
  // Read back, escapes and all.
  const auto list = formats::read_checksum_text(text);
  EXPECT_EQ(formats::check_digest(list, "data.001", digest_of("abc")),
            formats::ChecksumVerdict::kMatches);
  // The lookup uses the real name, so the reader must have undone the escapes.
  EXPECT_EQ(formats::check_digest(list, "a\\b\nc", digest_of("abc")),
            formats::ChecksumVerdict::kMatches);
}

// Outside input: whatever the bytes, the reader keeps only well-formed lines,
// and a name is only ever compared.
TEST(ChecksumFileReader, HostileInputs) {
  const std::string hex = kAbcHex;
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  // The digest looked up is the one of "abc" in every row, so the verdict depends on the text and
  // name alone. A malformed line leaves its name unlisted, which is not the same as a mismatch.
  // Where a name is listed twice, one wrong digest is enough for kDiffers, even though the other
  // line matches.
  const struct {
    const char* label;
    // A std::string and not a char pointer, because one row contains NUL bytes.
    std::string text;
    // The name to look up, in its unescaped form. A leading "./" in the list is ignored, but any
    // other path is compared as it stands: "../x.001" is found only under that full text.
    std::string name;
    formats::ChecksumVerdict verdict;
  } cases[] = {
      {"plain", hex + "  x.001\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"no final line end", hex + "  x.001", "x.001", formats::ChecksumVerdict::kMatches},
      {"CR LF", hex + "  x.001\r\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"byte order mark", "\xEF\xBB\xBF" + hex + "  x.001\n", "x.001",
       formats::ChecksumVerdict::kMatches},
      {"binary marker", hex + " *x.001\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"upper-case hex", upper + "  x.001\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"other digest", std::string(64, '0') + "  x.001\n", "x.001",
       formats::ChecksumVerdict::kDiffers},
      {"one line wrong of two", hex + "  x.001\n" + std::string(64, '0') + "  x.001\n", "x.001",
       formats::ChecksumVerdict::kDiffers},
      {"empty file", "", "x.001", formats::ChecksumVerdict::kNotListed},
      {"other names only", hex + "  y.001\n" + hex + "  x.0011\n", "x.001",
       formats::ChecksumVerdict::kNotListed},
      {"path in the name", hex + "  ../x.001\n" + hex + "  /etc/x.001\n", "x.001",
       formats::ChecksumVerdict::kNotListed},
      {"path name compared as text", hex + "  ../x.001\n", "../x.001",
       formats::ChecksumVerdict::kMatches},
      {"short hex", hex.substr(1) + "  x.001\n", "x.001", formats::ChecksumVerdict::kNotListed},
      {"long hex", hex + "0  x.001\n", "x.001", formats::ChecksumVerdict::kNotListed},
      {"one space", hex + " x.001\n", "x.001", formats::ChecksumVerdict::kNotListed},
      {"not hex", "g" + hex.substr(1) + "  x.001\n", "x.001", formats::ChecksumVerdict::kNotListed},
      {"bad escape", "\\" + hex + "  x\\q.001\n", "x\\q.001", formats::ChecksumVerdict::kNotListed},
      {"escape at the end", "\\" + hex + "  x.001\\", "x.001\\",
       formats::ChecksumVerdict::kNotListed},
      {"NUL bytes around", std::string("\0\0\n", 3) + hex + "  x.001\n" + std::string(1, '\0'),
       "x.001", formats::ChecksumVerdict::kMatches},
      {"very long line before", std::string(1 << 20, 'z') + "\n" + hex + "  x.001\n", "x.001",
       formats::ChecksumVerdict::kMatches},
      // Every line sha256sum -c takes.
      {"tag form", "SHA256 (x.001) = " + hex + "\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"tag form CR LF", "SHA256 (x.001) = " + hex + "\r\n", "x.001",
       formats::ChecksumVerdict::kMatches},
      {"tag form, name with ') = '", "SHA256 (x) = y) = " + hex + "\n", "x) = y",
       formats::ChecksumVerdict::kMatches},
      {"tag form escaped", "\\SHA256 (a\\\\b) = " + hex + "\n", "a\\b",
       formats::ChecksumVerdict::kMatches},
      {"tag form of another digest", "MD5 (x.001) = " + hex + "\n", "x.001",
       formats::ChecksumVerdict::kNotListed},
      {"tag form, short hex", "SHA256 (x.001) = " + hex.substr(1) + "\n", "x.001",
       formats::ChecksumVerdict::kNotListed},
      {"leading ./", hex + "  ./x.001\n", "x.001", formats::ChecksumVerdict::kMatches},
      {"leading ./ in tag form", "SHA256 (./x.001) = " + hex + "\n", "x.001",
       formats::ChecksumVerdict::kMatches},
      {"last digit differs", hex.substr(0, 63) + "c  x.001\n", "x.001",
       formats::ChecksumVerdict::kDiffers},
  };
  for (const auto& c : cases) {
    const auto list = formats::read_checksum_text(c.text);
    EXPECT_EQ(formats::check_digest(list, c.name, digest_of("abc")), c.verdict) << c.label;
  }
}

TEST(ChecksumFileReader, TenMegabytesOfGarbage) {
  // 10 << 20 is 10,485,760 bytes.
  std::string garbage(10 << 20, '\0');
  unsigned state = 7;
  for (char& c : garbage) {
    // A linear congruential generator with a fixed start gives the same bytes on every run, so a
    // failure can be repeated. Unsigned overflow wraps by definition.
    state = state * 1103515245u + 12345u;
    // Takes the high bits, because the low bits of such a generator repeat after a short cycle.
    c = static_cast<char>(state >> 24);
  }
  const auto list = formats::read_checksum_text(garbage);
  // A usable line needs 64 hex digits in a row and a name in the right form, which this stream
  // does not contain.
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
