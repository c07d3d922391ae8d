/*
 * Converts text between UTF-8 and Windows-1252. Both directions rest on decode_utf8, the strict
 * decoder: to_ansi maps each decoded character to a byte, while from_ansi first asks is_utf8 and
 * widens single bytes only when the answer is no. Neither reports failure; text that cannot be
 * converted comes back unchanged.
 */
#include "formats/codepage.h"

#include <cstdint>

namespace formats {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 where the code page has no character.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of code point CP, or -1.
int ansi_byte(char32_t cp) {
  // Code points 0x80 to 0x9F are left out, since the code page uses those bytes for other
  // characters. The table's 0 entries match nothing, as code point 0 has already returned here.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == cp) return 0x80 + i;
  return -1;
}

// Decodes one UTF-8 sequence at TEXT[I]; advances I. Returns false on an
// invalid sequence (overlong forms, surrogates and values past U+10FFFF included).
bool decode_utf8(std::string_view text, std::size_t& i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  for (int k = 1; k <= extra; ++k) {
    // The length is tested before the byte is read, so a sequence cut off by the end of the text
    // is refused.
    if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // MIN catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += extra + 1;
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string to_ansi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp;
    // One bad sequence or unmappable character discards OUT, so the result is never a mix of the
    // two encodings.
    if (!decode_utf8(utf8, i, cp)) return std::string(utf8);  // not UTF-8: leave as it is
    const int b = ansi_byte(cp);
    if (b < 0) return std::string(utf8);
    out += static_cast<char>(b);
  }
  return out;
}

bool is_utf8(std::string_view bytes) {
  std::size_t i = 0;
  char32_t cp;
  while (i < bytes.size()) {
    if (!decode_utf8(bytes, i, cp)) return false;
  }
  return true;
}

std::string from_ansi(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  std::string out;
  for (unsigned char b : bytes) {
    char32_t c = b;
    // A byte with no character keeps its own value, so 0x81 becomes U+0081. A lone 0xE9 needs no
    // table and is written as C3 A9.
    if (b >= 0x80 && b < 0xA0) c = kHighControls[b - 0x80] ? kHighControls[b - 0x80] : b;
    append_utf8(out, c);
  }
  return out;
}

}  // namespace formats
