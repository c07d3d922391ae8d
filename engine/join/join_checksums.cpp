/*
 * Hashes the split files and the rebuilt file as the join reads them, and compares the digests
 * with the set's checksum list. Whether there is a feed is settled in start; without one the later
 * calls do nothing. Ending a split file queues its path and takes the digests that are ready, and
 * the end of the join waits for the rest before the whole-file digest is checked. Digests arrive
 * without a name and are paired with paths by order alone, so split files must be ended in the
 * order they were fed.
 */
#include "engine/join/join_checksums.h"

#include "engine/run/channel_roles.h"
#include "engine/set/checksum_io.h"
#include "engine/set/set_files.h"
#include "platform/drive_map.h"

#include <span>

namespace engine {

namespace {

const char* verdict_text(formats::ChecksumVerdict verdict) {
  switch (verdict) {
    case formats::ChecksumVerdict::kMatches:
      return "matches";
    case formats::ChecksumVerdict::kDiffers:
      return "does not match";
    case formats::ChecksumVerdict::kNotListed:
      break;
  }
  return "not listed";
}

}  // namespace

void JoinChecksums::start(Operation& op, const std::string& folder, const std::string& base,
                          bool source_is_floppy) {
  folder_ = folder;
  base_ = base;
  list_path_ = checksum_file_path(folder, base);
  if (const auto unusable = unusable_checksum_file_text(list_path_)) op.note(*unusable);
  list_ =
      op.attempt([&] { return load_checksum_file(op.channels(), kChecksumChannel, list_path_); });
  if (list_) {
    op.log("Checksum file: " + list_path_);
  } else if (source_is_floppy) {
    waiting_for_last_disk_ = true;
  }
  if (list_ || waiting_for_last_disk_) feed_ = std::make_unique<HashFeed>();
}

void JoinChecksums::add_header(std::string_view record_bytes) {
  // The header record belongs to the split file but is not part of the rebuilt file's data, so it
  // must stay out of the whole-file hash.
  if (feed_) feed_->add(std::as_bytes(std::span(record_bytes)), HashFeed::Stream::kSplitFileOnly);
}

std::optional<ChecksumMismatch> JoinChecksums::end_split_file(Operation& op,
                                                              const std::string& split_path) {
  if (!feed_) return std::nullopt;
  ended_.push_back(split_path);
  feed_->close_split_file();
  return take_digests(op, false);
}

std::optional<ChecksumMismatch> JoinChecksums::take_digests(Operation& op, bool wait) {
  while (read_.size() < ended_.size()) {
    const auto digest = feed_->take_split_file_digest(wait);
    // Without WAIT this stops at the first digest that is not ready; its path stays in ended_ and
    // the next call takes up from there.
    if (!digest) return std::nullopt;
    // The size of read_ is the index of the next path still without a digest: with three paths
    // ended and one pair stored, this digest belongs to ended_[1].
    read_.emplace_back(ended_[read_.size()], *digest);
    if (list_)
      if (auto mismatch = check(op, read_.back().first, *digest, true)) return mismatch;
  }
  return std::nullopt;
}

std::optional<ChecksumMismatch> JoinChecksums::end_rebuilt_file(Operation& op,
                                                                const std::string& rebuilt_path) {
  if (!feed_) return std::nullopt;
  if (auto mismatch = take_digests(op, true)) return mismatch;
  if (waiting_for_last_disk_) {
    if (const auto unusable = unusable_checksum_file_text(list_path_)) op.note(*unusable);
    list_ =
        op.attempt([&] { return load_checksum_file(op.channels(), kChecksumChannel, list_path_); });
    // The last disk gave no list either, so the join ends unchecked and not as a mismatch.
    if (!list_) return std::nullopt;
    op.log("Checksum file: " + list_path_);
    // With no list at hand, take_digests only stored these digests, so every split file is checked
    // here.
    for (const auto& [path, digest] : read_)
      if (auto mismatch = check(op, path, digest, true)) return mismatch;
  }
  if (!list_) return std::nullopt;
  // The rebuilt file need not be listed: kNotListed is logged and passes, while a digest that
  // differs still fails.
  return check(op, rebuilt_path, feed_->end_whole(), false);
}

std::optional<ChecksumMismatch> JoinChecksums::check(Operation& op, const std::string& path,
                                                     const formats::Sha256Digest& digest,
                                                     bool must_be_listed) {
  const std::string name = platform::dos_file_name(path);
  const formats::ChecksumVerdict verdict = formats::check_digest(*list_, name, digest);
  op.log("Checksum of " + name + ": " + formats::hex_text(digest) + " " + verdict_text(verdict));
  const std::string where = " in '" + list_path_ + "'.";
  if (verdict == formats::ChecksumVerdict::kDiffers)
    return ChecksumMismatch{path, "The file '" + path + "' does not match its checksum" + where};
  if (verdict == formats::ChecksumVerdict::kNotListed && must_be_listed)
    return ChecksumMismatch{path, "The file '" + path + "' has no checksum" + where};
  return std::nullopt;
}

}  // namespace engine
