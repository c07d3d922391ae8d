#pragma once
// File channels 1 to 9: every open file is held on a small number fixed by
// its role. Opening a channel that is already open fails (55); closing one
// that is not open does nothing. Positions count from 1.
//
// Each channel buffers its reads and writes, so 5000-byte blocks and single
// bytes both stay cheap. Errors are reported per operation the program
// performs (a block read, a byte write, ...); a failure of the system call
// beneath the buffer surfaces at the operation that triggered it.
//
// A failed block or byte read or write still advances the position by its
// size (a failed read fills its buffer with zeros), so an operation that goes
// on after the error keeps every later byte at its own offset.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

enum class Access {
  kReadBytes,       // read only; a missing file opens as an empty file, and nothing is created
  kWriteBytes,      // read and write; created, or emptied when it exists
  kReadWriteBytes,  // read and write; created when missing, kept when it exists
  kInputText,       // read only; a missing file fails with 53 (the existence probe)
  kOutputText,      // write lines; created, or emptied when it exists
};

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 9;

class Channels {
 public:
  Channels();
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void open(int channel, std::string_view dos_path, Access access);
  void close(int channel);
  // Closes without reaching over the writes that failed at the end: for an
  // operation that stops at its error, the file stays as far as it was written.
  void close_as_written(int channel);
  void close_all();
  bool is_open(int channel) const;

  // The DOS path the channel was opened with ("" when closed).
  std::string path(int channel) const;
  // False when a kReadBytes open found no file.
  bool file_exists(int channel) const;

  // Length in bytes of the open file, buffered writes included.
  std::int64_t length(int channel);
  // 1-based position of the next byte read or written.
  std::int64_t position(int channel) const;

  // Reads exactly INTO.size() bytes; throws 62 past the end of the file.
  void read(int channel, std::span<std::byte> into);
  std::byte read_byte(int channel);

  void write(int channel, std::span<const std::byte> from);
  void write_byte(int channel, std::byte value);
  // TEXT (already in the 8-bit code page) followed by CR LF.
  void write_line(int channel, std::string_view text);
  // Pushes buffered writes to the file (and the line to the disk for the log).
  void flush(int channel);

 private:
  struct Slot;
  Slot& open_slot(int channel);
  const Slot& open_slot(int channel) const;
  std::unique_ptr<Slot> slots_[kLastChannel + 1];
};

// The process-wide channel table.
Channels& channels();

// Deletes a file (Kill). Throws 53 when it does not exist.
void delete_file(std::string_view dos_path);

// True when the path names an existing regular file.
bool file_exists(std::string_view dos_path);

// True when the path names an existing directory.
bool directory_exists(std::string_view dos_path);

// Length of a file by name (FileLen). Throws 53 when it does not exist.
std::int64_t file_length(std::string_view dos_path);

// True when both paths reach the same file (same device and inode).
bool same_file(std::string_view dos_path_a, std::string_view dos_path_b);

}  // namespace platform
