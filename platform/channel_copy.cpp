// The channels' copy path: blocks and bytes taken from one channel and passed
// on to another are counted, checked and placed one by one, while the data
// moves in long runs. A run is read from the source file straight into the
// destination's buffer, which is written out whole at a multiple of its
// length in the file. Where the file system can share blocks or copy on its
// server (kernel_copy.h says which), the system copies each run file to file
// (copy_file_range) instead, in runs of up to 8 MiB, until it answers that it
// cannot copy between the two files.

#include "platform/channel_slot.h"
#include "platform/channels.h"
#include "platform/errors.h"
#include "platform/faults.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>

namespace platform {

namespace {

// How far a run may grow before it is settled: the destination's buffer
// when the bytes pass through it; when the system copies file to file, a
// longer stretch, since each copy costs a fixed price of its own.
constexpr std::int64_t kKernelRunSize = std::int64_t{8} << 20;

// The first multiple of SIZE after OFFSET: where a run or a buffer that
// starts at OFFSET ends.
std::int64_t window_end(std::int64_t offset, std::int64_t size) {
  return (offset / size + 1) * size;
}

// copy_file_range's answers for a pair of files it does not copy between.
bool cannot_copy_in_kernel(int errno_value) {
  return errno_value == EXDEV || errno_value == EINVAL || errno_value == ENOSYS ||
         errno_value == EOPNOTSUPP;
}

}  // namespace

void Channels::take(int from, std::size_t count) {
  take_from(from, count, false);
}

void Channels::take_byte(int from) {
  take_from(from, 1, true);
}

void Channels::take_from(int from, std::size_t count, bool single_byte) {
  taken_.valid = false;
  Slot& slot = open_slot(from);
  if (!detail::readable(slot.access)) throw Error(err::kBadFileMode);
  const auto n = static_cast<std::int64_t>(count);
  taken_ = Taken{true, from, slot.position, count, false, single_byte};
  try {
    check_fault(single_byte ? FaultOp::kReadByte : FaultOp::kReadBlock, from);
    // The run is read from the file itself: what this channel wrote must be in it.
    if (pending_.length > 0 && pending_.to == from) settle_copy();
    if (slot.position + n > slot.length()) throw Error(err::kInputPastEnd);
    if (slot.dirty) slot.flush_writes();
  } catch (const Error&) {
    // Like a failed read: zeros, and the position moves on all the same.
    taken_.zeros = true;
    slot.position += n;
    throw;
  }
  slot.position += n;
}

void Channels::pass_on(int to) {
  if (!taken_.valid) throw Error(err::kInvalidCall);
  const Taken taken = taken_;
  taken_.valid = false;
  Slot& slot = open_slot(to);
  if (!detail::writable(slot.access)) throw Error(err::kBadFileMode);
  try {
    check_fault(taken.single_byte ? FaultOp::kWriteByte : FaultOp::kWriteBlock, to);
    if (taken.zeros) settle_copy_of(to);
  } catch (const Error&) {
    slot.position += static_cast<std::int64_t>(taken.count);  // a failed write still moves on
    throw;
  }
  if (taken.zeros) {
    slot.put(nullptr, taken.count);
    return;
  }
  // The usual step, a block or byte that follows the run in both files
  // without filling the buffer, only grows the run.
  const auto n = static_cast<std::int64_t>(taken.count);
  if (extends_run(slot, to, taken.from, taken.offset) && slot.position + n < pending_.window_end) {
    pending_.length += n;
    slot.position += n;
    return;
  }
  pass_on_copy(slot, to, taken);
}

std::int64_t Channels::pass_bytes_on(int from, int to, std::int64_t count) {
  if (faults_armed() || count <= 0 || from == to) return 0;
  if (from < kFirstChannel || from > kLastChannel || to < kFirstChannel || to > kLastChannel ||
      !slots_[from] || !slots_[to])
    return 0;
  Slot& source = *slots_[from];
  Slot& destination = *slots_[to];
  // What take_byte and pass_on would check, or settle, before each byte.
  if (!detail::readable(source.access) || source.dirty || !detail::writable(destination.access))
    return 0;
  if (!extends_run(destination, to, from, source.position)) return 0;
  // pass_on grows the run only while the byte ends before the window does.
  const std::int64_t n = std::min(
      {count, source.length() - source.position, pending_.window_end - destination.position - 1});
  if (n <= 0) return 0;
  taken_.valid = false;
  source.position += n;
  destination.position += n;
  pending_.length += n;
  return n;
}

bool Channels::extends_run(const Slot& slot, int to, int from, std::int64_t from_offset) const {
  return pending_.length > 0 && pending_.from == from && pending_.to == to &&
         pending_.from_offset + pending_.length == from_offset &&
         slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length) + pending_.length ==
             slot.position;
}

void Channels::pass_on_copy(Slot& slot, int to, const Taken& taken) {
  const std::int64_t end = slot.position + static_cast<std::int64_t>(taken.count);
  std::int64_t from_offset = taken.offset;
  try {
    while (slot.position < end) {
      if (!extends_run(slot, to, taken.from, from_offset))
        begin_run(slot, to, taken.from, from_offset);
      const std::int64_t room = pending_.window_end - slot.position;
      const std::int64_t part = std::min(end - slot.position, room);
      pending_.length += part;
      from_offset += part;
      slot.position += part;
      if (part == room) {
        settle_copy();
        slot.flush_writes();
      }
    }
  } catch (const Error&) {
    slot.position = end;  // a failed write still moves on by its whole size
    throw;
  }
}

// Starts a run bound for the end of SLOT's buffer, which first becomes a
// write buffer ending at the channel's position.
void Channels::begin_run(Slot& slot, int to, int from, std::int64_t from_offset) {
  settle_copy();
  const std::int64_t buffer_end = slot.buffer_start + static_cast<std::int64_t>(slot.buffer_length);
  const bool appends =
      slot.dirty && slot.position == buffer_end &&
      slot.position < window_end(slot.buffer_start, static_cast<std::int64_t>(slot.buffer_size));
  if (!appends) {
    slot.flush_writes();
    slot.buffer_start = slot.position;
    slot.buffer_length = 0;
  }
  slot.ensure_buffer();
  slot.dirty = true;
  const std::int64_t run_size =
      slot.kernel_copy ? kKernelRunSize : static_cast<std::int64_t>(slot.buffer_size);
  pending_ = PendingCopy{from, to, from_offset, 0, window_end(slot.buffer_start, run_size)};
}

void Channels::settle_copy_of(int channel) {
  if (pending_.length > 0 && (pending_.from == channel || pending_.to == channel)) settle_copy();
}

void Channels::settle_copy() {
  if (pending_.length == 0) return;
  const PendingCopy run = pending_;
  pending_ = PendingCopy{};
  // Both channels are open: closing either of them settles the run first.
  const Slot& from = *slots_[run.from];
  Slot& to = *slots_[run.to];
  if (to.kernel_copy && copy_in_kernel(from, to, run)) return;
  std::int64_t done = 0;
  while (done < run.length) {
    // A run meant for the system's copy may be longer than the buffer.
    if (to.buffer_length == to.buffer_size) {
      const std::int64_t next = to.buffer_start + static_cast<std::int64_t>(to.buffer_length);
      to.flush_writes();
      to.buffer_start = next;
      to.dirty = true;
    }
    const auto room = static_cast<std::int64_t>(to.buffer_size - to.buffer_length);
    const ssize_t n = ::pread(from.fd, to.buffer.get() + to.buffer_length,
                              static_cast<std::size_t>(std::min(run.length - done, room)),
                              run.from_offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error::from_errno(errno);
    if (n == 0) throw Error(err::kInputPastEnd);  // the file shrank under us
    done += n;
    to.buffer_length += static_cast<std::size_t>(n);
  }
}

// Has the system copy RUN from FROM's file into TO's file right behind TO's
// buffered bytes, which are written first. False, with nothing changed but
// TO's buffer written out, when the system cannot copy between these files
// (another file system, say): the caller then reads the run into the buffer,
// and so will every later run of this open.
bool Channels::copy_in_kernel(const Slot& from, Slot& to, const PendingCopy& run) {
  const std::int64_t at = to.buffer_start + static_cast<std::int64_t>(to.buffer_length);
  to.flush_writes();
  to.buffer_start = at;
  to.buffer_length = 0;
  std::int64_t done = 0;
  while (done < run.length) {
    loff_t in = run.from_offset + done;
    loff_t out = at + done;
    const ssize_t n = ::copy_file_range(from.fd, &in, to.fd, &out,
                                        static_cast<std::size_t>(run.length - done), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && done == 0 && cannot_copy_in_kernel(errno)) {
      to.kernel_copy = false;
      to.dirty = true;  // an empty write buffer at AT, for the run to be read into
      return false;
    }
    if (n > 0) done += n;
    if (n <= 0) {
      to.file_size = std::max(to.file_size, at + done);
      if (n < 0) throw Error::from_errno(errno);
      throw Error(err::kInputPastEnd);  // the file shrank under us
    }
  }
  to.file_size = std::max(to.file_size, at + done);
  to.buffer_start = at + done;
  return true;
}

}  // namespace platform
