#pragma once
// What the split and the join share while one Go command runs: the window,
// the dialogs, the log, the block buffer, the one operation error handler and
// the two end sequences (the full end and the final reset).
//
// An end sequence runs and then throws OperationEnded, which unwinds to the
// Go command; nothing else is thrown across the operation.

#include "platform/channels.h"
#include "platform/errors.h"
#include "window/diagnostic_log.h"
#include "window/dialogs.h"
#include "window/form_state.h"
#include "window/window_port.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

struct Services {
  ui::FormState& form;
  ui::WindowPort& window;
  ui::Dialogs& dialogs;
  ui::DiagnosticLog& log;
};

// Thrown after an end sequence has run; caught by the Go command.
struct OperationEnded {};

inline constexpr std::size_t kBlockSize = 5000;

class Operation {
 public:
  explicit Operation(Services services) : services_(services) {}

  ui::FormState& form() { return services_.form; }
  ui::WindowPort& window() { return services_.window; }
  ui::Dialogs& dialogs() { return services_.dialogs; }
  ui::DiagnosticLog& diagnostic_log() { return services_.log; }
  platform::Channels& channels() { return platform::channels(); }
  std::array<std::byte, kBlockSize>& block() { return block_; }

  ui::Answer message(const std::string& text, int style, const std::string& title) {
    return services_.dialogs.message_box(text, style, title);
  }

  // Writes TEXT as one log line while the log is open; a failed write goes
  // to the error handler.
  void log(std::string_view text);

  // Runs ACTION. A platform::Error goes to the error handler: after a bad-disk
  // error (57, 68) the operation goes on and a value-initialised result is
  // returned; any other error ends the operation.
  template <class Action>
  auto attempt(Action&& action) -> decltype(action()) {
    using Result = decltype(action());
    try {
      return action();
    } catch (const platform::Error& error) {
      handle_error(error);
      if constexpr (!std::is_void_v<Result>) return Result{};
    }
  }

  // The operation error handler: pointer, beep, "ERROR!" status, the error
  // box and its log line. Returns for 57 and 68 (after the bad-disk box);
  // otherwise closes channels 1 and 2 and runs the final reset.
  void handle_error(const platform::Error& error);

  // True once a 57 or 68 was reported in this operation: the data written
  // after it may be incomplete, so nothing is deleted on its strength.
  bool disk_error_reported() const { return disk_error_reported_; }

  // The full end: source_path emptied, the lists read again, arrow pointer,
  // then the final reset.
  [[noreturn]] void full_end();
  // The final reset: bar at 0 %, channels 1 to 4 closed, status blanked,
  // arrow pointer; then the Go command returns.
  [[noreturn]] void final_reset();

  // The user asked to stop the run (dialogs().stop_requested()): it ends as
  // a failure does, channels 1 and 2 closed and then the final reset, with
  // no box. Before the final reset the run's output that would only look
  // finished is removed, by what set_stop_removal gave.
  [[noreturn]] void stop_at_user_request();
  // What stop_at_user_request removes; the run sets it once it has output.
  // It must not throw (a removal that fails is passed over).
  void set_stop_removal(std::function<void()> removal) { stop_removal_ = std::move(removal); }

 private:
  Services services_;
  std::array<std::byte, kBlockSize> block_{};
  bool disk_error_reported_ = false;
  bool in_handler_ = false;
  std::function<void()> stop_removal_;
};

// Texts shared by the end sequences and the handler.
inline constexpr const char* kBlankStatus = "             ";  // thirteen spaces
inline constexpr const char* kBadDiskText =
    "The disk had I/O errors and is bad.  If its a floppy disk, format it and try again.";

}  // namespace engine
