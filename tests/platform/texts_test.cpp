// The error table.

#include "platform/errors.h"

#include <errno.h>

#include <gtest/gtest.h>

namespace {

// Feeds errno values to Error::from_errno and compares the run-time number and description; the
// mapping is many to one, since EACCES and EROFS both give 70.
TEST(ErrorTable, ErrnoMapsToRunTimeNumbers) {
  const struct {
    int errno_value;
    int number;
    const char* description;
  } cases[] = {
      {ENOENT, 53, "File not found"},    {EIO, 57, "Device I/O error"},
      {ENOSPC, 61, "Disk full"},         {ENXIO, 68, "Device unavailable"},
      {EACCES, 70, "Permission denied"}, {EROFS, 70, "Permission denied"},
      {ENOTDIR, 76, "Path not found"},   {EISDIR, 75, "Path/File access error"},
  };
  for (const auto& c : cases) {
    const auto error = platform::Error::from_errno(c.errno_value);
    EXPECT_EQ(error.number(), c.number) << c.errno_value;
    EXPECT_EQ(error.description(), c.description);
  }
  // An Error built from the number alone finds its own description, and the box text adds the
  // final full stop.
  EXPECT_EQ(platform::error_box_text(platform::Error(57)), "Error # 57 : Device I/O error.");
  EXPECT_EQ(platform::error_description(71), "Disk not ready");
}

}  // namespace
