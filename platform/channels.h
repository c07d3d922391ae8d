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
// on after the error keeps every later byte at its own offset. A failed write
// never lengthens the file: one that fails last leaves it short.

#include "platform/memory_file.h"
#include "platform/new_file.h"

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
  // read and write a file created new (platform/new_file.h): whatever stood
  // at the name makes way, and the file ends with its mode when closed
  kNewFile,
};

// Large physical reads and writes; the program's 5000-byte blocks and single
// bytes are served from each channel's buffer. 128 KiB: the system caches a
// written file in pieces as large as the writes, and larger pieces proved
// slow to get on a virtual machine whose freed memory had gone back to its
// host, while 128 KiB writes cost next to nothing more than larger ones.
inline constexpr std::size_t kDefaultChannelBufferSize = std::size_t{1} << 17;

inline constexpr int kFirstChannel = 1;
inline constexpr int kLastChannel = 9;

class Channels {
 public:
  // Every channel of the table buffers BUFFER_SIZE bytes (at least 1).
  explicit Channels(std::size_t buffer_size = kDefaultChannelBufferSize);
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  void open(int channel, std::string_view dos_path, Access access);
  // Opens CHANNEL to read FILE's bytes (kReadBytes) as those of the file at
  // DOS_PATH, which is not looked at: path() says DOS_PATH. FILE must outlive
  // the open.
  void open_memory_file(int channel, std::string_view dos_path, const MemoryFile& file);
  // Reopens, to read and write (as kReadWriteBytes), the regular file at
  // DOS_PATH that the program made itself and recorded as DEVICE and INODE:
  // a link at the name is not followed and nothing is created. A file that
  // is not that one, has other links, is the run's source or holds fewer
  // than LENGTH bytes fails with 75, untouched. The file is cut to LENGTH
  // and the channel placed at its end.
  void reopen_own_file(int channel, std::string_view dos_path, std::uint64_t device,
                       std::uint64_t inode, std::int64_t length);
  // The mode a kNewFile channel's file gets when it is closed (by default
  // that of the file it replaced).
  void set_final_mode(int channel, const FileMode& mode);
  void close(int channel);
  // The same as close: a file stays as far as its writes reached the disk,
  // and a write that failed never lengthens it.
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
  // The next byte read or written is the one after the file's end (a file
  // opened to be written on from where it ends).
  void move_to_end(int channel);

  // Reads exactly INTO.size() bytes; throws 62 past the end of the file.
  void read(int channel, std::span<std::byte> into);
  std::byte read_byte(int channel);

  void write(int channel, std::span<const std::byte> from);
  void write_byte(int channel, std::byte value);
  // TEXT (already in the 8-bit code page) followed by CR LF.
  void write_line(int channel, std::string_view text);
  // Pushes buffered writes to the file (and the line to the disk for the log).
  void flush(int channel);
  // Pushes buffered writes to the file and the file's data to the disk
  // (fdatasync): before the only other copy of that data is deleted.
  void flush_to_disk(int channel);

  // The copy path, for data that goes from one file to another unchanged.
  // take() is a block read of COUNT bytes of FROM and take_byte() a read of
  // one byte, with the checks, errors and position moves of read() and
  // read_byte(); pass_on() then writes what was taken to TO with the checks,
  // errors and position moves of write() or write_byte(). A failed take
  // passes on zeros. The bytes themselves never pass through the caller's
  // memory: they are read from FROM's file straight into TO's buffer in
  // large reads and TO's file is written in whole buffers at multiples of the
  // buffer's length, or, where the file system can share blocks or copy on
  // its server (kernel_copy.h), the system copies them file to file in long
  // runs. Any other use of either channel, and any open,
  // completes the outstanding copy first.
  void take(int from, std::size_t count);
  void take_byte(int from);
  void pass_on(int to);
  // Up to COUNT take_byte and pass_on pairs from FROM to TO at once, as long
  // as none of them could fail or reach a file: no fault armed, every byte
  // in FROM's file, and each one only growing the run the bytes before it
  // began. Returns how many pairs it made; 0 when the next pair needs its
  // own steps (the caller then makes it, and may try again).
  std::int64_t pass_bytes_on(int from, int to, std::int64_t count);

 private:
  struct Slot;
  // What the last take read, until pass_on writes it.
  struct Taken {
    bool valid = false;
    int from = 0;
    std::int64_t offset = 0;  // in FROM's file
    std::size_t count = 0;
    bool zeros = false;  // the take failed
    bool single_byte = false;
  };
  // Bytes passed on but not read yet: one run of FROM's file, grown while
  // takes and passes follow each other in both files, bound for TO's buffer
  // right behind the bytes it holds. Empty when LENGTH is 0.
  struct PendingCopy {
    int from = 0;
    int to = 0;
    std::int64_t from_offset = 0;
    std::int64_t length = 0;
    std::int64_t window_end = 0;  // where TO's buffer is full: the run ends there at the latest
  };

  Slot& open_slot(int channel);
  const Slot& open_slot(int channel) const;
  void take_from(int from, std::size_t count, bool single_byte);
  bool extends_run(const Slot& to_slot, int to, int from, std::int64_t from_offset) const;
  void pass_on_copy(Slot& to_slot, int to, const Taken& taken);
  void begin_run(Slot& to_slot, int to, int from, std::int64_t from_offset);
  // Makes the pending copy (into TO's buffer, or file to file); on failure
  // the run is dropped and the error thrown.
  void settle_copy();
  bool copy_in_kernel(const Slot& from, Slot& to, const PendingCopy& run);
  void settle_copy_of(int channel);

  std::size_t buffer_size_;
  std::unique_ptr<Slot> slots_[kLastChannel + 1];
  Taken taken_;
  PendingCopy pending_;
  // Buffers of closed channels, kept for the channel's next open.
  std::unique_ptr<std::byte[]> spare_buffers_[kLastChannel + 1];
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
