// libmount is opened on first use, not at start-up: only the floppy erase
// reads the mount table, and loading libmount (with libblkid, libselinux and
// libpcre2 behind it, every symbol bound at once) was a large part of
// parvix-cli's start-up. These stand in for the functions erase_guard calls.
// Without the library no table is read, and no folder is taken for the root
// of a disk of its own, so nothing is erased.

#include "formats/lazy_library.h"

#include <libmount/libmount.h>

namespace {

formats::LazyLibrary& libmount() {
  static formats::LazyLibrary library(PARVIX_MOUNT_SONAME);
  return library;
}

template <typename Function>
Function* real(const char* name) {
  return libmount().function<Function>(name);
}

}  // namespace

extern "C" {

libmnt_table* mnt_new_table_from_file(const char* filename) {
  static auto* const call = real<libmnt_table*(const char*)>("mnt_new_table_from_file");
  return call ? call(filename) : nullptr;
}

libmnt_fs* mnt_table_find_target(libmnt_table* table, const char* path, int direction) {
  static auto* const call =
      real<libmnt_fs*(libmnt_table*, const char*, int)>("mnt_table_find_target");
  return call && table ? call(table, path, direction) : nullptr;
}

const char* mnt_fs_get_root(libmnt_fs* fs) {
  static auto* const call = real<const char*(libmnt_fs*)>("mnt_fs_get_root");
  return call && fs ? call(fs) : nullptr;
}

void mnt_unref_table(libmnt_table* table) {
  static auto* const call = real<void(libmnt_table*)>("mnt_unref_table");
  if (call && table) call(table);
}

}  // extern "C"
