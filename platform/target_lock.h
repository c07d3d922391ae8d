#pragma once
// A claim on a file a run is about to write (a split file set, a rebuilt
// file), so that two runs never write the same one at once. It leaves
// nothing on disk: the claim is a lock held on the file's folder itself, one
// byte of it chosen by the file's name, and it ends when the claim is
// dropped or the process ends, however it ends.

#include <string_view>

namespace platform {

class TargetLock {
 public:
  TargetLock() = default;
  ~TargetLock();
  TargetLock(TargetLock&& other) noexcept;
  TargetLock& operator=(TargetLock&& other) noexcept;
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

  // Claims the file at DOS_PATH for this run. False when another run (in
  // this process or another) holds it. A folder that cannot be reached or
  // locked is no claim of anyone's: true, and the steps that write there
  // report their own errors.
  bool claim(std::string_view dos_path);

 private:
  void release();
  int folder_fd_ = -1;
};

}  // namespace platform
