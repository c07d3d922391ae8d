// The percentage strip redrawn step by step, as a split paints it after every
// block: however the pictures follow each other, each one is the picture a
// fresh box draws for that fraction, on the screen as in the image.

#include "window/qt/progress_box.h"

#include <QApplication>
#include <QScreen>

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// picStatus in the window: 4335 x 405 twips.
constexpr int kOuterWidth = 289;
constexpr int kOuterHeight = 27;

void ensure_application() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_window";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

std::unique_ptr<ui::ProgressBox> make_box() {
  auto box = std::make_unique<ui::ProgressBox>();
  box->resize(kOuterWidth, kOuterHeight);
  return box;
}

QImage fresh_picture(float fraction) {
  auto box = make_box();
  ui::show_progress(*box, fraction, true);
  return box->picture();
}

struct Walk {
  const char* name;
  std::vector<float> fractions;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.name;
}

class ProgressRedraw : public ::testing::TestWithParam<Walk> {
 protected:
  static void SetUpTestSuite() { ensure_application(); }
};

TEST_P(ProgressRedraw, EveryStepShowsTheFreshPicture) {
  auto box = make_box();
  for (float fraction : GetParam().fractions) {
    ui::show_progress(*box, fraction, true);
    ASSERT_EQ(box->picture(), fresh_picture(fraction)) << fraction;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Walks, ProgressRedraw,
    ::testing::Values(
        // The bar grows a column or two at a time under the same text.
        Walk{"GrowsUnderOneText", {0.500f, 0.502f, 0.504f, 0.5045f, 0.506f}},
        // Back and forth across the letters, and past the text's change.
        Walk{"ShrinksAndGrows", {0.52f, 0.501f, 0.523f, 0.46f, 0.47f, 0.4749f, 0.4751f}},
        // A split file: block after block, then the next file from its start.
        Walk{"SplitFiles",
             [] {
               std::vector<float> steps;
               for (int piece = 0; piece < 2; ++piece)
                 for (int block = 1; block <= 292; ++block)
                   steps.push_back(std::min(1.0f, block * 5000.0f / 1457614.0f));
               return steps;
             }()},
        Walk{"EmptyFullEmpty", {0.0f, 1.0f, 0.0f, 0.999f, 1.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

// The screen gets each new picture, also when only a few columns of it changed.
TEST_F(ProgressRedraw, TheScreenShowsThePicture) {
  auto box = make_box();
  box->set_refresh_interval(std::chrono::milliseconds(0));
  box->show();
  QApplication::processEvents();
  const QRect inside = box->contentsRect();
  for (float fraction : {0.3f, 0.3004f, 0.3011f, 0.2993f, 0.65f}) {
    ui::show_progress(*box, fraction, true);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(box->winId())
                              .toImage()
                              .copy(inside)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(screen, box->picture()) << fraction;
  }
}

}  // namespace
