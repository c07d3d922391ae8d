#pragma once
// What the split and the join share while one Go command runs: the window,
// the dialogs, the log, the block buffer, the one operation error handler and
// the two end sequences (the full end and the final reset).
//
// An end sequence runs and then throws OperationEnded, which unwinds to the
// Go command; nothing else is thrown across the operation.

#include "engine/run/refusal.h"
#include "engine/run/step_channels.h"
#include "platform/channels.h"
#include "platform/drive_map.h"
#include "platform/errors.h"
#include "platform/target_lock.h"
#include "ports/dialogs.h"
#include "ports/form_state.h"
#include "ports/run_request.h"
#include "ports/window_port.h"
#include "settings/diagnostic_log.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct Services {
  ui::FormState& form;
  ui::WindowPort& window;
  ui::Dialogs& dialogs;
  ui::DiagnosticLog& log;
  // Says a line beside the boxes (parvix-cli prints it on standard error;
  // the window has none): which file and step an error came from, and what
  // the operation changed on its own. Empty: not said anywhere but the log.
  std::function<void(const std::string&)> notice = {};
};

// Thrown after an end sequence has run; caught by the Go command.
struct OperationEnded {};

inline constexpr std::size_t kBlockSize = 5000;

class Operation {
 public:
  Operation(Services services, ui::RunRequest request)
      : services_(services), request_(std::move(request)) {}

  // What was asked for when "&Go!" was pressed; the run reads nothing else
  // of the window, and only writes to it.
  const ui::RunRequest& request() const { return request_; }
  ui::FormState& form() { return services_.form; }
  ui::WindowOutput& window() { return services_.window; }
  ui::Dialogs& dialogs() { return services_.dialogs; }
  ui::DiagnosticLog& diagnostic_log() { return services_.log; }
  StepChannels& channels() { return channels_; }
  std::array<std::byte, kBlockSize>& block() { return block_; }

  // While a box is up the user may change the disk in a drive: the drive
  // map is read afresh after it.
  ui::Answer message(const std::string& text, int style, const std::string& title) {
    platform::forget_drive_map();
    return services_.dialogs.message_box(text, style, title);
  }
  // The box a check refused with.
  void show(const Refusal& refusal) { message(refusal.text, refusal.style, refusal.title); }
  // When a check refused: its box, then the full end.
  void end_if_refused(const std::optional<Refusal>& refusal) {
    if (!refusal) return;
    show(*refusal);
    full_end();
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
  // The same, for a step on a file that is no channel's: an error names
  // STEP ("Deleting") and DOS_PATH unless a service inside named its own.
  template <class Action>
  auto attempt(std::string_view step, std::string_view dos_path, Action&& action)
      -> decltype(action()) {
    return attempt([&] { return naming_step(step, dos_path, action); });
  }

  // Says TEXT in the log and through the notice (not in a box).
  void note(const std::string& text);

  // Claims the file at DOS_PATH, which this run is about to write, until the
  // operation ends. When another run holds it: box, then the full end.
  void claim_target(const std::string& dos_path);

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
  // What a stop leaves the user, said when a signal (SIGINT, SIGTERM,
  // SIGHUP) stopped the run: "the source 'c:\a.bin' is kept", asked after
  // the removal. The run sets it once it starts writing.
  void set_stop_report(std::function<std::string()> report) { stop_report_ = std::move(report); }
  // True once a signal stopped this run and the line saying so was said.
  bool stopped_by_signal() const { return stopped_by_signal_; }

 private:
  void log_quietly(const std::string& text);
  void say_stopped_by_signal(int signal_number);

  Services services_;
  const ui::RunRequest request_;
  StepChannels channels_{platform::channels()};
  std::vector<platform::TargetLock> claims_;
  std::array<std::byte, kBlockSize> block_{};
  bool disk_error_reported_ = false;
  bool in_handler_ = false;
  std::function<void()> stop_removal_;
  std::function<std::string()> stop_report_;
  bool stopped_by_signal_ = false;
};

// Texts shared by the end sequences and the handler.
inline constexpr const char* kBlankStatus = "             ";  // thirteen spaces
inline constexpr const char* kBadDiskText =
    "The disk had I/O errors and is bad.  If its a floppy disk, format it and try again.";

}  // namespace engine
