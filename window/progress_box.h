#pragma once
// The percentage strip (picStatus): a white strip with the percentage in
// navy in its middle and a navy bar growing from the left, under which the
// letters turn white.

#include "window/pacing_clock.h"

#include <QFrame>
#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <map>
#include <optional>
#include <utility>

namespace ui {

// A bordered box that keeps its picture in an off-screen image the size of
// its inside, at the screen's pixel ratio (drawn in points, so the picture is
// the same at any ratio, only finer); every paint copies that image to the
// screen. It shows grey until the first show_progress.
class ProgressBox final : public QFrame {
  Q_OBJECT

 public:
  explicit ProgressBox(QWidget* parent = nullptr);

  // The off-screen image; its (0, 0) is the top-left corner of the inside.
  const QImage& picture() {
    bring_up_to_date();
    return picture_;
  }

  // A new picture reaches the screen at once unless the last one did less
  // than INTERVAL ago; it then follows at the event loop's next turn. The
  // eye sees no more than a screen's frame rate, while putting a picture on
  // the screen costs more than copying a block of the file.
  void set_refresh_interval(std::chrono::milliseconds interval) { refresh_interval_ = interval; }
  static constexpr std::chrono::milliseconds kDefaultRefreshInterval{15};
  // Where the box reads the time for the interval: the steady clock unless
  // set otherwise.
  void set_clock(PacingClock clock) { clock_ = std::move(clock); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend void show_progress(ProgressBox& box, float fraction, bool exact);

  // Makes FRACTION's strip the picture shown; false when it already is. Its
  // pixels are drawn when they are next looked at (a paint, picture()):
  // after every block the picture changes, but only the screen's refreshes
  // and the tests see it.
  bool draw(float fraction, bool exact);
  // Draws the columns that changed since the image was last looked at.
  void bring_up_to_date();
  // Puts what the last draw changed on the screen: at once when the last
  // refresh is older than the refresh interval, else at the event loop's
  // next turn.
  void refresh();
  // The columns of the strip that PERCENTAGE's text touches, kept per
  // percentage.
  struct TextBand {
    int left = 0;
    QImage pixels;  // the strip's full height, navy text on white
  };
  const TextBand& text_band(double percentage);
  // Columns FROM to TO of the image drawn anew from the text band and the
  // bar of the picture shown.
  void draw_columns(int from, int to);
  // Adds columns FROM to TO to those still to be drawn.
  void mark_stale(int from, int to);
  // A new image for a new size or font, showing the last call's picture.
  void rebuild_picture();
  // A grey image the size of the inside, unless the image already has that
  // size and was drawn in the current font.
  void fit_picture();

  // What a picture shows: the percentage and how many columns the bar covers.
  struct Shown {
    double percentage = 0;
    int bar_width = 0;
    bool operator==(const Shown&) const = default;
  };
  QImage picture_;
  QFont drawn_font_;
  std::optional<Shown> shown_;  // the picture shown; nullopt while grey
  // Columns of the image still to be drawn for the picture shown.
  int stale_from_ = 0;
  int stale_to_ = 0;
  std::map<double, TextBand> text_bands_;
  QRect changed_;  // the part of the image the last draw changed
  std::chrono::milliseconds refresh_interval_;
  PacingClock clock_ = steady_now;
  // When a picture last went on the screen; none yet, so the first goes at
  // once whatever the clock reads (the steady clock starts near zero at boot).
  std::optional<std::chrono::steady_clock::time_point> last_refresh_;
  bool refresh_waiting_ = false;  // an update is queued for the event loop
  struct Call {
    float fraction;
    bool exact;
  };
  std::optional<Call> last_call_;
};

// The percentage text: floor(100 x FRACTION + 0.5) worked in double, then
// "%". Unless EXACT, 0 shows as 1 and 100 as 99, so the text never claims
// "not started" or "done" while the work runs.
QString progress_text(float fraction, bool exact);

// Repaints the whole strip for FRACTION (no limit above 1: the text shows
// more than 100 and the bar is cut off at the edge) and puts it on the
// screen (at once, unless the box's refresh interval holds it for the event
// loop's next turn). Cheap when the picture does not change.
void show_progress(ProgressBox& box, float fraction, bool exact = false);

}  // namespace ui
