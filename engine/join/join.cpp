#include "engine/join/join.h"

#include "disk/disk_services.h"
#include "engine/join/deletion_checks.h"
#include "engine/join/hidden_rebuilt_file.h"
#include "engine/join/join_checksums.h"
#include "engine/join/join_floppy_repair.h"
#include "engine/join/join_guards.h"
#include "engine/join/join_repair.h"
#include "engine/join/join_state.h"
#include "engine/join/kept_join.h"
#include "engine/join/rebuilt_file.h"
#include "engine/join/rejoin_batch_name.h"
#include "engine/run/channel_roles.h"
#include "engine/run/data_copy.h"
#include "engine/set/path_checks.h"
#include "engine/set/set_check.h"
#include "engine/set/set_files.h"
#include "engine/set/set_folder.h"
#include "formats/number_text.h"
#include "formats/set_format.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/durable.h"
#include "platform/file_kind.h"
#include "platform/new_file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

namespace {

// Yes and No, question icon, No the default (style 292).
constexpr int kQuestionNoByDefault =
    ui::style::kYesNo | ui::style::kQuestion | ui::style::kSecondDefault;

std::string raw_gap_text(const std::string& path) {
  return "The join stopped at a missing or empty split file, but later ones follow: " + path;
}

// One join, from the press of "&Go!" to its end sequence. Split files are
// read on channel 2 and appended on channel 1 to a hidden file beside the
// rebuilt file, renamed over it once the join is whole.
class Join {
 public:
  explicit Join(Operation& operation)
      : op_(operation),
        request_(operation.request()),
        form_(operation.form()),
        window_(operation.window()) {}

  [[noreturn]] void run();
  // On every way out but the finish: the hidden file goes, unless it holds
  // the only copy of split files already deleted; then it stays and the user
  // is told where. Never throws but for a box that does.
  void leave_no_partial_file();

 private:
  void start();
  void check_free_space();
  void open_split_file();
  [[noreturn]] void finish_raw_join_at_empty_split_file();
  bool retry_split_file(const std::string& text, bool delete_if_empty);
  bool repair_from_last_disk();
  void check_set_before_writing(const std::optional<formats::HeaderRecord>& header);
  void note_raw_set_count();
  void check_rebuilt_path();
  void commit_rebuilt_file();
  void open_rebuilt_file();
  std::string ask_rebuilt_name();
  platform::PathEntry ask_before_overwriting();
  std::string overwrite_question(const platform::PathEntry& existing) const;
  void copy_split_file();
  void before_next_split_file();
  [[noreturn]] void finish();
  [[noreturn]] void stop_at_checksum_mismatch(const ChecksumMismatch& mismatch);
  void delete_split_files_kept_for_checks();
  std::string stop_report() const;
  bool continue_kept_join();
  static bool is_recorded_file(const KeptJoin& kept);
  void record_kept_data();

  void log(const std::string& text) { op_.log(text); }
  ui::Answer message(const std::string& text, int style, const std::string& title) {
    return op_.message(text, style, title);
  }
  StepChannels& channels() { return op_.channels(); }
  bool source_is_floppy() const { return disk::is_floppy_root(request_.source_dir); }
  // Split files may be deleted only while no bad-disk error has put the
  // rebuilt file's content in doubt.
  bool may_delete_split_files() const {
    return !source_is_floppy() && request_.delete_split && !op_.disk_error_reported();
  }
  void delete_split_file_if_present(bool present);
  void delete_joined_split_file();

  Operation& op_;
  const ui::RunRequest& request_;
  ui::FormState& form_;
  ui::WindowOutput& window_;

  std::string split_folder_;  // the file list's folder
  std::string base_;
  int piece_number_ = 0;
  std::string split_path_;
  std::int64_t data_length_ = 0;
  std::int64_t running_total_ = 0;
  std::string size_text_;
  SetHeader header_;             // what the first split file said
  bool stopped_at_gap_ = false;  // a raw join ended while later split files exist

  HiddenRebuiltFile hidden_{op_};  // the file channel 1 writes
  bool replaces_file_ = false;     // a file of the rebuilt file's name was there
  std::optional<KeptJoin> kept_;   // the record of the data kept, once written
  DeletedSplitFiles deleted_;
  JoinChecksums checksums_;
  JoinRepair repair_;           // split files rebuilt in memory from the recovery data
  FloppyRepair floppy_repair_;  // the same from a floppy set's last disk
  std::string first_header_;    // split file 1's header record, as read
};

void Join::run() {
  start();
  for (;;) {
    ++piece_number_;
    split_path_ = platform::join_dos(split_folder_, formats::split_file_name(base_, piece_number_));
    check_free_space();
    for (;;) {
      op_.end_if_refused(check_readable_file(split_path_));
      open_split_file();
      if (data_length_ == 0) {
        if (header_.raw()) finish_raw_join_at_empty_split_file();
        if (retry_split_file("Cannot open file: " + split_path_, true)) continue;
        if (repair_from_last_disk()) continue;
        op_.full_end();
      }
      // A later split file of a header join never holds more than is missing.
      if (header_.read() && !header_.raw() &&
          data_length_ > header_.stored_size() - running_total_) {
        if (retry_split_file(past_stored_size_text(split_path_), false)) continue;
        if (repair_from_last_disk()) continue;
        op_.full_end();
      }
      break;
    }
    window_.set_status("Reading file: " + formats::leading_space(std::int64_t{piece_number_}));
    if (!header_.read()) open_rebuilt_file();
    copy_split_file();
    if (!header_.raw() && running_total_ == header_.stored_size()) finish();
    before_next_split_file();
  }
}

void Join::start() {
  log("Joining file.");
  form_.output_path.clear();
  form_.source_name = request_.selected_file;
  split_folder_ = request_.file_list_dir;
  if (request_.source_path.empty()) {
    message("Please select a file to join.", ui::style::kCritical, "Error!");
    op_.full_end();
  }
  // The floppy's disks are changed during the join: a rebuilt file on
  // them would be cut between disks.
  if (source_is_floppy())
    op_.end_if_refused(check_destination_off_floppy(request_.dest_dir, request_.source_dir));
  log("Selected file: " + form_.source_name);
  op_.dialogs().set_pointer(ui::Pointer::kArrowHourglass);
  base_ = formats::join_base_name(form_.source_name);
  op_.set_stop_report([this] { return stop_report(); });
  if (!source_is_floppy() && continue_kept_join()) return;
  checksums_.start(op_, split_folder_, base_, source_is_floppy());    // checksum file
  if (!source_is_floppy()) repair_.start(op_, split_folder_, base_);  // recovery data
}

// A kept record for this set in the destination: the data of the split files
// an earlier join deleted. When those split files are gone the join goes on
// from the data; when they are all still there the data holds nothing of its
// own and goes. Hidden files of Parvix that nothing accounts for are said.
bool Join::continue_kept_join() {
  const std::string destination = request_.dest_dir;
  auto kept = read_kept_record(destination, base_);
  if (kept && !same_dos_folder(kept->split_folder, split_folder_))
    kept.reset();  // another set of that name
  const auto data_size = [&]() -> std::int64_t {
    try {
      return platform::file_length(kept->data_path);
    } catch (const platform::Error&) {
      return -1;
    }
  };
  if (kept && !is_recorded_file(*kept)) {
    op_.note("The record '" + kept_record_path(destination, base_) + "' names '" + kept->data_path +
             "', which is not the file it recorded; both are left as they are.");
    kept.reset();
  }
  if (kept && data_size() < kept->data_bytes) {
    op_.note("The record '" + kept_record_path(destination, base_) + "' names '" + kept->data_path +
             "', which does not hold the data it should; both are left as they are.");
    kept.reset();
  }
  for (const auto& path : hidden_files_of_parvix(destination)) {
    if (kept && (path == kept->data_path || path == kept_record_path(destination, base_))) continue;
    if (path == kept_record_path(destination, base_)) continue;  // said above
    op_.note("'" + path + "' is a hidden file left by a run of Parvix that did not finish.");
  }
  if (!kept) return false;

  bool all_there = true;
  for (int number = 1; number < kept->next_number && all_there; ++number)
    all_there = op_.attempt([&] {
      return platform::file_exists(
          platform::join_dos(split_folder_, formats::split_file_name(base_, number)));
    });
  if (all_there) {
    op_.attempt("Deleting", kept->data_path, [&] { platform::delete_file(kept->data_path); });
    op_.attempt("Deleting", kept_record_path(destination, base_),
                [&] { remove_kept_record(destination, base_); });
    op_.note("Removed '" + kept->data_path +
             "': the split files whose data it kept are all still there.");
    return false;
  }

  op_.note("Continuing the join: " + kept_join_text(*kept));
  form_.output_name = kept->rebuilt_name;
  form_.output_path = platform::join_dos(destination, kept->rebuilt_name);
  op_.claim_target(form_.output_path);
  check_rebuilt_path();
  ask_before_overwriting();
  // Reopened through no link and only as the file recorded; the data past
  // the recorded bytes is a copy of split files still there.
  op_.attempt("Opening", kept->data_path, [&] {
    platform::Channels& table = channels();
    table.reopen_own_file(kRebuiltChannel, kept->data_path, kept->device, kept->inode,
                          kept->data_bytes);
  });
  hidden_.take_over(kept->data_path);
  kept_ = kept;
  piece_number_ = kept->next_number - 1;
  running_total_ = kept->data_bytes;
  if (kept->raw)
    header_.set_raw();
  else
    header_.set_stored_size(kept->stored_size);
  size_text_ = kept->size_text;
  deleted_.deleted(kept->next_number - 1, kept->data_bytes);
  return true;
}

// True when the kept data's name holds, itself and not through a link, the
// very file the record names by device and inode, with no other link to it.
bool Join::is_recorded_file(const KeptJoin& kept) {
  try {
    const auto entry = platform::path_entry(kept.data_path);
    return entry.kind == platform::PathEntry::Kind::kRegular && entry.links == 1 &&
           entry.device == kept.device && entry.inode == kept.inode;
  } catch (const platform::Error&) {
    return false;
  }
}

// What a stop leaves, as leave_no_partial_file leaves it.
std::string Join::stop_report() const {
  if (!deleted_.any())
    return "The split files in '" + split_folder_ + "' are kept; the unfinished file was removed.";
  return kept_data_text(hidden_.path(),
                        platform::join_dos(split_folder_, formats::split_file_name(
                                                              base_, deleted_.first_remaining())));
}

// Room for the bytes still to be written: the stored size less what is
// written already, nothing in a raw join or before the header is read. A
// failed query (0) therefore stops a header join; a negative count stops any.
void Join::check_free_space() {
  const std::string drive = request_.dest_dir.substr(0, 3);
  const std::int64_t free_space =
      op_.attempt([&] { return disk::GetDiskSpaceFree(drive, op_.dialogs(), request_.dest_dir); });
  log("Space Free: " + formats::leading_space(free_space));
  const std::int64_t still_missing = header_.raw() ? 0 : header_.stored_size() - running_total_;
  if (still_missing > free_space) {
    message("Not enough disk space on drive: " + drive, ui::style::kCritical, "Error!");
    op_.final_reset();
  }
}

void Join::open_split_file() {
  log("Opening file: " + split_path_);
  op_.attempt([&] {
    if (const auto* rebuilt = repair_.rebuilt(piece_number_))
      channels().open_memory_file(kSplitChannel, split_path_, *rebuilt);
    else if (const auto* held = floppy_repair_.file(piece_number_))
      channels().open_memory_file(kSplitChannel, split_path_, *held);
    else
      channels().open(kSplitChannel, split_path_, platform::Access::kReadBytes);
  });
  log("Opened file: " + split_path_);
  data_length_ = op_.attempt([&] { return channels().length(kSplitChannel); });
  log("Size of input file: " + formats::leading_space(data_length_));
}

// Closes channel 2 and deletes the split file when it exists (a missing one
// was opened as empty and left nothing behind).
void Join::delete_split_file_if_present(bool present) {
  op_.attempt([&] { channels().close(kSplitChannel); });
  // After a bad-disk error the length that made it look empty may be wrong.
  if (present && !op_.disk_error_reported())
    op_.attempt("Deleting", split_path_, [&] { platform::delete_file(split_path_); });
}

void Join::finish_raw_join_at_empty_split_file() {
  const bool present = op_.attempt([&] { return channels().file_exists(kSplitChannel); });
  delete_split_file_if_present(present);
  // The disks of a floppy set are not all at hand.
  if (!source_is_floppy())
    stopped_at_gap_ =
        op_.attempt([&] { return later_split_file_exists(split_folder_, base_, piece_number_); });
  finish();
}

// A split file of a header join that is missing or empty, or (later ones)
// holds more than is still missing. TEXT says which. Returns true when the
// user has put in another disk and the same number is to be tried again;
// every other way ends the join, and the hidden file goes with it.
bool Join::retry_split_file(const std::string& text, bool delete_if_empty) {
  if (header_.read() && delete_if_empty) {
    const bool present = op_.attempt([&] { return channels().file_exists(kSplitChannel); });
    delete_split_file_if_present(present);
  } else {
    // No rebuilt file yet, or a split file with data: it is left as it is.
    op_.attempt([&] { channels().close(kSplitChannel); });
  }
  message(text, ui::style::kCritical, "File Error");
  return source_is_floppy() &&
         message("Try Another Disk?", kQuestionNoByDefault, "Question") == ui::Answer::kYes;
}

// A split file of a floppy set that cannot be used: the recovery data on the
// set's last disk may rebuild it, and the join then goes on from memory.
// True when it did; false when there is nothing to repair from.
bool Join::repair_from_last_disk() {
  if (!source_is_floppy() || header_.raw() || floppy_repair_.file(piece_number_)) return false;
  if (hidden_.made()) op_.attempt([&] { channels().flush(kRebuiltChannel); });
  return floppy_repair_.run(op_,
                            {split_folder_, base_, piece_number_, hidden_.path(), first_header_});
}

// Where all split files are at hand, the whole set is looked at before
// anything is written: a header set must reach the stored size exactly at
// the end of a split file, with no number missing or empty before it; no
// split file of either kind may be a fifo or a device. A set that fails
// ends the join with nothing written or deleted.
void Join::check_set_before_writing(const std::optional<formats::HeaderRecord>& header) {
  if (source_is_floppy()) return;
  const SetCheck check = op_.attempt([&] {
    if (!header)
      return check_raw_set(
          repair_.with_rebuilt(split_files_on_disk(split_folder_, base_, std::nullopt), 0));
    const auto first_data = data_length_ - header->length;
    return check_header_set(
        header->size, repair_.with_rebuilt(split_files_on_disk(split_folder_, base_, first_data),
                                           header->length));
  });
  const auto refusal = refusal_of(check, split_folder_, base_);
  if (!refusal) return;
  op_.attempt([&] { channels().close(kSplitChannel); });
  op_.show(*refusal);
  op_.full_end();
}

// The rebuilt file's path takes a regular file or nothing. A link there is
// replaced by the rename, never written through; one that leads nowhere is
// refused, and so is a fifo or a device. A folder cannot be renamed over.
void Join::check_rebuilt_path() {
  const std::string& path = form_.output_path;
  const auto kind = op_.attempt([&] { return platform::file_kind(path); });
  op_.end_if_refused(check_writable_kind(kind, path));
  if (kind == platform::FileKind::kDirectory) {
    op_.attempt([] { throw platform::Error(platform::err::kPathFileAccess); });
    op_.final_reset();
  }
}

// The join is whole: the hidden file, closed, takes the rebuilt file's name.
// When it replaces a file, or split files are to be deleted, the new file is
// on the disk before the rename and the rename before anything else.
void Join::commit_rebuilt_file() {
  const bool durable = replaces_file_ || may_delete_split_files() || kept_.has_value();
  hidden_.commit(form_.output_path, request_.dest_dir, durable, replaces_file_);
  // The kept data has its name now: the record of it goes.
  if (kept_)
    op_.attempt("Deleting", kept_record_path(request_.dest_dir, base_),
                [&] { remove_kept_record(request_.dest_dir, base_); });
}

void Join::leave_no_partial_file() {
  if (!hidden_.made() || hidden_.committed()) return;
  hidden_.close_quietly();
  if (!deleted_.any()) {
    hidden_.remove_quietly();
    // A record written for a split file whose delete then failed goes too.
    if (kept_) {
      try {
        remove_kept_record(request_.dest_dir, base_);
      } catch (const platform::Error&) {
      }
    }
    return;
  }
  // The record says what stays: a delete that failed after it was written
  // leaves less kept than it said.
  if (kept_ && kept_->data_bytes != deleted_.bytes()) {
    kept_->data_bytes = deleted_.bytes();
    kept_->next_number = deleted_.first_remaining();
    try {
      write_kept_record(request_.dest_dir, *kept_);
    } catch (const platform::Error&) {
    }
  }
  // Only the data of the split files deleted stays, so that it and the split
  // files still there make the whole file.
  hidden_.cut_quietly(deleted_.bytes());
  message(kept_data_text(hidden_.path(),
                         platform::join_dos(split_folder_, formats::split_file_name(
                                                               base_, deleted_.first_remaining()))),
          ui::style::kExclamation, "Warning");
}

// The first split file: its header record names the rebuilt file (or, in a
// raw set, the user does), which is then created empty on channel 1.
void Join::open_rebuilt_file() {
  const auto header = op_.attempt(
      "Reading", split_path_, [&] { return read_header(channels(), kSplitChannel, data_length_); });
  check_set_before_writing(header);
  std::string name;
  if (!header) {
    message("Could not find Parvix header record, Joining raw files.", ui::style::kExclamation,
            "Warning");
    // A raw split stopped or killed before its end leaves no batch file.
    if (!source_is_floppy()) note_raw_set_count();
    name = ask_rebuilt_name();
    header_.set_raw();
    op_.attempt([&] { channels().close(kSplitChannel); });
    op_.attempt([&] { channels().open(kSplitChannel, split_path_, platform::Access::kReadBytes); });
  } else {
    size_text_ = header->size_text;
    header_.set_stored_size(header->size);
    checksums_.add_header(header->bytes);  // checksum file
    first_header_ = header->bytes;
    // A stored name that leaves nothing usable keeps the header join.
    const auto safe = formats::safe_rebuilt_name(header->stored_name);
    name = safe ? *safe : ask_rebuilt_name();
  }
  form_.output_name = name;
  form_.output_path = platform::join_dos(request_.dest_dir, name);
  op_.claim_target(form_.output_path);  // another run writing this file is refused
  log("Opening Orig file name: " + form_.output_path);
  log("Orig file size: " + size_text_);

  op_.end_if_refused(op_.attempt(
      [&] { return check_rebuilt_file_not_split_file(form_.output_path, base_, split_folder_); }));
  check_rebuilt_path();
  const platform::PathEntry existing = ask_before_overwriting();

  log("Opening file: " + form_.output_path);
  // An older file of that name stays whole until the new one replaces it,
  // and the new one takes its mode.
  hidden_.create(form_.output_path, existing.kind == platform::PathEntry::Kind::kRegular
                                        ? existing.mode
                                        : platform::new_file_mode());
  const std::int64_t header_length =
      op_.attempt([&] { return channels().position(kSplitChannel); }) - 1;
  if (!header_.raw()) data_length_ -= header_length;
}

// A raw set stores no size: the batch file, written last by the split, is
// the only sign that the split ended. With it, how many split files were
// found; without it, that the set cannot be checked.
void Join::note_raw_set_count() {
  const std::string batch = batch_file_path(split_folder_, base_);
  if (!op_.attempt([&] { return platform::file_exists(batch); })) {
    op_.note("No batch file '" + batch +
             "' lies beside this raw set: the set cannot be checked for completeness, and the "
             "join takes its split files up to the first one missing.");
    return;
  }
  const SetCheck check =
      op_.attempt([&] { return check_raw_set(split_files_on_disk(split_folder_, base_, {})); });
  // One that cannot be read is taken at its word.
  const int reach = rejoin_batch_reach(split_folder_, base_).value_or(formats::kHighestSetNumber);
  op_.note("The batch file '" + batch +
           "' lies beside this raw set: " + raw_set_count_text(base_, check.number, reach) + ".");
}

// The "Original Filename" prompt, again and again until the answer leaves a
// usable name (Cancel answers empty).
std::string Join::ask_rebuilt_name() {
  // A raw set's rejoin batch file beside it knows the name.
  const std::string offered = rejoin_batch_name(split_folder_, base_).value_or("");
  for (;;) {
    const std::string answer =
        op_.dialogs().input_box("Enter the original filename: ", "Original Filename", offered);
    if (auto safe = formats::safe_rebuilt_name(answer)) return *safe;
  }
}

// Whatever stands at the rebuilt file's name counts, a file this process
// cannot read included: "Overwrite it?", and No ends the join. Returns what
// stands there.
platform::PathEntry Join::ask_before_overwriting() {
  const auto existing = op_.attempt([&] { return platform::path_entry(form_.output_path); });
  replaces_file_ = existing.kind != platform::PathEntry::Kind::kMissing;
  if (replaces_file_ && message(overwrite_question(existing), kQuestionNoByDefault,
                                "Overwrite file") != ui::Answer::kYes)
    op_.final_reset();
  return existing;
}

// "Overwrite it?" for the file at the rebuilt file's name; a file with other
// hard links says that they keep the old content.
std::string Join::overwrite_question(const platform::PathEntry& existing) const {
  const std::string links =
      existing.kind == platform::PathEntry::Kind::kRegular && existing.links > 1
          ? " It has other links, which keep the old content."
          : "";
  return "File '" + form_.output_path + "' already exists." + links + " Overwrite it? ";
}

// Copies the data of the current split file in whole blocks and then byte
// by byte.
void Join::copy_split_file() {
  log("before copy loop. (join): ");
  copy_data(op_, {{kSplitChannel, kRebuiltChannel}, data_length_, checksums_.feed()},
            running_total_, [&] { log("after main copy loop. (join): "); });

  log("closing file: " + split_path_);
  op_.attempt([&] { channels().close(kSplitChannel); });
  log("closed file: " + split_path_);
  if (auto mismatch = checksums_.end_split_file(op_, split_path_))  // checksum file
    stop_at_checksum_mismatch(*mismatch);
  log("size of running total: " + formats::leading_space(running_total_));
  log("Orig file size: " + size_text_);
}

void Join::before_next_split_file() {
  if (source_is_floppy()) {
    if (floppy_repair_.file(piece_number_ + 1)) return;  // held in memory
    const auto answer = message("Please insert next disk in drive '" + request_.source_dir + "'",
                                ui::style::kOkCancel, "Insert Next Disk");
    if (answer != ui::Answer::kOk) {
      message("Join Operation Canceled.", ui::style::kCritical, "ERROR");
      op_.full_end();
    }
  } else if (may_delete_split_files() && !checksums_.checking() && !repair_.repaired_any()) {
    delete_joined_split_file();
  }
}

void Join::finish() {
  if (auto mismatch = checksums_.end_rebuilt_file(op_, form_.output_path))  // checksum file
    stop_at_checksum_mismatch(*mismatch);
  commit_rebuilt_file();
  if (stopped_at_gap_) message(raw_gap_text(split_path_), ui::style::kExclamation, "Warning");
  op_.attempt([&] { channels().close(kSplitChannel); });
  // A set repaired keeps its split files until the rebuilt file is whole.
  if (checksums_.checking() || repair_.repaired_any()) delete_split_files_kept_for_checks();
  // After a raw join split_path is the empty file already deleted.
  if (may_delete_split_files() && op_.attempt([&] { return platform::file_exists(split_path_); }))
    delete_joined_split_file();
  // Said once the disk looks as it says: the split files to go are gone.
  if (repair_.repaired_any())
    message(repair_.repaired_text(may_delete_split_files()), ui::style::kInformation,
            "Split Files Repaired");
  if (const auto names = floppy_repair_.rebuilt_names(); !names.empty())
    message(repaired_files_text(names, false), ui::style::kInformation, "Split Files Repaired");
  message("File \"" + form_.output_name + "\" was created in \"" + request_.dest_dir + "\"",
          ui::style::kInformation, "Join Finished");
  log("Join is done.");
  op_.full_end();
}

// The split file goes only once its bytes are in the file being built on
// disk (the hidden file, or the rebuilt file once renamed); a check that
// fails keeps it.
void Join::delete_joined_split_file() {
  const std::string& holder = hidden_.committed() ? form_.output_path : hidden_.path();
  op_.attempt([&] { confirm_file_holds(channels(), kRebuiltChannel, holder, running_total_); });
  // Durable before destructive: the bytes copied from the split file, and
  // the hidden file's entry in its folder, are on the disk before it goes
  // (once renamed, the commit put the rebuilt file there). A flush that
  // fails keeps it.
  if (!hidden_.committed() && may_delete_split_files())
    hidden_.flush_before_delete(request_.dest_dir);
  if (!may_delete_split_files()) return;
  if (!hidden_.committed()) record_kept_data();
  op_.attempt("Deleting", split_path_, [&] { platform::delete_file(split_path_); });
  deleted_.deleted(piece_number_, running_total_);
}

// Before a split file is deleted the record says that its data, and that of
// those before it, is in the hidden file: a join that ends before the
// rebuilt file has its name can then be finished by running it again.
void Join::record_kept_data() {
  KeptJoin kept;
  kept.data_path = hidden_.path();
  kept.split_folder = split_folder_;
  kept.base = base_;
  kept.next_number = piece_number_ + 1;
  kept.data_bytes = running_total_;
  kept.raw = header_.raw();
  kept.stored_size = header_.stored_size();
  kept.size_text = size_text_;
  kept.rebuilt_name = form_.output_name;
  // Which file holds the data, as created: a join that continues reopens
  // only that one.
  if (kept_) {
    kept.device = kept_->device;
    kept.inode = kept_->inode;
  } else {
    const auto entry = op_.attempt([&] { return platform::path_entry(hidden_.path()); });
    kept.device = entry.device;
    kept.inode = entry.inode;
  }
  op_.attempt("Writing", kept_record_path(request_.dest_dir, base_),
              [&] { write_kept_record(request_.dest_dir, kept); });
  kept_ = kept;
}

// Checksum file: a file that fails its check ends the join as any failed
// join ends: the box, then the file being built is removed on the way out,
// and every split file stays (while checks run, none is deleted before the end).
void Join::stop_at_checksum_mismatch(const ChecksumMismatch& mismatch) {
  message(mismatch.text, ui::style::kCritical, "Checksum Error");
  op_.full_end();
}

// Checksum file, or a set repaired: the split files before the last one, kept while the checks
// ran, go once the rebuilt file has passed its own.
void Join::delete_split_files_kept_for_checks() {
  const std::string last = split_path_;
  for (int number = 1; number < piece_number_ && may_delete_split_files(); ++number) {
    split_path_ = platform::join_dos(split_folder_, formats::split_file_name(base_, number));
    if (op_.attempt([&] { return platform::file_exists(split_path_); })) delete_joined_split_file();
  }
  split_path_ = last;
}

}  // namespace

void run_join(Operation& operation) {
  Join join(operation);
  try {
    join.run();
  } catch (...) {
    join.leave_no_partial_file();
    throw;
  }
}

}  // namespace engine
