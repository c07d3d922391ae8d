// Feeds arbitrary first split files to the header record's parser.

#include "formats/set_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const auto length = static_cast<std::int64_t>(size);
  // What the join's reader hands over: up to the first "/", at most the scan
  // limit of bytes.
  const std::size_t limit = std::min(size, static_cast<std::size_t>(formats::kHeaderScanLimit));
  const std::size_t slash = file.substr(0, limit).find('/');
  const std::string_view read = file.substr(0, slash == std::string_view::npos ? limit : slash + 1);
  const auto header = formats::parse_header(read, length);
  // More of the file than the reader hands over changes nothing.
  const auto from_whole = formats::parse_header(file, length);
  if (header.has_value() != from_whole.has_value()) std::abort();
  if (!header) return 0;
  if (header->length != from_whole->length || header->size != from_whole->size) std::abort();
  // An accepted record lies within the scan limit and the file, ends with
  // its "/", and its size covers the data behind it.
  if (header->length < 5 || header->length > formats::kHeaderScanLimit) std::abort();
  if (header->length > length || data[header->length - 1] != '/') std::abort();
  if (header->size <= 0 || header->size < length - header->length) std::abort();
  if (header->bytes != read.substr(0, static_cast<std::size_t>(header->length))) std::abort();
  // The size text is a space and the digits of the size.
  const std::string& text = header->size_text;
  const auto digits = text.find_first_not_of('0', 1);
  if (text.size() < 2 || text[0] != ' ' || digits == std::string::npos ||
      text.substr(digits) != std::to_string(header->size))
    std::abort();
  return 0;
}
