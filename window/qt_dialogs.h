#pragma once
// The dialogs of the Qt window: modal message and input boxes, the system
// beep, pointer shapes, and a pass through the waiting events.

#include "ports/dialogs.h"
#include "window/pacing_clock.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <utility>

class QFontMetrics;

namespace ui {

// The zero-width space: a place where a line may break, shown as nothing.
inline constexpr char16_t kBreakHere = u'\u200B';
// The word joiner: no break here, shown as nothing.
inline constexpr char16_t kNoBreakHere = u'\u2060';

// TEXT with a place to break after every path separator, and inside any
// stretch that would still be wider than WIDTH in METRICS' font, where it
// reaches that width; a line no longer breaks after a hyphen, which names
// hold more often than sentences. The characters shown are those of TEXT.
QString breakable_text(const QString& text, const QFontMetrics& metrics, int width);

class QtDialogs final : public Dialogs {
 public:
  // Boxes open over WINDOW, and set_pointer shapes its pointer. WINDOW may
  // be null: boxes then open on their own. A yield passes through the
  // waiting events unless the last pass was less than YIELD_INTERVAL ago:
  // the copy loops yield every 10000 bytes, far more often than anyone
  // clicks, and a pass costs more than the copying between two yields. The
  // first yield always passes. CLOCK tells the time for the interval.
  static constexpr std::chrono::milliseconds kDefaultYieldInterval{10};
  explicit QtDialogs(QWidget* window = nullptr,
                     std::chrono::milliseconds yield_interval = kDefaultYieldInterval,
                     PacingClock clock = steady_now)
      : window_(window), yield_interval_(yield_interval), clock_(std::move(clock)) {}

  Answer message_box(const std::string& text, int style,
                     const std::optional<std::string>& title) override;
  std::string input_box(const std::string& prompt, const std::string& title,
                        const std::string& default_text) override;
  void beep() override;
  void set_pointer(Pointer shape) override;
  void set_screen_pointer(Pointer shape) override;
  void yield_to_events() override;

 private:
  QPointer<QWidget> window_;
  bool screen_pointer_set_ = false;
  std::chrono::milliseconds yield_interval_;
  PacingClock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_yield_;  // none yet
};

}  // namespace ui
