/*
 * Runs a table of numbered file channels, each a slot that ties a descriptor to one buffer holding
 * either read-ahead or, when dirty, pending writes. An open builds its slot completely and puts it
 * in the table last, so a failed open leaves the channel closed. Reads and writes check the access
 * mode and settle a pending copy before they touch the buffer, and go to the system only when the
 * buffer cannot serve them. Closing writes what is pending, then keeps the buffer for the
 * channel's next open. The free functions at the end work on file names and do not consult the
 * table, so they know nothing of buffered writes.
 */
#include "platform/channels.h"

#include "platform/channel_slot.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/faults.h"
#include "platform/kernel_copy.h"
#include "platform/new_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

using detail::readable;
using detail::writable;

// A size of 0 is raised to 1: with an empty buffer the pread in read_byte would ask for 0 bytes,
// get 0 and report the end of the file.
Channels::Channels(std::size_t buffer_size) : buffer_size_(std::max<std::size_t>(buffer_size, 1)) {}

// close_all swallows each Error, so a last write that fails here goes unreported. A caller that
// must know closes the channel itself first.
Channels::~Channels() {
  close_all();
}

// A file opened for writing bytes is emptied only when it holds something:
// ext4 takes a cut to nothing (as O_TRUNC makes even of an empty file) for a
// file about to be rewritten, and then writes the whole file back at its
// close while the program waits (0.15 s for 256 MiB).
void Channels::open(int channel, std::string_view dos_path, Access access) {
  // slots_ has kLastChannel + 1 entries, so a channel number is its own index and entry 0 stays
  // empty. The range is tested first because the lookup on the next line does not check it.
  if (channel < kFirstChannel || channel > kLastChannel) throw Error(err::kBadFileNameOrNumber);
  if (slots_[channel]) throw Error(err::kFileAlreadyOpen);
  // The file about to be opened may be the one a pending copy goes to.
  settle_copy();
  check_fault(FaultOp::kOpen, channel);
  const auto host = host_path(dos_path);

  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kReadBytes:
    case Access::kInputText:
      // A fifo opened for reading would wait for a writer; without waiting
      // it is found below and refused.
      flags |= O_RDONLY | O_NONBLOCK;
      break;
    case Access::kWriteBytes:
      // Emptied below, and only when it holds something (see above).
      flags |= O_RDWR | O_CREAT;
      break;
    case Access::kReadWriteBytes:
      flags |= O_RDWR | O_CREAT;
      break;
    case Access::kOutputText:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    // No flags: create_new_file_at supplies the descriptor itself, and the kNewFile branch returns
    // before the flags are used.
    case Access::kNewFile:
      break;
  }

  auto slot = std::make_unique<Slot>();
  slot->dos_path = std::string(dos_path);
  slot->access = access;
  slot->buffer_size = buffer_size_;
  if (access == Access::kNewFile) {
    const NewFile file = create_new_file_at(dos_path);
    slot->final_mode = file.final_mode;
    slot->fd = file.fd;
    slot->kernel_copy = kernel_copy_pays_for(file.fd);
    slot->buffer = std::move(spare_buffers_[channel]);
    slots_[channel] = std::move(slot);
    return;
  }
  const int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    const int e = errno;
    if (e == ENOENT && access == Access::kReadBytes) {
      // A missing file reads as an empty one; nothing is created.
      slot->exists = false;
      // fd stays -1 and file_size 0, so a read of one byte or more fails with kInputPastEnd before
      // it gets to pread. close and flush_to_disk test fd for this case.
      slots_[channel] = std::move(slot);
      return;
    }
    // A file that cannot be created for want of its folder: the path is missing.
    if (e == ENOENT && (flags & O_CREAT)) throw Error(err::kPathNotFound);
    throw Error::from_errno(e);
  }
  // A directory is refused for every access, other things that are not regular files only for the
  // read-only ones: a channel opened for writing may lead to a device.
  struct stat info;
  // Data is read only from regular files.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
      (!writable(access) && !S_ISREG(info.st_mode))) {
    ::close(fd);
    throw Error(err::kPathFileAccess);
  }
  if (access == Access::kWriteBytes && S_ISREG(info.st_mode) && info.st_size > 0) {
    if (::ftruncate(fd, 0) != 0) {
      const int e = errno;
      ::close(fd);
      throw Error::from_errno(e);
    }
    // The slot takes its file_size from here; with the old size, length() would count bytes that
    // were just cut off.
    info.st_size = 0;
  }
  slot->fd = fd;
  slot->file_size = info.st_size;
  // The system can copy into a regular file without the bytes passing
  // through this process; where it cannot, the first copy says so and the
  // bytes go through the buffer instead.
  slot->kernel_copy = writable(access) && S_ISREG(info.st_mode) && kernel_copy_pays_for(fd);
  // Null when no earlier close left a buffer, which is why ensure_buffer is called before a fill.
  // The old contents do no harm, since the new slot's buffer_length is 0. Taken after the steps
  // that can throw an Error, so a refused open leaves the spare where it is.
  slot->buffer = std::move(spare_buffers_[channel]);
  slots_[channel] = std::move(slot);
}

// The duplicated descriptor shares its file offset with the one in the MemoryFile. The reads here
// use pread with an offset of their own, so several channels can read the same memory file without
// disturbing each other.
void Channels::open_memory_file(int channel, std::string_view dos_path, const MemoryFile& file) {
  if (channel < kFirstChannel || channel > kLastChannel) throw Error(err::kBadFileNameOrNumber);
  if (slots_[channel]) throw Error(err::kFileAlreadyOpen);
  settle_copy();
  check_fault(FaultOp::kOpen, channel);
  // A descriptor of its own, closed with the channel.
  const int fd = ::fcntl(file.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) throw Error::from_errno(errno);
  auto slot = std::make_unique<Slot>();
  slot->dos_path = std::string(dos_path);
  slot->access = Access::kReadBytes;
  slot->buffer_size = buffer_size_;
  slot->fd = fd;
  slot->file_size = file.size();
  slot->buffer = std::move(spare_buffers_[channel]);
  slots_[channel] = std::move(slot);
}

// Opens without O_CREAT or O_TRUNC, checks the file, and only then cuts it, so a refused file
// keeps its contents. With a LENGTH of 10000, a file of 12000 bytes loses its last 2000 and
// position() then gives 10001; one of 9000 bytes is refused.
void Channels::reopen_own_file(int channel, std::string_view dos_path, std::uint64_t device,
                               std::uint64_t inode, std::int64_t length) {
  if (channel < kFirstChannel || channel > kLastChannel) throw Error(err::kBadFileNameOrNumber);
  if (slots_[channel]) throw Error(err::kFileAlreadyOpen);
  settle_copy();
  check_fault(FaultOp::kOpen, channel);
  const std::string host = host_path(dos_path).string();
  const int fd = ::open(host.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    throw e == ELOOP ? Error(err::kPathFileAccess) : Error::from_errno(e);
  }
  // Judged through the descriptor: what the name led to at the open.
  struct stat info;
  // fstat comes first because the other tests read what it filled in. A second hard link is
  // refused since the cut would show under that name too.
  const bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                    static_cast<std::uint64_t>(info.st_dev) == device &&
                    static_cast<std::uint64_t>(info.st_ino) == inode && info.st_size >= length &&
                    !is_guarded_source(host);
  if (!ours || ::ftruncate(fd, length) != 0) {
    // errno belongs to ftruncate only when the checks passed; otherwise ftruncate was not called.
    // It is saved before ::close, which may change it.
    const int e = ours ? errno : 0;
    ::close(fd);
    throw ours ? Error::from_errno(e) : Error(err::kPathFileAccess);
  }
  auto slot = std::make_unique<Slot>();
  slot->dos_path = std::string(dos_path);
  slot->access = Access::kReadWriteBytes;
  slot->buffer_size = buffer_size_;
  slot->fd = fd;
  slot->file_size = length;
  slot->position = length;
  slot->kernel_copy = kernel_copy_pays_for(fd);
  slot->buffer = std::move(spare_buffers_[channel]);
  slots_[channel] = std::move(slot);
}

void Channels::close_as_written(int channel) {
  close(channel);
}

// Each step runs even when one before it failed, and the first failure is the one kept for the
// throw at the end.
void Channels::close(int channel) {
  if (channel < kFirstChannel || channel > kLastChannel || !slots_[channel]) return;
  // The channel is closed whatever happens below.
  int failure = 0;
  try {
    // Must come while the slot is still in the table: a run read from this channel needs its
    // descriptor, and a run bound for it needs its buffer.
    settle_copy_of(channel);
  } catch (const Error& error) {
    failure = error.number();
  }
  // A take records only a channel number and an offset, not the bytes. Left standing, it could
  // later be applied to another file opened on the same number.
  if (taken_.from == channel) taken_ = Taken{};
  std::unique_ptr<Slot> slot = std::move(slots_[channel]);
  try {
    slot->flush_writes();
  } catch (const Error& error) {
    if (!failure) failure = error.number();
  }
  if (slot->fd >= 0 && slot->final_mode) {
    try {
      give_mode(slot->fd, *slot->final_mode);
    } catch (const Error& error) {
      if (!failure) failure = error.number();
    }
  }
  // ::close stands before the test of failure so that it runs in any case; the other way round, an
  // earlier failure would leak the descriptor.
  if (slot->fd >= 0 && ::close(slot->fd) != 0 && !failure) failure = error_number_from_errno(errno);
  spare_buffers_[channel] = std::move(slot->buffer);
  // Comes after everything is released, so an armed fault still leaves the channel closed and its
  // buffer kept.
  check_fault(FaultOp::kClose, channel);
  if (failure) throw Error(failure);
}

void Channels::close_all() {
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    try {
      close(channel);
    } catch (const Error&) {
    }
  }
}

// Ignored for other accesses: close applies final_mode whenever it is set, and would change the
// mode of a file that was not created new.
void Channels::set_final_mode(int channel, const FileMode& mode) {
  Slot& slot = open_slot(channel);
  if (slot.access == Access::kNewFile) slot.final_mode = mode;
}

bool Channels::is_open(int channel) const {
  return channel >= kFirstChannel && channel <= kLastChannel && slots_[channel] != nullptr;
}

std::string Channels::path(int channel) const {
  return is_open(channel) ? slots_[channel]->dos_path : std::string();
}

bool Channels::file_exists(int channel) const {
  return open_slot(channel).exists;
}

std::int64_t Channels::length(int channel) {
  Slot& slot = open_slot(channel);
  check_fault(FaultOp::kLength, channel);
  // Bytes of a pending copy are in neither file_size nor the buffer yet, so the length would come
  // out short without this.
  settle_copy_of(channel);
  return slot.length();
}

std::int64_t Channels::position(int channel) const {
  return open_slot(channel).position + 1;
}

void Channels::read(int channel, std::span<std::byte> into) {
  Slot& slot = open_slot(channel);
  const auto n = static_cast<std::int64_t>(into.size());
  // A failed read leaves zeros and still moves on, so later data keeps its place.
  const auto fail = [&](const Error& error) {
    std::fill(into.begin(), into.end(), std::byte{0});
    slot.position += n;
    throw error;
  };
  if (!readable(slot.access)) throw Error(err::kBadFileMode);
  try {
    check_fault(FaultOp::kReadBlock, channel);
    settle_copy_of(channel);
  } catch (const Error& error) {
    fail(error);
  }
  // Checked before a byte is copied, so a block that does not fit is not delivered in part. In a
  // file of 100 bytes, reading 5 at offset 98 gives 103 > 100: INTO is zeroed and the position
  // becomes 103.
  if (slot.position + n > slot.length()) fail(Error(err::kInputPastEnd));
  // pread sees only what is in the file, and a refill would overwrite the pending bytes.
  if (slot.dirty) {
    try {
      slot.flush_writes();
    } catch (const Error& error) {
      fail(error);
    }
  }
  std::size_t done = 0;
  // Each pass either copies from the buffer or reads from the file. With the default 131072 bytes
  // and blocks of 5000 from offset 0, one full read serves 26 blocks (130000 bytes); the 27th
  // takes the remaining 1072 bytes, refills at 131072 and takes 3928 more.
  while (done < into.size()) {
    const std::int64_t at = slot.position + static_cast<std::int64_t>(done);
    const std::int64_t buffer_end =
        slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length);
    if (at >= slot.buffer_start && at < buffer_end) {
      const auto offset = static_cast<std::size_t>(at - slot.buffer_start);
      const std::size_t chunk = std::min(into.size() - done, slot.buffer_length - offset);
      std::memcpy(into.data() + done, slot.buffer.get() + offset, chunk);
      done += chunk;
      continue;
    }
    const std::size_t wanted = into.size() - done;
    ssize_t got;
    // A request at least as large as the buffer goes straight into the caller's memory. The buffer
    // is left alone and stays valid for its own range.
    if (wanted >= slot.buffer_size) {
      got = ::pread(slot.fd, into.data() + done, wanted, at);
      if (got > 0) done += static_cast<std::size_t>(got);
    } else {
      slot.ensure_buffer();
      got = ::pread(slot.fd, slot.buffer.get(), slot.buffer_size, at);
      slot.buffer_start = at;
      // After a failed pread the buffer counts as empty, so the next pass cannot serve stale bytes
      // from it.
      slot.buffer_length = got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(Error::from_errno(errno));
    if (got == 0) fail(Error(err::kInputPastEnd));  // the file shrank under us
  }
  slot.position += n;
}

std::byte Channels::read_byte(int channel) {
  Slot& slot = open_slot(channel);
  if (!readable(slot.access)) throw Error(err::kBadFileMode);
  // A failed read still moves on by its one byte.
  const auto fail = [&](const Error& error) {
    ++slot.position;
    throw error;
  };
  try {
    check_fault(FaultOp::kReadByte, channel);
    settle_copy_of(channel);
  } catch (const Error& error) {
    fail(error);
  }
  // With buffer_start 1000 and buffer_length 500, offsets 1000 to 1499 are served here and 1500
  // causes a refill. Pending writes take the slower way below, which flushes them first.
  if (!slot.dirty && slot.position >= slot.buffer_start &&
      slot.position < slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length)) {
    return slot.buffer[static_cast<std::size_t>(slot.position++ - slot.buffer_start)];
  }
  if (slot.position + 1 > slot.length()) fail(Error(err::kInputPastEnd));
  try {
    slot.flush_writes();
  } catch (const Error& error) {
    fail(error);
  }
  slot.ensure_buffer();
  ssize_t got;
  do {
    got = ::pread(slot.fd, slot.buffer.get(), slot.buffer_size, slot.position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) fail(Error::from_errno(errno));
  if (got == 0) fail(Error(err::kInputPastEnd));
  slot.buffer_start = slot.position;
  slot.buffer_length = static_cast<std::size_t>(got);
  ++slot.position;
  return slot.buffer[0];
}

void Channels::write(int channel, std::span<const std::byte> from) {
  Slot& slot = open_slot(channel);
  if (!writable(slot.access)) throw Error(err::kBadFileMode);
  try {
    check_fault(FaultOp::kWriteBlock, channel);
    settle_copy_of(channel);
  } catch (const Error&) {
    slot.position += static_cast<std::int64_t>(from.size());  // a failed write still moves on
    throw;
  }
  // put moves the position even when it fails, so it stays outside the try; inside, a failed write
  // would move on twice.
  slot.put(from.data(), from.size());
}

void Channels::write_byte(int channel, std::byte value) {
  Slot& slot = open_slot(channel);
  if (!writable(slot.access)) throw Error(err::kBadFileMode);
  try {
    check_fault(FaultOp::kWriteByte, channel);
    settle_copy_of(channel);
  } catch (const Error&) {
    ++slot.position;
    throw;
  }
  // Appends only when the byte falls right behind the pending ones. The test for room is needed
  // because write_line can leave the buffer exactly full.
  if (slot.dirty &&
      slot.position == slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length) &&
      slot.buffer_length < slot.buffer_size) {
    slot.buffer[slot.buffer_length++] = value;
    ++slot.position;
    if (slot.buffer_length == slot.buffer_size) slot.flush_writes();
    return;
  }
  slot.put(&value, 1);
}

void Channels::write_line(int channel, std::string_view text) {
  Slot& slot = open_slot(channel);
  if (!writable(slot.access)) throw Error(err::kBadFileMode);
  settle_copy_of(channel);
  std::string line(text);
  line += "\r\n";
  // Unlike a block, a line that cannot be written leaves the position where it was.
  slot.drop_read_ahead();
  const std::int64_t buffer_end = slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length);
  // A line is never split between two buffers. With a buffer of 10 holding 7 bytes, "ab" and its
  // CR LF make 7 + 4 = 11, so the 7 are written first and the line starts a new run. If that flush
  // throws, the position has not moved yet.
  if (!(slot.dirty && slot.position == buffer_end &&
        slot.buffer_length + line.size() <= slot.buffer_size)) {
    slot.flush_writes();
    slot.buffer_start = slot.position;
    slot.buffer_length = 0;
  }
  if (line.size() > slot.buffer_size) {
    // Longer than the buffer: straight to the file, as a long block goes.
    const std::int64_t at = slot.position;
    try {
      slot.put(reinterpret_cast<const std::byte*>(line.data()), line.size());
    } catch (const Error&) {
      // put has already moved on past the line, so the old position is put back.
      slot.position = at;
      throw;
    }
    return;
  }
  slot.ensure_buffer();
  std::memcpy(slot.buffer.get() + slot.buffer_length, line.data(), line.size());
  slot.buffer_length += line.size();
  slot.dirty = true;
  slot.position += static_cast<std::int64_t>(line.size());
}

void Channels::flush(int channel) {
  Slot& slot = open_slot(channel);
  settle_copy_of(channel);
  slot.flush_writes();
}

void Channels::move_to_end(int channel) {
  Slot& slot = open_slot(channel);
  settle_copy_of(channel);
  slot.flush_writes();
  // Discards read-ahead too. The flush comes first so that file_size already counts the pending
  // writes when the position is taken from it.
  slot.buffer_length = 0;
  slot.position = slot.file_size;
}

void Channels::flush_to_disk(int channel) {
  // fdatasync covers only bytes the system already has, so the buffer must be written first.
  flush(channel);
  check_fault(FaultOp::kFlush, channel);
  const Slot& slot = open_slot(channel);
  if (slot.fd < 0) return;
  if (::fdatasync(slot.fd) != 0) throw Error::from_errno(errno);
}

Channels& channels() {
  // Built at the first call and destroyed at normal exit, when its destructor closes the channels
  // still open.
  static Channels table;
  return table;
}

void delete_file(std::string_view dos_path) {
  check_fault(FaultOp::kDelete);
  const auto host = host_path(dos_path);
  struct stat info;
  // lstat does not follow a link, so a link to a directory is itself removed rather than refused.
  // When lstat fails, unlink is left to report the error.
  if (::lstat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw Error(err::kPathFileAccess);
  if (::unlink(host.c_str()) != 0) throw Error::from_errno(errno);
}

bool file_exists(std::string_view dos_path) {
  try {
    struct stat info;
    // Follows links, so a link to a regular file counts. A path that host_path rejects with an
    // Error is simply not there.
    return ::stat(host_path(dos_path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
  } catch (const Error&) {
    return false;
  }
}

bool directory_exists(std::string_view dos_path) {
  try {
    struct stat info;
    return ::stat(host_path(dos_path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  } catch (const Error&) {
    return false;
  }
}

std::int64_t file_length(std::string_view dos_path) {
  const auto host = host_path(dos_path);
  check_fault(FaultOp::kLength);
  struct stat info;
  if (::stat(host.c_str(), &info) != 0) throw Error::from_errno(errno);
  if (S_ISDIR(info.st_mode)) throw Error(err::kPathFileAccess);
  // The size on disk: writes still in a channel's buffer are not counted, unlike in
  // Channels::length.
  return info.st_size;
}

bool same_file(std::string_view dos_path_a, std::string_view dos_path_b) {
  try {
    struct stat a, b;
    if (::stat(host_path(dos_path_a).c_str(), &a) != 0) return false;
    if (::stat(host_path(dos_path_b).c_str(), &b) != 0) return false;
    // Inode numbers are unique only within one device, hence both tests. Two paths that lead
    // nowhere are not the same file, even when they are spelled alike.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace platform
