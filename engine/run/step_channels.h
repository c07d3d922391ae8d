#pragma once
// The channels as an operation uses them: every service of
// platform::Channels, and an error one of them throws names the step that
// failed and the file it worked on, so the log and parvix-cli can say which
// file it was (the error box keeps its own text).

#include "platform/channels.h"
#include "platform/errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Runs ACTION; a platform::Error it throws leaves naming STEP and DOS_PATH
// (unless a service inside named its own).
template <class Action>
auto naming_step(std::string_view step, std::string_view dos_path, Action&& action)
    -> decltype(action()) {
  try {
    return action();
  } catch (platform::Error& error) {
    error.name_step(step, dos_path);
    throw;
  }
}

class StepChannels {
 public:
  explicit StepChannels(platform::Channels& channels) : channels_(channels) {}

  // For services that take the table itself (the header reader, say).
  operator platform::Channels&() { return channels_; }

  void open(int channel, std::string_view dos_path, platform::Access access) {
    naming_step("Opening", dos_path, [&] { channels_.open(channel, dos_path, access); });
  }
  void open_memory_file(int channel, std::string_view dos_path, const platform::MemoryFile& file) {
    naming_step("Opening", dos_path, [&] { channels_.open_memory_file(channel, dos_path, file); });
  }
  void close(int channel) {
    const std::string path = channels_.path(channel);
    naming_step("Closing", path, [&] { channels_.close(channel); });
  }
  void close_as_written(int channel) {
    const std::string path = channels_.path(channel);
    naming_step("Closing", path, [&] { channels_.close_as_written(channel); });
  }
  void set_final_mode(int channel, const platform::FileMode& mode) {
    channels_.set_final_mode(channel, mode);
  }
  bool is_open(int channel) const { return channels_.is_open(channel); }
  std::string path(int channel) const { return channels_.path(channel); }
  bool file_exists(int channel) const { return channels_.file_exists(channel); }
  std::int64_t position(int channel) const { return channels_.position(channel); }

  std::int64_t length(int channel) {
    return on_channel("Reading the length of", channel, [&] { return channels_.length(channel); });
  }
  void read(int channel, std::span<std::byte> into) {
    on_channel("Reading", channel, [&] { channels_.read(channel, into); });
  }
  std::byte read_byte(int channel) {
    return on_channel("Reading", channel, [&] { return channels_.read_byte(channel); });
  }
  void write(int channel, std::span<const std::byte> from) {
    on_channel("Writing", channel, [&] { channels_.write(channel, from); });
  }
  void write_byte(int channel, std::byte value) {
    on_channel("Writing", channel, [&] { channels_.write_byte(channel, value); });
  }
  void write_line(int channel, std::string_view text) {
    on_channel("Writing", channel, [&] { channels_.write_line(channel, text); });
  }
  void flush(int channel) {
    on_channel("Writing", channel, [&] { channels_.flush(channel); });
  }
  void move_to_end(int channel) {
    on_channel("Writing", channel, [&] { channels_.move_to_end(channel); });
  }
  void flush_to_disk(int channel) {
    on_channel("Flushing", channel, [&] { channels_.flush_to_disk(channel); });
  }
  void take(int from, std::size_t count) {
    on_channel("Reading", from, [&] { channels_.take(from, count); });
  }
  void take_byte(int from) {
    on_channel("Reading", from, [&] { channels_.take_byte(from); });
  }
  void pass_on(int to) {
    on_channel("Writing", to, [&] { channels_.pass_on(to); });
  }
  std::int64_t pass_bytes_on(int from, int to, std::int64_t count) {
    return on_channel("Writing", to, [&] { return channels_.pass_bytes_on(from, to, count); });
  }

 private:
  // The path is looked up only when the step has failed.
  template <class Action>
  auto on_channel(std::string_view step, int channel, Action&& action) -> decltype(action()) {
    try {
      return action();
    } catch (platform::Error& error) {
      error.name_step(step, channels_.path(channel));
      throw;
    }
  }

  platform::Channels& channels_;
};

}  // namespace engine
