// Feeds arbitrary bytes to the recovery files' packet reader: it must not
// crash or hang, every recovery slice it finds lies inside the bytes, and a
// file it wrote itself reads back as written.

#include "formats/par2_packets.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace par2 = formats::par2;
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  par2::Contents contents;
  par2::read_packets(bytes, contents);
  for (const auto& slice : contents.recovery)
    if (slice.offset > size || slice.length > size - slice.offset) std::abort();

  // The input's first bytes as a file description, written and read back.
  par2::MainPacket main;
  main.slice_size = 4 * (1 + (size % 64));
  par2::FileDescription file;
  for (std::size_t i = 0; i < file.md5_16k.size() && i < size; ++i) file.md5_16k[i] = data[i];
  file.length = size;
  for (std::size_t i = 0; i < size && i < 40; ++i)
    if (data[i] != 0) file.name += static_cast<char>(data[i]);
  file.file_id = par2::file_id_of(file.md5_16k, file.length, file.name);
  main.recoverable = {file.file_id};
  std::vector<std::byte> written = par2::main_packet(main);
  const auto description = par2::file_description_packet(par2::recovery_set_id(main), file);
  written.insert(written.end(), description.begin(), description.end());
  par2::Contents back;
  par2::read_packets(written, back);
  const par2::FileDescription* read = back.file(file.file_id);
  if (!back.main || !read || read->name != file.name || read->length != file.length) std::abort();
  return 0;
}
