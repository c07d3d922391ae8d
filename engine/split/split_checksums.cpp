/*
 * Pairs the digest of each finished split file with its name and writes the pairs out as one list.
 * end_split_file queues a name and picks up the digests that are ready; write has to come last,
 * since it waits for the rest and closes the whole-file hash. Two free functions serve the same
 * set: one works out the name its header stores, the other deletes an outdated list.
 */
#include "engine/split/split_checksums.h"

#include "engine/run/channel_roles.h"
#include "engine/set/checksum_io.h"
#include "engine/set/set_files.h"
#include "engine/split/split_guards.h"
#include "formats/codepage.h"
#include "formats/set_format.h"
#include "platform/drive_map.h"

#include <span>

namespace engine {

namespace {}  // namespace

// Marked kSplitFileOnly so the header counts in its split file's digest but not in the whole
// file's, which covers the source data alone.
void SplitChecksums::add_header(std::string_view record) {
  feed_.add(std::as_bytes(std::span(record)), HashFeed::Stream::kSplitFileOnly);
}

void SplitChecksums::end_split_file(Operation& op, const std::string& split_path) {
  names_.push_back(platform::dos_file_name(split_path));
  feed_.close_split_file();
  take_digests(op, false);
}

void SplitChecksums::take_digests(Operation& op, bool wait) {
  while (lines_.size() < names_.size()) {
    const auto digest = feed_.take_split_file_digest(wait);
    if (!digest) return;
    // Digests come out in split order, so lines_.size() is the index of the next name: with three
    // names and one line, the digest taken belongs to names_[1].
    lines_.push_back(formats::ChecksumLine{names_[lines_.size()], *digest});
    op.log("Checksum of " + lines_.back().name + ": " + formats::hex_text(lines_.back().digest));
  }
}

void SplitChecksums::write(Operation& op, const std::string& destination, const std::string& base,
                           const std::string& original_name) {
  take_digests(op, true);
  // A copy, because the whole-file line must not enter lines_, whose size is matched against
  // names_.
  std::vector<formats::ChecksumLine> lines = lines_;
  lines.push_back(formats::ChecksumLine{original_name, feed_.end_whole()});
  op.log("Checksum of " + original_name + ": " + formats::hex_text(lines.back().digest));
  const std::string path = checksum_file_path(destination, base);
  op.log("Writing checksum file: " + path);
  op.attempt("Writing", path, [&] {
    write_checksum_file(op.channels(), kChecksumChannel, path, formats::checksum_file_text(lines));
  });
}

std::string rebuilt_name_of_set(const std::string& source_name, std::int64_t source_size,
                                bool raw) {
  if (raw) return source_name;
  // The stored name is the record up to the gap and the size: "name  ####/".
  const std::string record = formats::header_record(source_name, source_size);
  const std::size_t last_space = record.rfind(' ');
  const std::string stored =
      formats::from_ansi(std::string_view(record).substr(0, last_space >= 2 ? last_space - 2 : 0));
  return formats::safe_rebuilt_name(stored).value_or(source_name);
}

void remove_old_checksum_file(Operation& op, const std::string& destination,
                              const std::string& base) {
  const std::string path = checksum_file_path(destination, base);
  // Only ours: a list the user wrote, or a link, is never stale.
  if (!is_our_checksum_file(op, path, base)) return;
  op.log("Removing old checksum file: " + path);
  op.attempt("Deleting", path, [&] { platform::delete_file(path); });
}

}  // namespace engine
