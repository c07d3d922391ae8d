#include "engine/split/split.h"

#include "disk/archive_command.h"
#include "disk/disk_services.h"
#include "engine/run/channel_roles.h"
#include "engine/run/data_copy.h"
#include "engine/set/path_checks.h"
#include "engine/set/set_files.h"
#include "engine/set/set_folder.h"
#include "engine/split/split_checksums.h"
#include "engine/split/split_disks.h"
#include "engine/split/split_guards.h"
#include "engine/split/split_plan.h"
#include "engine/split/split_recovery.h"
#include "engine/split/split_room.h"
#include "engine/split/split_size.h"
#include "engine/split/split_source_check.h"
#include "formats/codepage.h"
#include "formats/number_text.h"
#include "formats/set_format.h"
#include "parvix_version.h"
#include "platform/channels.h"
#include "platform/current_dir.h"
#include "platform/drive_map.h"
#include "platform/durable.h"
#include "platform/file_identity.h"
#include "platform/new_file.h"
#include "platform/processors.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr int kQuestionStyle = ui::style::kYesNo | ui::style::kQuestion;

using formats::grouped;
using formats::leading_space;

// One split, from the press of "&Go!" to its normal end.
class SplitRun {
 public:
  explicit SplitRun(Operation& operation)
      : op_(operation),
        request_(operation.request()),
        window_(operation.window()),
        channels_(operation.channels()) {}

  void run() {
    prepare();
    ask_before_writing();
    write_split_files();
    finish();
  }

 private:
  // Opens the file, settles the split size and plans the split files; every
  // refusal comes here, before the first question and before anything is written.
  void prepare() {
    op_.log("Splitting file.");
    const std::string selected =
        request_.source_path.empty() ? make_archive() : request_.source_path;
    // The file this split reads, fixed now: the current folder may change
    // while the split yields.
    source_path_ = op_.attempt([&] { return platform::resolve_path(selected); });
    source_name_ = platform::dos_file_name(selected);
    op_.form().source_name = source_name_;

    op_.end_if_refused(check_readable_file(source_path_));
    op_.attempt(
        [&] { channels_.open(kSourceChannel, source_path_, platform::Access::kReadBytes); });
    // No file this run writes ever replaces the file it reads.
    source_guard_.emplace(source_path_);
    // What the file is now, to tell at the end whether it changed meanwhile.
    source_identity_ = platform::file_identity(source_path_);
    source_size_ = op_.attempt([&] { return channels_.length(kSourceChannel); });
    op_.log("Size of opened file: " + leading_space(source_size_));

    split_size_ = settle_split_size(op_);
    op_.log("Split size = " + leading_space(split_size_));
    raw_ = request_.raw_split;
    if (request_.checksum_file) checksums_.emplace();  // checksum file
    op_.dialogs().set_pointer(ui::Pointer::kArrowHourglass);
    base_ = formats::base_name(source_name_);
    op_.log("Filename = " + source_name_);

    if (static_cast<double>(source_size_) < split_size_) {
      refuse("File: '" + source_name_ + "' is only " + grouped(source_size_) +
             " bytes, and has to be at least " + grouped(split_size_) + " bytes.");
    }
    planned_ =
        planned_split_files(source_size_, header_allowance(source_name_, base_), split_size_);
    if (planned_ > formats::kHighestSetNumber)
      refuse("Cannot create more than " + std::to_string(formats::kHighestSetNumber) +
             " split files.");
    settle_recovery();

    if (raw_) op_.end_if_refused(check_batch_name(source_name_));
    op_.end_if_refused(check_not_writing_over_source(request_.dest_dir, base_, planned_, raw_,
                                                     checksums_.has_value(), source_path_));
    op_.end_if_refused(check_source_not_link(source_path_, request_.delete_orig));
    for (std::int64_t piece = 1; piece <= planned_; ++piece)
      op_.end_if_refused(
          check_writable_path(split_file_path(request_.dest_dir, base_, static_cast<int>(piece))));
    // Another run writing the same set is refused before anything is asked.
    op_.claim_target(split_file_path(request_.dest_dir, base_, 1));
  }

  // Recovery data: how many slices, refused before any question when the
  // slices would not fit the memory allowed.
  void settle_recovery() {
    const auto files = planned_files();
    recovery_slices_ =
        recovery_slice_count(request_.recovery, static_cast<std::int64_t>(files.size()));
    if (recovery_slices_ == 0) return;
    const auto memory =
        static_cast<double>(recovery_slice_size(files)) * static_cast<double>(recovery_slices_);
    op_.log("Recovery slices = " + leading_space(recovery_slices_));
    if (memory > static_cast<double>(kRecoveryMemoryLimit))
      refuse("Recovery data of " + grouped(static_cast<std::int64_t>(memory)) +
             " bytes is more than the " + grouped(kRecoveryMemoryLimit) +
             " bytes it may use. Choose less recovery data or a smaller split size.");
  }

  // The split files as the copy will write them: name, length, where their
  // data starts in the source.
  std::vector<PlannedSplitFile> planned_files() const {
    std::vector<PlannedSplitFile> files;
    std::int64_t offset = 0;
    for (std::int64_t piece = 1; piece <= planned_; ++piece) {
      if (piece > 1 && offset >= source_size_) break;
      const std::int64_t left = source_size_ - offset;
      const std::int64_t data_length =
          piece == planned_ ? left : std::min(whole_split_size(split_size_), left);
      PlannedSplitFile file;
      file.name = platform::dos_file_name(
          split_file_path(request_.dest_dir, base_, static_cast<int>(piece)));
      if (!raw_ && piece == 1) file.header = formats::header_record(source_name_, source_size_);
      file.length = static_cast<std::int64_t>(file.header.size()) + data_length;
      file.source_offset = offset;
      files.push_back(std::move(file));
      offset += data_length;
    }
    return files;
  }

  // No file selected: the archive command packs the source folder first.
  // Returns the archive's path.
  std::string make_archive() {
    const std::string archive = op_.attempt([&] {
      return disk::zip_files(op_.form(), request_.source_dir, op_.dialogs(), op_.diagnostic_log());
    });
    if (archive.empty()) op_.full_end();
    try {
      channels_.open(kArchiveProbeChannel, archive, platform::Access::kInputText);
      channels_.close(kArchiveProbeChannel);
    } catch (const platform::Error&) {
      // The probe's failure is its answer, not an operation error.
      refuse("Archive command failed.");
    }
    return archive;
  }

  // The questions: the split files, an old set in the way, the disk count.
  void ask_before_writing() {
    if (op_.message("Do you want to create " + leading_space(planned_) + " split files of " +
                        grouped(split_size_) + " bytes each?",
                    kQuestionStyle, "Split files?") != ui::Answer::kYes)
      op_.full_end();
    const std::string destination = request_.dest_dir;
    if (!ask_about_disk_in_drive()) op_.full_end();
    if (raw_) ask_before_replacing_batch_file(op_, destination, base_);
    if (checksums_) ask_before_replacing_checksum_file(op_, destination, base_);
    if (disk::is_floppy_root(destination) &&
        op_.message("You will need " + leading_space(planned_) + " formatted disks. Continue?",
                    kQuestionStyle, "Split files?") != ui::Answer::kYes)
      op_.full_end();
  }

  // Writes each split file that gets data, asking for room and for the next disk.
  void write_split_files() {
    op_.set_stop_removal([this] { remove_split_files_at_hand(); });
    op_.set_stop_report([this] {
      return "The source '" + source_path_ +
             "' is kept; the split files this run wrote were removed.";
    });
    if (recovery_slices_ > 0) {
      recovery_.emplace(op_, source_path_, planned_files(), recovery_slices_,
                        recovery_threads(platform::usable_processors(),
                                         static_cast<std::size_t>(recovery_slices_)));
      if (checksums_) checksums_.emplace(recovery_->listener(), recovery_->feed_chunks());
    }
    for (std::int64_t piece = 1; piece <= planned_; ++piece) {
      if (piece > 1 && running_total_ >= source_size_) break;  // no empty last split file
      const auto split_path = split_file_path(request_.dest_dir, base_, static_cast<int>(piece));
      // The first split file of a normal set needs room for its header record too.
      const std::int64_t header_bytes = !raw_ && piece == 1 ? header_length() : 0;
      wait_for_room(op_, RoomRequest{split_size_ + static_cast<double>(header_bytes), source_path_,
                                     written_paths(), [&] { return ask_about_disk_in_drive(); }});

      // The first split file on this disk (or in this folder): an old batch
      // file goes now, never to seal a set that is not finished.
      if (raw_ && written_.size() == first_on_disk_in_drive_ &&
          (piece == 1 || old_set_.holds(batch_file_path(request_.dest_dir, base_))))
        remove_batch_file_before_writing(op_, request_.dest_dir, base_);
      op_.log("Opening split file = " + split_path);
      make_way_for_new_file(op_, split_path);
      op_.attempt([&] { channels_.open(kSplitChannel, split_path, platform::Access::kNewFile); });

      const std::int64_t left = source_size_ - running_total_;
      const std::int64_t data_length =
          piece == planned_ ? left : std::min(whole_split_size(split_size_), left);
      written_.push_back(WrittenSplitFile{split_path, header_bytes + data_length});
      const std::string caption =
          "Writing file: " + leading_space(piece) + " of " + leading_space(planned_);
      window_.set_status(caption);
      op_.log(caption);
      if (header_bytes > 0) write_header(split_path);
      HashFeed* const hashes = feed();
      copy_data(op_, {{kSourceChannel, kSplitChannel}, data_length, hashes}, running_total_);
      op_.attempt([&] { channels_.close(kSplitChannel); });
      if (checksums_)
        checksums_->end_split_file(op_, split_path);  // checksum file
      else if (recovery_)
        recovery_->feed().close_split_file();
      if (const auto identity = platform::file_identity(split_path))
        written_files_.push_back(*identity);

      const bool more_to_write = piece < planned_ && running_total_ < source_size_;
      if (more_to_write && disk::is_floppy_root(request_.dest_dir)) ask_for_next_disk();
    }
  }

  std::int64_t header_length() const {
    return static_cast<std::int64_t>(formats::header_record(source_name_, source_size_).size());
  }

  // "Replace them?" for an old set on the disk in the drive (in the
  // destination folder), this split's own split files not counted: false
  // when declined.
  bool ask_about_disk_in_drive() {
    return ask_to_replace_old_set(op_, request_.dest_dir, base_, written_files_, old_set_);
  }

  // The header record; a name too long for it is stored shortened, and the
  // log and the notice say so.
  void write_header(const std::string& split_path) {
    const std::string stored = formats::header_stored_name(source_name_, source_size_);
    if (stored != source_name_)
      op_.note("The name stored in '" + split_path + "' was shortened to '" + stored +
               "' to fit its header record.");
    const std::string record = formats::header_record(source_name_, source_size_);
    op_.attempt([&] { channels_.write(kSplitChannel, std::as_bytes(std::span(record))); });
    if (HashFeed* const hashes = feed())
      hashes->add(std::as_bytes(std::span(record)), HashFeed::Stream::kSplitFileOnly);
  }

  // Where the copy's bytes pass through memory: for the checksum file, the
  // recovery data or both; nullptr for neither.
  HashFeed* feed() {
    if (checksums_) return &checksums_->feed();
    return recovery_ ? &recovery_->feed() : nullptr;
  }

  std::vector<std::string> written_paths() const {
    std::vector<std::string> paths;
    for (const auto& file : written_) paths.push_back(file.path);
    return paths;
  }

  // Each disk put in is looked at for an old set: declining to replace it
  // asks for another disk.
  void ask_for_next_disk() {
    for (;;) {
      if (op_.message("Please insert next disk in drive '" + request_.dest_dir + "'",
                      ui::style::kOkCancel, "Insert New Disk") != ui::Answer::kOk) {
        op_.message("Split Operation Canceled.", ui::style::kCritical, "ERROR");
        op_.full_end();
      }
      first_on_disk_in_drive_ = written_.size();
      if (ask_about_disk_in_drive()) return;
    }
  }

  // The normal end: batch file, leftovers of an old set, the final box, and
  // the source deleted when asked (never from a floppy root, never after a
  // bad-disk error, never when it changed during the split or a split file
  // is not whole).
  void finish() {
    const std::string destination = request_.dest_dir;
    const auto created = static_cast<std::int64_t>(written_.size());
    if (raw_) write_batch_file(destination, created);
    // Checksum file: written last, so it names every split file.
    if (checksums_)
      checksums_->write(op_, destination, base_,
                        rebuilt_name_of_set(source_name_, source_size_, raw_));
    else if (old_set_.holds(checksum_file_path(destination, base_)))
      remove_old_checksum_file(op_, destination, base_);
    if (recovery_)
      recovery_->write(op_, destination, base_, created,
                       std::string("Created by Parvix version ") + parvix::kVersion);
    // Only files of the disk (or folder) the last "Replace them?" was about.
    if (!old_set_.empty()) {
      const auto asked_about = [&](const std::string& path) { return old_set_.holds(path); };
      remove_stale_files(op_, destination, base_, created, raw_, source_path_, asked_about);
      if (!recovery_)
        remove_stale_recovery_files(op_, destination, base_, source_path_, asked_about);
    }
    op_.log("Done Splitting");
    op_.message(leading_space(created) + " files were created in \"" + destination + "\"",
                ui::style::kInformation, "Split Finished");
    op_.attempt([&] { channels_.close(kSourceChannel); });
    // Data written after a bad-disk error may be incomplete: keep the source.
    const bool source_on_floppy = disk::is_floppy_root(platform::dos_directory(source_path_));
    const bool deleting = !source_on_floppy && request_.delete_orig && !op_.disk_error_reported();
    if (const auto changed = check_source_unchanged(source_path_, source_identity_, deleting)) {
      keep_source(*changed);
      return;
    }
    if (!deleting) return;
    // The source goes only while every split file is whole where it was
    // written (the disks taken out of a floppy drive cannot be looked at).
    if (!disk::is_floppy_root(destination)) {
      if (const auto not_whole = check_split_files_whole(written_)) {
        keep_source(*not_whole);
        return;
      }
    }
    put_set_on_disk(destination);
    if (op_.disk_error_reported()) return;  // a flush failed: the source stays
    op_.attempt("Deleting", source_path_, [&] { platform::delete_file(source_path_); });
  }

  // Durable before destructive: the split files at hand, the batch file and
  // the folder's entries for them are on the disk before the source goes.
  void put_set_on_disk(const std::string& destination) {
    std::vector<std::string> files;
    for (std::size_t i = first_on_disk_in_drive_; i < written_.size(); ++i)
      files.push_back(written_[i].path);
    if (raw_) files.push_back(batch_file_path(destination, base_));
    for (const auto& path : files)
      op_.attempt("Flushing", path, [&] { platform::flush_file_to_disk(path); });
    op_.attempt("Flushing", destination, [&] { platform::flush_folder_to_disk(destination); });
  }

  void write_batch_file(const std::string& destination, std::int64_t created) {
    const std::string path = batch_file_path(destination, base_);
    op_.attempt([&] { channels_.open(kBatchChannel, path, platform::Access::kNewFile); });
    for (const auto& line :
         formats::rejoin_batch_lines(base_, source_name_, static_cast<int>(created)))
      op_.attempt([&] { channels_.write_line(kBatchChannel, formats::to_ansi(line)); });
    op_.attempt([&] { channels_.close(kBatchChannel); });
  }

  // A split stopped halfway leaves no split file that would look finished:
  // those this run wrote go, as far as they are still at hand (of a floppy
  // set, the disk in the drive). One that cannot be removed is passed over.
  void remove_split_files_at_hand() {
    for (std::size_t i = first_on_disk_in_drive_; i < written_.size(); ++i) {
      try {
        platform::delete_file(written_[i].path);
      } catch (const platform::Error&) {
      }
    }
  }

  // Says in the log and in its box why the source was not deleted.
  void keep_source(const Refusal& refusal) {
    op_.log(refusal.text);
    op_.show(refusal);
  }

  [[noreturn]] void refuse(const std::string& text) {
    op_.message(text, ui::style::kCritical, "Error!");
    op_.full_end();
  }

  Operation& op_;
  const ui::RunRequest& request_;
  ui::WindowOutput& window_;
  StepChannels& channels_;

  std::string source_path_;  // absolute; the file this split reads and may delete
  std::string source_name_;
  std::int64_t source_size_ = 0;
  double split_size_ = 0;
  bool raw_ = false;
  std::string base_;
  std::int64_t planned_ = 0;  // last_index + 1
  std::int64_t running_total_ = 0;
  std::optional<platform::FileIdentity> source_identity_;
  std::vector<WrittenSplitFile> written_;              // the split files this run created, in order
  std::size_t first_on_disk_in_drive_ = 0;             // of written_; the earlier disks are out
  std::vector<platform::FileIdentity> written_files_;  // as they were when written
  OldSetRecord old_set_;  // the old set "Replace them?" was last answered Yes for
  std::int64_t recovery_slices_ = 0;
  std::optional<SplitRecovery> recovery_;
  std::optional<SplitChecksums> checksums_;
  std::optional<platform::SourceGuard> source_guard_;
};

}  // namespace

void run_split(Operation& operation) {
  SplitRun(operation).run();
}

}  // namespace engine
