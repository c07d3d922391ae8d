#pragma once
// The percentage strip (picStatus): a white strip with the percentage in
// navy in its middle and a navy bar growing from the left, under which the
// letters turn white.

#include <QFrame>
#include <QImage>
#include <QString>

#include <optional>

namespace ui {

// A bordered box that keeps its picture in an off-screen image the size of
// its inside; every paint copies that image to the screen. It shows grey
// until the first show_progress.
class ProgressBox final : public QFrame {
  Q_OBJECT

 public:
  explicit ProgressBox(QWidget* parent = nullptr);

  // The off-screen image; its (0, 0) is the top-left corner of the inside.
  const QImage& picture() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend void show_progress(ProgressBox& box, float fraction, bool exact);

  // Draws the strip for FRACTION into the image; false when the image
  // already shows that very picture.
  bool draw(float fraction, bool exact);
  // A new image for a new size or font, showing the last call's picture.
  void rebuild_picture();
  // A grey image the size of the inside, unless the image already has that
  // size and was drawn in the current font.
  void fit_picture();

  struct Shown {
    QString text;
    int bar_width = 0;
    bool operator==(const Shown&) const = default;
  };
  QImage picture_;
  QFont drawn_font_;
  std::optional<Shown> shown_;  // what picture_ holds; nullopt while grey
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
// screen at once. Cheap when the picture does not change.
void show_progress(ProgressBox& box, float fraction, bool exact = false);

}  // namespace ui
