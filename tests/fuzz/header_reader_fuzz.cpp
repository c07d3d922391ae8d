// Feeds arbitrary first split files to the header reader.

#include "engine/set/set_files.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>

namespace {

// A private drive c: for the run.
const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "parvix-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "home" / "drives");
    std::filesystem::create_directories(std::filesystem::path(pattern) / "c");
    setenv("PARVIX_HOME", (std::filesystem::path(pattern) / "home").c_str(), 1);
    platform::map_drive('c', std::filesystem::path(pattern) / "c");
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto host = scratch() / "c" / "x.001";
  {
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto& channels = platform::channels();
  channels.open(2, "c:\\x.001", platform::Access::kReadBytes);
  try {
    const auto length = channels.length(2);
    if (auto header = engine::read_header(channels, 2, length)) {
      // An accepted record lies within the scan limit and the file, ends with
      // its "/", and its size covers the data behind it.
      if (header->length < 5 || header->length > formats::kHeaderScanLimit) std::abort();
      if (header->length > length || data[header->length - 1] != '/') std::abort();
      if (header->size <= 0 || header->size < length - header->length) std::abort();
      if (channels.position(2) != header->length + 1) std::abort();
      // The size text is a space and the digits of the size.
      const std::string& text = header->size_text;
      const auto digits = text.find_first_not_of('0', 1);
      if (text.size() < 2 || text[0] != ' ' || digits == std::string::npos ||
          text.substr(digits) != std::to_string(header->size))
        std::abort();
    } else if (channels.position(2) > formats::kHeaderScanLimit + 1) {
      std::abort();  // the reader never looks past its limit
    }
  } catch (const platform::Error&) {
    // A read error is an answer, not a crash.
  }
  channels.close(2);
  return 0;
}
