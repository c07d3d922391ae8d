#pragma once
// Two small records a join keeps as it goes: what the first split file said
// about the set, and which split files it has deleted.

#include <cstdint>
#include <variant>

namespace engine {

// What the first split file said: nothing yet, a raw set (no header
// record), or a header set with the size it stores.
class SetHeader {
 public:
  bool read() const { return !std::holds_alternative<NotRead>(state_); }
  bool raw() const { return std::holds_alternative<Raw>(state_); }
  // The size a header set stores; 0 for a raw set or before the header is read.
  std::int64_t stored_size() const {
    const auto* stored = std::get_if<Stored>(&state_);
    return stored ? stored->size : 0;
  }

  void set_raw() { state_ = Raw{}; }
  void set_stored_size(std::int64_t size) { state_ = Stored{size}; }

 private:
  struct NotRead {};
  struct Raw {};
  struct Stored {
    std::int64_t size = 0;
  };
  std::variant<NotRead, Raw, Stored> state_;
};

// The split files a join has deleted, always the first ones of the set, in
// number order: their data lives only in the file being built.
class DeletedSplitFiles {
 public:
  bool any() const { return first_remaining_ > 1; }
  // The first split file not deleted.
  int first_remaining() const { return first_remaining_; }
  // The data of the split files deleted.
  std::int64_t bytes() const { return bytes_; }

  // Split file NUMBER went; the data up to its end is BYTES.
  void deleted(int number, std::int64_t bytes) {
    first_remaining_ = number + 1;
    bytes_ = bytes;
  }

 private:
  int first_remaining_ = 1;
  std::int64_t bytes_ = 0;
};

}  // namespace engine
