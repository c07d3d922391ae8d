#pragma once
// Durable before destructive: what replaces the only other copy of some data
// is put on the disk before that copy is deleted, so that a power cut never
// finds the deletion on the disk and the data that replaces it not. Runs
// that delete or replace nothing never call these (they cost a disk's wait).
//
// fdatasync per file and one fsync of the folder, rather than syncfs: about
// as cheap for our own files (128 MB in 8 files on ext4: 0.25-0.43 s against
// 0.14-0.27 s), and never waits for other programs' writes to the same disk.
// A file still open on a channel is flushed by Channels::flush_to_disk.

#include <string>
#include <string_view>

namespace platform {

// Puts the data of the file at DOS_PATH on the disk (fdatasync).
void flush_file_to_disk(std::string_view dos_path);

// Puts the entries of the folder DOS_FOLDER on the disk (fsync of the
// folder): files made, renamed or deleted in it stay so after a power cut.
void flush_folder_to_disk(std::string_view dos_folder);

// Writes CONTENTS as the file DOS_PATH so that, whenever the power is cut,
// the file on the disk is either what it was or all of CONTENTS: a hidden
// file beside it is written, flushed and renamed over it, then the folder
// is flushed. The new file is only the owner's to read.
void replace_file_durably(std::string_view dos_path, std::string_view contents);

}  // namespace platform
