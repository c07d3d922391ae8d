/*
 * Builds the PAR2 recovery data of a split while the split files' bytes stream past, so they need
 * not be read back. The constructor derives slice size, file ids and set id from the plan, before
 * the first byte is fed. The callbacks of listener() then take the same byte stream, each with its
 * own cursor over the planned files: some compute file checksums, others the recovery slices. Once
 * the feeding is over, write() compares what was seen with the plan and writes the index and the
 * volumes, or only logs that they differ.
 */
#include "engine/split/split_recovery.h"

#include "engine/run/channel_roles.h"
#include "formats/number_text.h"
#include "formats/par2_packets.h"
#include "platform/file_peek.h"

#include <algorithm>
#include <span>

namespace engine {

namespace {

namespace par2 = formats::par2;

constexpr std::size_t k16k = 16384;

// A value longer than the width is left whole: 3 in width 2 gives "03", 120 in width 2 stays
// "120".
std::string padded_number(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string folder_prefix(const std::string& destination) {
  return !destination.empty() && destination.back() == '\\' ? destination : destination + "\\";
}

}  // namespace

// A percentage is rounded up, so even 1 percent of 5 files gives (5 + 99) / 100 = 1 slice. The
// result is never above the number of split files, and an amount or file count of zero or less
// gives 0.
std::int64_t recovery_slice_count(ui::RecoveryAmount amount, std::int64_t files) {
  if (amount.value <= 0 || files <= 0) return 0;
  const std::int64_t count =
      amount.percent ? (std::int64_t{amount.value} * files + 99) / 100 : amount.value;
  return std::min(count, files);
}

// The largest planned length rounded up to a multiple of 4, and at least 4: 1001 gives 1004. Every
// split file thus fits in a single slice, which is why the rest of the code counts one input slice
// per file.
std::uint64_t recovery_slice_size(const std::vector<PlannedSplitFile>& files) {
  std::int64_t largest = 0;
  for (const auto& file : files) largest = std::max(largest, file.length);
  return std::max<std::uint64_t>(4, (static_cast<std::uint64_t>(largest) + 3) / 4 * 4);
}

std::string recovery_index_path(const std::string& destination, const std::string& base) {
  return folder_prefix(destination) + base + ".par2";
}

// Both numbers are padded to the digits of the total: first 3, count 4 of 12 gives
// BASE.vol03+04.par2.
std::string recovery_volume_path(const std::string& destination, const std::string& base,
                                 std::int64_t first, std::int64_t count, std::int64_t total) {
  const std::size_t width = std::to_string(total).size();
  return folder_prefix(destination) + base + ".vol" + padded_number(first, width) + "+" +
         padded_number(count, width) + ".par2";
}

// Accepts the next bytes only while they stay within the planned length of the current file. An
// overrun clears fits for good, so every later call returns false. A file that ends too short is
// not noticed here but by the length comparison in check().
bool SplitRecovery::PlanCursor::take(const std::vector<PlannedSplitFile>& files,
                                     std::size_t bytes) {
  if (!fits || file >= files.size()) return false;
  if (length + bytes > static_cast<std::uint64_t>(files[file].length)) {
    fits = false;  // check() finds the same and no recovery data is written
    return false;
  }
  length += bytes;
  return true;
}

// One encoder covers a contiguous run of exponents, and heads[k] belongs to its recovery slice k,
// whose exponent is run.first + k. The set id goes into the heads at once, so it must be known
// before any data arrives.
SplitRecovery::EncoderShare::EncoderShare(RecoveryShare run, std::uint64_t slice_size,
                                          const formats::Md5Digest& set_id)
    : slices(run), encoder(slice_size, [&] {
        std::vector<std::uint32_t> exponents;
        for (std::size_t e = run.first; e < run.first + run.count; ++e)
          exponents.push_back(static_cast<std::uint32_t>(e));
        return exponents;
      }()) {
  for (const std::uint32_t exponent : encoder.exponents())
    heads.emplace_back(set_id, exponent, slice_size);
}

SplitRecovery::SplitRecovery(Operation& op, const std::string& source_path,
                             std::vector<PlannedSplitFile> files, std::int64_t recovery_slices,
                             RecoveryThreads threads)
    : files_(std::move(files)),
      slice_size_(recovery_slice_size(files_)),
      recovery_slices_(static_cast<std::size_t>(recovery_slices)),
      crcs_apart_(threads.crcs_apart),
      crcs_(slice_size_) {
  // The order the recovery data numbers the files in: by their ids, which
  // need each file's first 16 KiB.
  std::vector<formats::Md5Digest> ids;
  // Works out the MD5 of each file's first 16 KiB ahead of the copy: the header record first, then
  // source bytes from the file's offset. With a 50-byte header and a long file, 16334 bytes are
  // read from the source.
  for (const auto& file : files_) {
    std::vector<std::byte> first(file.header.size());
    std::copy_n(reinterpret_cast<const std::byte*>(file.header.data()), file.header.size(),
                first.begin());
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(file.length, k16k));
    const std::size_t at = first.size();
    if (wanted > at) {
      first.resize(wanted);
      const std::size_t got = op.attempt("Reading", source_path, [&] {
        return platform::read_file_part(source_path, file.source_offset,
                                        std::span(first).subspan(at));
      });
      // A short read leaves a shorter prefix; if the digest then differs from that of the bytes
      // really written, check() drops the recovery data.
      first.resize(at + got);
    }
    planned_16k_.push_back(formats::md5_of(first));
    ids.push_back(
        par2::file_id_of(planned_16k_.back(), static_cast<std::uint64_t>(file.length), file.name));
  }
  par2::MainPacket main;
  main.slice_size = slice_size_;
  main.recoverable = ids;
  par2::sort_file_ids(main.recoverable);
  set_id_ = par2::recovery_set_id(main);
  const auto constants = par2::input_slice_constants(files_.size());
  // The constants follow the sorted order of the ids, while the bytes arrive in split order.
  // Storing each file's constant under its split index lets encode() look it up directly.
  for (const auto& id : ids) {
    const auto rank =
        std::find(main.recoverable.begin(), main.recoverable.end(), id) - main.recoverable.begin();
    constants_.push_back(constants[static_cast<std::size_t>(rank)]);
  }
  for (const RecoveryShare run : share_recovery_slices(recovery_slices_, threads.encoders)) {
    shares_.push_back(std::make_unique<EncoderShare>(run, slice_size_, set_id_));
    // The first slice is opened here because encode() opens one only after closing the one before.
    if (!files_.empty()) shares_.back()->encoder.begin_slice(constants_.front());
  }
  // Sized up front so that check() only assigns to the element of its own file and the vectors
  // never grow while callbacks run.
  descriptions_.resize(files_.size());
  checksums_.resize(files_.size());
  // At least one set of turns exists even when none is asked for, since check() divides by their
  // number.
  for (std::size_t own = 0; own < std::max<std::size_t>(1, threads.md5s); ++own) {
    md5s_.push_back(std::make_unique<Md5Turns>());
    md5s_.back()->own = own;
  }
}

std::size_t SplitRecovery::feed_chunks() const {
  return HashFeed::kChunkCount * md5s_.size();
}

// The callbacks hold this object and the heap-allocated turns and shares by address, so it must
// stay in place and outlive the feed that runs them.
HashFeed::Listener SplitRecovery::listener() {
  HashFeed::Listener listener;
  for (const auto& turns : md5s_) {
    listener.push_back(
        [this, &turns = *turns](std::span<const std::byte> bytes, bool ends_split_file) {
          check(turns, bytes, ends_split_file);
        });
  }
  if (crcs_apart_) {
    listener.push_back([this](std::span<const std::byte> bytes, bool ends_split_file) {
      add_crcs(bytes, ends_split_file);
    });
  }
  for (const auto& share : shares_) {
    listener.push_back(
        [this, &share = *share](std::span<const std::byte> bytes, bool ends_split_file) {
          encode(share, bytes, ends_split_file);
        });
  }
  return listener;
}

// The feed is made on first use, for a split that does not pass listener() to another feed. Use
// one or the other: both would run the same bytes through the same cursors twice.
HashFeed& SplitRecovery::feed() {
  if (!own_feed_) own_feed_ = std::make_unique<HashFeed>(listener(), false, feed_chunks());
  return *own_feed_;
}

// Split files are dealt out by index: with 3 turns, file 7 belongs to turn 1. Every turn still
// moves its cursor through all files, as only the cursor tells which file the bytes belong to.
void SplitRecovery::check(Md5Turns& turns, std::span<const std::byte> bytes, bool ends_split_file) {
  if (!turns.matches || !turns.cursor.take(files_, bytes.size())) return;
  const std::size_t file = turns.cursor.file;
  const bool own = file % md5s_.size() == turns.own;
  if (own) {
    if (!turns.checksummer) turns.checksummer.emplace(slice_size_, !crcs_apart_);
    turns.checksummer->add(bytes);
  }
  if (!ends_split_file) return;
  turns.cursor.next_file();
  if (!own) return;
  auto [description, checksums] = turns.checksummer->finish(files_[file].name);
  turns.checksummer.reset();
  // The ids and the set id were computed from the planned length and first 16 KiB; a file that
  // differs in either would make them wrong.
  if (description.length != static_cast<std::uint64_t>(files_[file].length) ||
      description.md5_16k != planned_16k_[file]) {
    turns.matches = false;
    return;
  }
  descriptions_[file] = std::move(description);
  checksums_[file] = std::move(checksums);
  ++turns.described;
}

void SplitRecovery::add_crcs(std::span<const std::byte> bytes, bool ends_split_file) {
  if (!crc_cursor_.take(files_, bytes.size())) return;
  crcs_.add(bytes);
  if (!ends_split_file) return;
  slice_crcs_.push_back(crcs_.finish());
  crc_cursor_.next_file();
}

void SplitRecovery::encode(EncoderShare& share, std::span<const std::byte> bytes,
                           bool ends_split_file) {
  PlanCursor& cursor = share.cursor;
  if (!cursor.take(files_, bytes.size())) return;
  share.encoder.add(bytes);
  // The last split file makes the recovery slices final as it goes: what it
  // has reached is hashed now, not all at the end.
  const bool last = cursor.file + 1 == files_.size();
  // Bytes the last file has passed get no further contribution, so their recovery data can be
  // hashed already. With a single split file, all hashing waits for the end of the slice.
  if (last && cursor.file > 0) hash_final(share, share.encoder.multiplied());
  if (!ends_split_file) return;
  share.encoder.end_slice();
  // A last file shorter than the slice leaves a tail built from the earlier files: with slices of
  // 1004 bytes and a last file of 300, the rest up to 1004 is hashed here.
  if (last) hash_final(share, slice_size_);
  cursor.next_file();
  if (cursor.file < files_.size()) share.encoder.begin_slice(constants_[cursor.file]);
}

// Hashes only the range between the previous mark and the new one, so each byte enters its head
// once and in order; a mark not beyond the previous one does nothing.
void SplitRecovery::hash_final(EncoderShare& share, std::uint64_t up_to) {
  if (up_to <= share.hashed) return;
  const auto from = static_cast<std::size_t>(share.hashed);
  const auto count = static_cast<std::size_t>(up_to - share.hashed);
  for (std::size_t k = 0; k < share.heads.size(); ++k)
    share.heads[k].add(share.encoder.recovery_slice(k).subspan(from, count));
  share.hashed = up_to;
}

// True only when every callback reached the end of the planned files without an overrun, the turns
// together described each file, and every share hashed its slices to the full size.
bool SplitRecovery::followed_plan(std::int64_t written_files) const {
  const std::size_t planned = files_.size();
  if (written_files != static_cast<std::int64_t>(planned) ||
      (crcs_apart_ && (!crc_cursor_.fits || crc_cursor_.file != planned)))
    return false;
  std::size_t described = 0;
  for (const auto& turns : md5s_) {
    if (!turns->matches || !turns->cursor.fits || turns->cursor.file != planned) return false;
    described += turns->described;
  }
  if (described != planned) return false;
  return std::all_of(shares_.begin(), shares_.end(), [&](const auto& share) {
    return share->cursor.fits && share->cursor.file == planned && share->hashed == slice_size_;
  });
}

void SplitRecovery::write(Operation& op, const std::string& destination, const std::string& base,
                          std::int64_t written_files, const std::string& creator) {
  own_feed_.reset();  // its threads are done with the checksums and the encoder
  par2::MainPacket main;
  main.slice_size = slice_size_;
  for (const auto& file : descriptions_) main.recoverable.push_back(file.file_id);
  par2::sort_file_ids(main.recoverable);
  // The heads were begun with the set id from the plan, so the id recomputed from the bytes
  // actually seen has to be the same.
  if (!followed_plan(written_files) || par2::recovery_set_id(main) != set_id_) {
    op.log("Recovery data not written: the split files differ from the plan.");
    return;
  }
  // With the CRCs computed by their own callback, they are merged into the slice checksums here,
  // before the packets are built.
  for (std::size_t i = 0; crcs_apart_ && i < checksums_.size(); ++i) {
    for (std::size_t k = 0; k < checksums_[i].slices.size(); ++k)
      checksums_[i].slices[k].crc32 = slice_crcs_[i].at(k);
  }
  const formats::Md5Digest& set_id = set_id_;
  // The index: the main packet, then each file's description and slice
  // checksums in the set's order, then the creator.
  std::vector<std::byte> index = par2::main_packet(main);
  const auto append = [&index](const std::vector<std::byte>& packet) {
    index.insert(index.end(), packet.begin(), packet.end());
  };
  for (const auto& id : main.recoverable) {
    for (std::size_t i = 0; i < descriptions_.size(); ++i) {
      if (descriptions_[i].file_id != id) continue;
      append(par2::file_description_packet(set_id, descriptions_[i]));
      append(par2::slice_checksum_packet(set_id, checksums_[i]));
    }
  }
  append(par2::creator_packet(set_id, creator));

  auto& channels = op.channels();
  const auto write_file = [&](const std::string& path, const auto& write_body) {
    op.log("Writing recovery file: " + path);
    // Created new: a link at the name is replaced, never written through.
    op.attempt([&] { channels.open(kRecoveryChannel, path, platform::Access::kNewFile); });
    write_body();
    op.attempt([&] { channels.close(kRecoveryChannel); });
  };
  write_file(recovery_index_path(destination, base),
             [&] { op.attempt([&] { channels.write(kRecoveryChannel, index); }); });
  // Volumes of 1, 2, 4, ... recovery slices, each with a copy of the index.
  const auto total = static_cast<std::int64_t>(recovery_slices_);
  // The last volume takes what is left: 10 slices make volumes of 1, 2, 4 and 3, starting at 0, 1,
  // 3 and 7. With no recovery slices, only the index is written.
  for (std::int64_t first = 0, count = 1; first < total; first += count, count *= 2) {
    count = std::min(count, total - first);
    write_file(recovery_volume_path(destination, base, first, count, total), [&] {
      for (std::int64_t e = first; e < first + count; ++e) {
        const auto exponent = static_cast<std::size_t>(e);
        // The first share whose run ends beyond the exponent holds it, which relies on the shares
        // being in ascending order without gaps. With runs 0 to 3 and 4 to 6, exponent 5 is slice
        // 1 of the second.
        EncoderShare& share = **std::find_if(shares_.begin(), shares_.end(), [&](const auto& s) {
          return exponent < s->slices.first + s->slices.count;
        });
        const std::size_t k = exponent - share.slices.first;
        const auto head = share.heads[k].finish();
        op.attempt([&] { channels.write(kRecoveryChannel, head); });
        op.attempt([&] { channels.write(kRecoveryChannel, share.encoder.recovery_slice(k)); });
      }
      op.attempt([&] { channels.write(kRecoveryChannel, index); });
    });
  }
}

}  // namespace engine
