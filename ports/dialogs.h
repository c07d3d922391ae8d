#pragma once
// Every conversation with the user outside the window's own controls: modal
// message and input boxes, the beep, pointer shapes, and the yield to the
// event loop. The Qt window implements it with real boxes, parvix-cli with
// the terminal, tests with a scripted double.

#include <optional>
#include <string>

namespace ui {

// A message box's style code is the sum of a button set, an icon and a
// default-button value.
namespace style {
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
inline constexpr int kSecondDefault = 256;
}  // namespace style

enum class Answer { kOk = 1, kCancel = 2, kYes = 6, kNo = 7 };

enum class Pointer { kDefault, kArrow, kArrowHourglass, kHourglass };

// A box given no title shows this one.
inline constexpr const char* kApplicationTitle = "Parvix for Windows 95";

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // TEXT may hold line feeds. TITLE nullopt: the application title shows.
  virtual Answer message_box(const std::string& text, int style,
                             const std::optional<std::string>& title) = 0;
  // The text in the edit field on OK; the empty text on Cancel.
  virtual std::string input_box(const std::string& prompt, const std::string& title,
                                const std::string& default_text) = 0;
  virtual void beep() = 0;
  // Pointer over the main window.
  virtual void set_pointer(Pointer shape) = 0;
  // Pointer over the whole screen.
  virtual void set_screen_pointer(Pointer shape) = 0;
  // Processes the window events that are waiting; returns at once when none wait.
  virtual void yield_to_events() = 0;
  // True once the user asked, during a yield, to stop the run in progress
  // (a split, a join or the archiver it waits for). Whoever yields checks it
  // afterwards and ends the run as if it had failed there.
  virtual bool stop_requested() const { return false; }
};

}  // namespace ui
