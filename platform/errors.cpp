/*
 * Turns errno values and BASIC error numbers into the one Error type and the texts made from it.
 * An errno is first reduced to a number by the switch, and the number then finds its text in the
 * table. The failed step and path are attached later, while the Error travels up, and are kept out
 * of the box text.
 */
#include "platform/errors.h"

#include <errno.h>

#include <map>

namespace platform {

namespace {

// The run-time error numbers and their texts.
const std::map<int, const char*>& descriptions() {
  // Built on the first call and shared afterwards. The numbers 6 and 74 have a text here but no
  // constant in err.
  static const std::map<int, const char*> table = {
      {err::kInvalidCall, "Invalid procedure call"},
      {6, "Overflow"},
      {err::kOutOfMemory, "Out of memory"},
      {err::kBadFileNameOrNumber, "Bad file name or number"},
      {err::kFileNotFound, "File not found"},
      {err::kBadFileMode, "Bad file mode"},
      {err::kFileAlreadyOpen, "File already open"},
      {err::kDeviceIo, "Device I/O error"},
      {err::kFileAlreadyExists, "File already exists"},
      {err::kDiskFull, "Disk full"},
      {err::kInputPastEnd, "Input past end of file"},
      {err::kTooManyFiles, "Too many files"},
      {err::kDeviceUnavailable, "Device unavailable"},
      {err::kPermissionDenied, "Permission denied"},
      {err::kDiskNotReady, "Disk not ready"},
      {74, "Can't rename with different drive"},
      {err::kPathFileAccess, "Path/File access error"},
      {err::kPathNotFound, "Path not found"},
  };
  return table;
}

}  // namespace

std::string error_description(int number) {
  const auto& table = descriptions();
  auto it = table.find(number);
  // A number outside the table is no failure: it gets the generic text, so any int can be
  // described.
  return it != table.end() ? it->second : "Application-defined or object-defined error";
}

int error_number_from_errno(int errno_value) {
  // Many errno values share one number, so the original errno cannot be recovered from an Error.
  // ENOSPC, EDQUOT and EFBIG all become 61, for example.
  switch (errno_value) {
    case ENOENT:
      return err::kFileNotFound;
    case ENOTDIR:
      return err::kPathNotFound;
    case EIO:
      return err::kDeviceIo;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return err::kDeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return err::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kPermissionDenied;
    case EEXIST:
      return err::kFileAlreadyExists;
    case EMFILE:
    case ENFILE:
      return err::kTooManyFiles;
    case ENOMEM:
      return err::kOutOfMemory;
    case ENAMETOOLONG:
    case EBADF:
      return err::kBadFileNameOrNumber;
    case EINVAL:
      return err::kInvalidCall;
    default:
      return err::kPathFileAccess;  // EISDIR, EBUSY, ELOOP, ETXTBSY and the rest
  }
}

// what() carries number and text together, as in "57 Device I/O error"; description() gives the
// text alone.
Error::Error(int number)
    : std::runtime_error(std::to_string(number) + " " + error_description(number)),
      number_(number) {}

void Error::name_step(std::string_view step, std::string_view dos_path) {
  // An outer caller may name its own step without checking, because a step already set is kept
  // together with its path.
  if (!step_.empty()) return;
  step_ = step;
  path_ = dos_path;
}

std::string error_step_text(const Error& error) {
  if (error.step().empty()) return {};
  return error.step() + " '" + error.path() + "' failed.";
}

std::string error_box_text(const Error& error) {
  std::string number = std::to_string(error.number());
  // The space stands where a minus sign would: 57 gives "Error # 57 : Device I/O error." and -1
  // gives "Error #-1 : " before its text.
  if (error.number() >= 0) number.insert(0, " ");
  return "Error #" + number + " : " + error.description() + ".";
}

}  // namespace platform
