/*
 * Builds a recovery index in memory, without recovery data. A first pass describes each file and
 * collects its id; the set id is then derived from the finished main packet, and a second pass
 * stamps it on each file's packets.
 */
#include "tests/support/huge_slice_index.h"

#include "formats/checksums.h"
#include "formats/par2_packets.h"

#include <cstdint>
#include <span>
#include <vector>

namespace testing_support {

std::string huge_slice_index(const std::map<std::string, std::string>& files) {
  namespace par2 = formats::par2;
  par2::MainPacket main;
  main.slice_size = std::uint64_t{1} << 29;
  std::vector<par2::FileDescription> described;
  for (const auto& [name, bytes] : files) {
    par2::FileDescription file;
    file.name = name;
    file.length = bytes.size();
    file.md5 = formats::md5_of(std::as_bytes(std::span(bytes)));
    // The hash of the first 16 KiB equals the whole file's hash only for files of at most 16384
    // bytes.
    file.md5_16k = file.md5;
    file.file_id = par2::file_id_of(file.md5_16k, file.length, file.name);
    main.recoverable.push_back(file.file_id);
    described.push_back(file);
  }
  // Sorted before the set id is taken, since that id is a hash over the main packet's contents,
  // ids included.
  par2::sort_file_ids(main.recoverable);
  const auto set_id = par2::recovery_set_id(main);
  std::vector<std::byte> index = par2::main_packet(main);
  for (const auto& file : described) {
    // No slice checksum matches: every split file counts as damaged.
    const auto description = par2::file_description_packet(set_id, file);
    const auto checksums = par2::slice_checksum_packet(set_id, {file.file_id, {{}}});
    index.insert(index.end(), description.begin(), description.end());
    index.insert(index.end(), checksums.begin(), checksums.end());
  }
  return std::string(reinterpret_cast<const char*>(index.data()), index.size());
}

}  // namespace testing_support
