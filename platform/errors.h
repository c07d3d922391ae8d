#pragma once
// One numbering for every failure shown to the user: the classic BASIC
// run-time error numbers. Every platform service reports failures by throwing
// platform::Error; errno values are mapped in one table (errors.cpp).

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

namespace err {
inline constexpr int kInvalidCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// The description text of an error number ("Device I/O error").
std::string error_description(int number);

// The error number for an errno value (EIO -> 57, ENOSPC -> 61, ...).
int error_number_from_errno(int errno_value);

class Error : public std::runtime_error {
 public:
  explicit Error(int number);
  int number() const { return number_; }
  std::string description() const { return error_description(number_); }

  static Error from_errno(int errno_value) { return Error(error_number_from_errno(errno_value)); }

  // The step that failed ("Opening", "Deleting", ...) and the DOS path it
  // worked on, when whoever called the service knows them; empty otherwise.
  // The first caller to name them wins: the innermost step is the precise one.
  void name_step(std::string_view step, std::string_view dos_path);
  const std::string& step() const { return step_; }
  const std::string& path() const { return path_; }

 private:
  int number_;
  std::string step_;
  std::string path_;
};

// "Error #" + number in leading-space form + " : " + description + "."
// The text of every error box and of its log line.
std::string error_box_text(const Error& error);

// "<step> '<path>' failed." naming what ERROR interrupted; empty when the
// error names no step. Said beside the error box (log, parvix-cli), whose
// text stays as it is.
std::string error_step_text(const Error& error);

}  // namespace platform
