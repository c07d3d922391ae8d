#include "engine/join/join_floppy_repair.h"

#include "engine/join/join_repair.h"
#include "engine/run/channel_roles.h"
#include "engine/set/set_repair.h"
#include "formats/checksums.h"
#include "formats/par2_packets.h"
#include "formats/par2_recovery.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/file_kind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <utility>

namespace engine {

namespace {

namespace par2 = formats::par2;

// What the recovery data says of one split file.
struct Protected {
  std::size_t position = 0;  // among the files the recovery data numbers
  std::string name;
  std::uint64_t length = 0;
  formats::Md5Digest md5{};
};

struct RecoveryData {
  std::uint64_t slice_size = 0;
  std::size_t file_count = 0;
  std::map<int, Protected> files;  // by number
  std::vector<std::pair<std::uint32_t, std::vector<std::byte>>> slices;
};

bool matches(const Protected& file, std::span<const std::byte> bytes) {
  return bytes.size() == file.length && formats::md5_of(bytes) == file.md5;
}

// The packets of NAMES (in FOLDER), the recovery slices copied out as each
// file is read (one per exponent, no more than the split files from LOST on
// could need). Why the data cannot be used, or "" when it can.
std::string read_recovery_data(Operation& op, const std::string& folder, const std::string& base,
                               const std::vector<std::string>& names, int lost,
                               RecoveryData& data) {
  par2::Contents contents;
  std::set<std::uint32_t> exponents;
  for (const auto& name : names) {
    const std::string path = platform::join_dos(folder, name);
    const auto bytes = op.attempt([&] { return read_whole_file(path); });
    par2::read_packets(bytes, contents);
    if (!contents.main) continue;
    const auto files = static_cast<std::int64_t>(contents.main->recoverable.size());
    for (const auto& ref : contents.recovery) {
      if (static_cast<std::int64_t>(data.slices.size()) >= files - lost + 1) break;
      if (ref.length != contents.main->slice_size || !exponents.insert(ref.exponent).second)
        continue;
      const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(ref.offset);
      data.slices.emplace_back(
          ref.exponent, std::vector<std::byte>(at, at + static_cast<std::ptrdiff_t>(ref.length)));
    }
  }
  const std::string index = recovery_index_name(base);
  if (!contents.main) return index + " holds no main packet";
  data.slice_size = contents.main->slice_size;
  if (data.slice_size == 0 || data.slice_size % 4 != 0)
    return index + " gives a slice size that is not a multiple of 4";
  const auto& ids = contents.main->recoverable;
  data.file_count = ids.size();
  for (std::size_t position = 0; position < ids.size(); ++position) {
    const auto* description = contents.file(ids[position]);
    const auto* checksums = contents.checksums_of(ids[position]);
    if (!description || !checksums) return index + " does not describe every file it protects";
    // Only the split files of this set, and only one slice each: another
    // set's recovery data never rebuilds a file of this one.
    const auto number = formats::split_file_number(description->name, base);
    if (!number) return index + " protects files that are not split files of this set";
    if (description->length > data.slice_size || checksums->slices.size() != 1)
      return index + " does not give each split file a slice of its own";
    data.files[*number] =
        Protected{position, description->name, description->length, description->md5};
  }
  if (data.files.empty() || data.files.rbegin()->first != static_cast<int>(data.files.size()))
    return index + " does not protect every split file of the set";
  return "";
}

// Calls EACH with split files 1 to LAST of the set as the file being built
// at PATH holds them (HEADER in front of the first), on channel 2. False
// when that file holds more or less than those split files' data.
bool each_joined(
    Operation& op, const std::string& path, const std::string& header, const RecoveryData& data,
    int last, const std::function<void(int, const Protected&, std::span<const std::byte>)>& each) {
  if (last < 1) return true;
  auto& channels = op.channels();
  op.attempt([&] { channels.open(kRepairReadChannel, path, platform::Access::kReadBytes); });
  std::int64_t data_bytes = -static_cast<std::int64_t>(header.size());
  for (int number = 1; number <= last; ++number)
    data_bytes += static_cast<std::int64_t>(data.files.at(number).length);
  if (op.attempt([&] { return channels.length(kRepairReadChannel); }) != data_bytes) {
    op.attempt([&] { channels.close(kRepairReadChannel); });
    return false;
  }
  for (int number = 1; number <= last; ++number) {
    const Protected& file = data.files.at(number);
    std::vector<std::byte> bytes;
    const auto head = std::as_bytes(std::span(header));
    if (number == 1) bytes.assign(head.begin(), head.end());
    const std::size_t offset = bytes.size();
    if (file.length < offset) {
      bytes.clear();  // the header read is longer than the file: it cannot match
    } else {
      bytes.resize(static_cast<std::size_t>(file.length));
      op.attempt([&] { channels.read(kRepairReadChannel, std::span(bytes).subspan(offset)); });
    }
    each(number, file, bytes);
  }
  op.attempt([&] { channels.close(kRepairReadChannel); });
  return true;
}

// The split file at PATH when it is a regular file of LENGTH bytes; empty
// otherwise (a file of another length is not read at all).
std::vector<std::byte> read_split_file(Operation& op, const std::string& path,
                                       std::uint64_t length) {
  if (op.attempt([&] { return platform::file_kind(path); }) != platform::FileKind::kRegular)
    return {};
  auto& channels = op.channels();
  op.attempt([&] { channels.open(kRepairReadChannel, path, platform::Access::kReadBytes); });
  std::vector<std::byte> bytes;
  if (op.attempt([&] { return channels.length(kRepairReadChannel); }) ==
      static_cast<std::int64_t>(length)) {
    bytes.resize(static_cast<std::size_t>(length));
    op.attempt([&] { channels.read(kRepairReadChannel, bytes); });
  }
  op.attempt([&] { channels.close(kRepairReadChannel); });
  return bytes;
}

// BYTES as a file in memory; a failure the handler goes on from ends the
// join all the same, as the split file would be missing.
platform::MemoryFile in_memory(Operation& op, std::span<const std::byte> bytes) {
  auto file = op.attempt([&] { return std::optional<platform::MemoryFile>(std::in_place, bytes); });
  if (!file) op.final_reset();
  return std::move(*file);
}

}  // namespace

std::string last_disk_text(const std::string& folder, const std::string& base,
                           const std::string& lost_name) {
  return "If the set has recovery data, insert its last disk (with " + recovery_index_name(base) +
         ") in drive '" + folder + "' to rebuild " + lost_name + " from it.";
}

bool FloppyRepair::run(Operation& op, const FloppyRepairRequest& request) {
  const std::string lost_name = formats::split_file_name(request.base, request.lost);
  if (op.message(last_disk_text(request.folder, request.base, lost_name), ui::style::kOkCancel,
                 "Insert Last Disk") != ui::Answer::kOk)
    return false;
  const auto refuse = [&](const std::string& reason) {
    op.end_if_refused(Refusal{cannot_repair_text(reason), ui::style::kCritical, "Repair Error"});
  };

  const auto names = op.attempt([&] { return recovery_file_names(request.folder, request.base); });
  if (names.empty())
    refuse(recovery_index_name(request.base) + " is not on the disk in drive '" + request.folder +
           "'");
  op.log("Reading the recovery data: " + platform::join_dos(request.folder, names.front()));
  RecoveryData data;
  if (const auto unusable =
          read_recovery_data(op, request.folder, request.base, names, request.lost, data);
      !unusable.empty())
    refuse(unusable);
  const int last = static_cast<int>(data.files.size());
  if (request.lost > last)
    refuse(recovery_index_name(request.base) + " does not protect " + lost_name);

  // No more recovery slices are of use than split files may be lost.
  const auto to_hold = static_cast<std::size_t>(last - request.lost + 1);
  if (data.slices.size() > to_hold) data.slices.resize(to_hold);
  // The split files held, the recovery slices, and as many slices rebuilt.
  const auto need =
      static_cast<double>(data.slice_size) * static_cast<double>(to_hold + 2 * data.slices.size());
  if (need > static_cast<double>(kRepairMemoryLimit)) refuse(repair_memory_text(need));

  // The split files already joined must be as the recovery data says: the
  // file being built cannot take them again.
  if (!each_joined(op, request.joined_path, request.first_header, data, request.lost - 1,
                   [&](int, const Protected& file, std::span<const std::byte> bytes) {
                     if (!matches(file, bytes))
                       refuse(file.name + " as joined does not match the recovery data");
                   }))
    refuse("the split files joined before " + lost_name +
           " hold more or less than the recovery data gives");

  // The later disks, each read whole; one that does not match is lost too.
  std::map<int, std::vector<std::byte>> held;
  std::vector<int> lost{request.lost};
  for (int number = request.lost + 1; number <= last; ++number) {
    if (op.message("Please insert next disk in drive '" + request.folder + "'",
                   ui::style::kOkCancel, "Insert Next Disk") != ui::Answer::kOk) {
      op.message("Join Operation Canceled.", ui::style::kCritical, "ERROR");
      op.full_end();
    }
    const Protected& file = data.files.at(number);
    const std::string path = platform::join_dos(request.folder, file.name);
    auto bytes = read_split_file(op, path, file.length);
    if (matches(file, bytes)) {
      held.emplace(number, std::move(bytes));
    } else {
      op.log("Split file lost: " + path);
      lost.push_back(number);
    }
  }
  if (lost.size() > data.slices.size()) refuse(slices_lost_text(lost.size(), data.slices.size()));

  const auto constants = par2::input_slice_constants(data.file_count);
  std::vector<formats::gf16::Word> missing;
  for (const int number : lost) missing.push_back(constants[data.files.at(number).position]);
  data.slices.resize(lost.size());
  std::optional<par2::RecoverySolver> solver;
  try {
    solver.emplace(data.slice_size, std::move(data.slices), missing);
  } catch (const std::invalid_argument&) {
    refuse("the recovery slices found cannot rebuild the missing slices");
  }
  const auto feed = [&](const Protected& file, std::span<const std::byte> bytes) {
    solver->begin_slice(constants[file.position]);
    solver->add(bytes);
    solver->end_slice();
  };
  each_joined(
      op, request.joined_path, request.first_header, data, request.lost - 1,
      [&](int, const Protected& file, std::span<const std::byte> bytes) { feed(file, bytes); });
  for (const auto& [number, bytes] : held) feed(data.files.at(number), bytes);
  auto rebuilt = solver->solve();
  solver.reset();  // its recovery slices are of no more use

  // Each slice is let go once it is in a file in memory.
  for (std::size_t i = 0; i < lost.size(); ++i) {
    const Protected& file = data.files.at(lost[i]);
    const auto content = std::span(rebuilt[i]).first(static_cast<std::size_t>(file.length));
    if (!matches(file, content))
      refuse(file.name + " does not match the recovery data once rebuilt");
    files_.emplace(lost[i], in_memory(op, content));
    rebuilt_[lost[i]] = file.name;
    std::vector<std::byte>().swap(rebuilt[i]);
    op.note("Split file rebuilt from the recovery data: " +
            platform::join_dos(request.folder, file.name));
  }
  for (auto it = held.begin(); it != held.end(); it = held.erase(it))
    files_.emplace(it->first, in_memory(op, it->second));
  return true;
}

const platform::MemoryFile* FloppyRepair::file(int number) const {
  const auto it = files_.find(number);
  return it == files_.end() ? nullptr : &it->second;
}

std::string FloppyRepair::rebuilt_names() const {
  std::string names;
  for (const auto& [number, name] : rebuilt_) names += (names.empty() ? "" : ", ") + name;
  return names;
}

}  // namespace engine
