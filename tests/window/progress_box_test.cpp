// The percentage strip, checked by the pixels of its off-screen picture.

#include "window/progress_box.h"

#include "tests/window/fake_clock.h"
#include "tests/window/window_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr QRgb kNavy = 0x000080;
constexpr QRgb kWhite = 0xffffff;
// picStatus in the window: 4335 x 405 twips.
constexpr int kOuterWidth = 289;
constexpr int kOuterHeight = 27;

using window_tests::ensure_application;
using window_tests::FakeClock;

QRgb colour(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xffffff;
}

// A black-and-white mask cropped to the pixels that are set.
using Mask = std::vector<std::vector<bool>>;

template <class IsInk>
Mask cropped_mask(const QImage& image, IsInk is_ink) {
  int left = image.width(), right = -1, top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (is_ink(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  Mask mask;
  for (int y = top; y <= bottom; ++y) {
    mask.emplace_back();
    for (int x = left; x <= right; ++x) mask.back().push_back(is_ink(x, y));
  }
  return mask;
}

// TEXT as the box's font writes it, navy on white, without smoothing.
Mask letters_of(const QString& text, QFont font) {
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(QColor(0, 0, 128));
  painter.drawText(4, 4 + metrics.ascent(), text);
  painter.end();
  return cropped_mask(image, [&](int x, int y) { return colour(image, x, y) == kNavy; });
}

class ProgressBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_application(); }

  // A box of the window's size.
  static std::unique_ptr<ui::ProgressBox> make_box() {
    auto box = std::make_unique<ui::ProgressBox>();
    box->resize(kOuterWidth, kOuterHeight);
    return box;
  }

  // Columns of the top row that are navy, counted from the left: the
  // letters sit in the middle rows, so the top row shows the bar alone.
  static int bar_columns(const QImage& picture) {
    int x = 0;
    while (x < picture.width() && colour(picture, x, 0) == kNavy) ++x;
    for (int rest = x; rest < picture.width(); ++rest)
      EXPECT_EQ(colour(picture, rest, 0), kWhite) << "top row, column " << rest;
    return x;
  }

  // The picture a fresh box of the window's size draws for FRACTION.
  static QImage fresh_picture(float fraction) {
    auto fresh = make_box();
    ui::show_progress(*fresh, fraction, true);
    return fresh->picture();
  }

  // What the screen shows inside BOX's border.
  static QImage on_screen(const ui::ProgressBox& shown) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(shown.winId())
        .toImage()
        .copy(shown.contentsRect())
        .convertToFormat(QImage::Format_RGB32);
  }

  std::unique_ptr<ui::ProgressBox> box = make_box();
};

enum class Bar { kNone, kToFraction, kWholeInside };

struct Picture {
  const char* name;
  float fraction;
  bool exact;
  const char* text;
  Bar bar;
  bool letters_on_both_sides = false;  // the bar's end runs through the text
};

void PrintTo(const Picture& c, std::ostream* out) {
  *out << c.name;
}

class ProgressPicture : public ProgressBoxTest, public ::testing::WithParamInterface<Picture> {};

TEST_P(ProgressPicture, ShowsTheTextCentredAndTheBar) {
  const Picture& p = GetParam();
  ui::show_progress(*box, p.fraction, p.exact);
  const QImage& picture = box->picture();
  ASSERT_EQ(picture.size(), QSize(kOuterWidth - 4, kOuterHeight - 4));  // inside a 2-pixel border

  const int bar = bar_columns(picture);
  switch (p.bar) {
    case Bar::kNone:
      EXPECT_EQ(bar, 0);
      break;
    case Bar::kToFraction:
      EXPECT_GE(bar, 1);
      EXPECT_LE(std::abs(bar - kOuterWidth * static_cast<double>(p.fraction)), 1.0) << bar;
      break;
    case Bar::kWholeInside:
      EXPECT_EQ(bar, picture.width());
      break;
  }

  // Only navy and white: no grey of the unpainted box, no smoothing. A letter is a
  // pixel that is not its column's background, white over the bar.
  int ink = 0, white_ink = 0, left = picture.width(), right = 0, top = picture.height(), bottom = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = colour(picture, x, y);
      ASSERT_TRUE(c == kNavy || c == kWhite) << x << "," << y << " " << std::hex << c;
      const QRgb background = x < bar ? kNavy : kWhite;
      if (c == background) continue;
      ++ink;
      white_ink += c == kWhite;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GT(ink, 0);

  const auto is_letter = [&](int x, int y) {
    return colour(picture, x, y) != (x < bar ? kNavy : kWhite);
  };
  EXPECT_EQ(cropped_mask(picture, is_letter), letters_of(p.text, box->font())) << p.text;

  // Centred on the outer size, measured from the inside's corner.
  EXPECT_LE(std::abs((left + right) / 2.0 - kOuterWidth / 2.0), 2.0) << left << ".." << right;
  EXPECT_LE(std::abs((top + bottom) / 2.0 - kOuterHeight / 2.0), 2.5) << top << ".." << bottom;

  if (p.letters_on_both_sides) {
    EXPECT_GT(white_ink, 0);
    EXPECT_LT(white_ink, ink);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressPicture,
    ::testing::Values(Picture{"zero", 0.0f, true, "0%", Bar::kNone},
                      Picture{"half", 0.5f, true, "50%", Bar::kToFraction, true},
                      Picture{"whole_exact", 1.0f, true, "100%", Bar::kWholeInside},
                      Picture{"thin_exact", 0.004f, true, "0%", Bar::kToFraction},
                      Picture{"thin_not_exact", 0.004f, false, "1%", Bar::kToFraction},
                      Picture{"nearly_done_exact", 0.996f, true, "100%", Bar::kWholeInside},
                      Picture{"nearly_done_not_exact", 0.996f, false, "99%", Bar::kWholeInside},
                      Picture{"eighth_rounds_up", 0.125f, true, "13%", Bar::kToFraction},
                      Picture{"zero_not_exact", 0.0f, false, "1%", Bar::kNone},
                      Picture{"above_one_not_limited", 1.5f, true, "150%", Bar::kWholeInside}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ProgressText, PercentageRounding) {
  const struct {
    float fraction;
    bool exact;
    const char* text;
  } cases[] = {
      {0.0f, true, "0%"},     {0.0f, false, "1%"},     {0.004f, true, "0%"},
      {0.005f, true, "0%"},  // 0.005 as a float is a little below
      {0.0051f, true, "1%"},  {0.125f, true, "13%"},   {0.994f, true, "99%"},
      {0.996f, true, "100%"}, {0.996f, false, "99%"},  {1.0f, false, "99%"},
      {1.004f, false, "99%"}, {1.006f, false, "101%"}, {2.5f, true, "250%"},
      {-0.01f, true, "-1%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::progress_text(c.fraction, c.exact).toStdString(), c.text)
        << c.fraction << (c.exact ? " exact" : "");
}

TEST_F(ProgressBoxTest, ShowsGreyUntilTheFirstCall) {
  EXPECT_EQ(colour(box->picture(), 0, 0), 0xc0c0c0u);
}

TEST_F(ProgressBoxTest, SmallerFractionLeavesNothingOfTheEarlierPicture) {
  ui::show_progress(*box, 0.9f, true);
  ui::show_progress(*box, 0.2f, true);
  auto fresh = make_box();
  ui::show_progress(*fresh, 0.2f, true);
  EXPECT_EQ(box->picture(), fresh->picture());
}

// Counts the paints that reach the screen.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(ProgressBoxTest, RefreshesAtOnceAndOnlyWhenThePictureChanges) {
  box->set_refresh_interval(std::chrono::milliseconds(0));
  box->show();
  QApplication::processEvents();
  PaintCounter counter;
  box->installEventFilter(&counter);

  const struct {
    float fraction;
    int paints_after;  // counted without running the event loop
  } steps[] = {
      {0.5f, 1},     // new picture: on the screen before show_progress returns
      {0.5f, 1},     // the same again
      {0.5001f, 1},  // same text and the same bar end
      {0.51f, 2},    // new text and bar
      {0.0f, 3},
  };
  for (const auto& step : steps) {
    ui::show_progress(*box, step.fraction, true);
    EXPECT_EQ(counter.paints, step.paints_after) << step.fraction;
  }
}

// Within the refresh interval a new picture waits for the event loop's next
// turn, and then the screen shows the newest one; once the interval has
// passed, the next picture goes at once again. The clock reads a few
// milliseconds after its zero, as on a machine booted moments ago.
TEST_F(ProgressBoxTest, PicturesWithinTheRefreshIntervalFollowAtTheNextTurn) {
  using std::chrono::milliseconds;
  FakeClock time;
  box->set_clock(time.clock());
  box->set_refresh_interval(std::chrono::hours(1));
  box->show();
  QApplication::processEvents();
  PaintCounter counter;
  box->installEventFilter(&counter);

  ui::show_progress(*box, 0.25f, true);
  EXPECT_EQ(counter.paints, 1) << "the first picture goes on the screen at once";
  ui::show_progress(*box, 0.5f, true);
  time.advance(std::chrono::hours(1) - milliseconds(1));
  ui::show_progress(*box, 0.75f, true);
  EXPECT_EQ(counter.paints, 1);
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
  EXPECT_EQ(on_screen(*box), fresh_picture(0.75f));

  time.advance(milliseconds(1));
  ui::show_progress(*box, 0.8f, true);
  EXPECT_EQ(counter.paints, 3) << "an hour after the first picture, the next goes at once";
  EXPECT_EQ(on_screen(*box), fresh_picture(0.8f));
}

TEST_F(ProgressBoxTest, ResizeKeepsTheLastPicture) {
  box->show();
  ui::show_progress(*box, 0.5f, true);
  box->resize(2 * kOuterWidth, kOuterHeight);
  QApplication::processEvents();
  auto fresh = std::make_unique<ui::ProgressBox>();
  fresh->resize(2 * kOuterWidth, kOuterHeight);
  ui::show_progress(*fresh, 0.5f, true);
  EXPECT_EQ(box->picture(), fresh->picture());
}

struct Walk {
  const char* name;
  std::vector<float> fractions;
};

void PrintTo(const Walk& walk, std::ostream* out) {
  *out << walk.name;
}

// The strip redrawn step by step, as a split paints it after every block:
// however the pictures follow each other, each one is the picture a fresh
// box draws for that fraction, on the screen as in the image.
class ProgressRedraw : public ProgressBoxTest, public ::testing::WithParamInterface<Walk> {};

TEST_P(ProgressRedraw, EveryStepShowsTheFreshPicture) {
  for (float fraction : GetParam().fractions) {
    ui::show_progress(*box, fraction, true);
    ASSERT_EQ(box->picture(), fresh_picture(fraction)) << fraction;
  }
}

// The pixels are drawn only when the picture is looked at: pictures nobody
// looked at in between leave the image as the last one alone would.
TEST_P(ProgressRedraw, PicturesNotLookedAtLeaveTheLastOne) {
  const auto& fractions = GetParam().fractions;
  for (const std::size_t every : {std::size_t{7}, fractions.size()}) {
    auto unseen = make_box();
    for (std::size_t step = 0; step < fractions.size(); ++step) {
      ui::show_progress(*unseen, fractions[step], true);
      if ((step + 1) % every == 0 || step + 1 == fractions.size()) {
        ASSERT_EQ(unseen->picture(), fresh_picture(fractions[step]))
            << "step " << step << ", looked at every " << every;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Walks, ProgressRedraw,
                         ::testing::Values(
                             // The bar grows a column or two at a time under the same text.
                             Walk{"GrowsUnderOneText", {0.500f, 0.502f, 0.504f, 0.5045f, 0.506f}},
                             // Back and forth across the letters, and past the text's change.
                             Walk{"ShrinksAndGrows",
                                  {0.52f, 0.501f, 0.523f, 0.46f, 0.47f, 0.4749f, 0.4751f}},
                             // A split file: block after block, then the next file from its start.
                             Walk{"SplitFiles",
                                  [] {
                                    std::vector<float> steps;
                                    for (int piece = 0; piece < 2; ++piece)
                                      for (int block = 1; block <= 292; ++block)
                                        steps.push_back(std::min(1.0f, static_cast<float>(block) *
                                                                           5000.0f / 1457614.0f));
                                    return steps;
                                  }()},
                             Walk{"EmptyFullEmpty", {0.0f, 1.0f, 0.0f, 0.999f, 1.5f}}),
                         [](const auto& row) { return std::string(row.param.name); });

// The screen gets each new picture, also when only a few columns of it changed.
TEST_F(ProgressBoxTest, TheScreenShowsEveryNewPicture) {
  box->set_refresh_interval(std::chrono::milliseconds(0));
  box->show();
  QApplication::processEvents();
  for (float fraction : {0.3f, 0.3004f, 0.3011f, 0.2993f, 0.65f}) {
    ui::show_progress(*box, fraction, true);
    ASSERT_EQ(on_screen(*box), box->picture()) << fraction;
  }
}

// On a screen of pixel ratio 2 the strip is drawn with twice the pixels each
// way: the same picture in points, its letters drawn at that size rather than
// enlarged from one pixel per point. One application per process: the test
// runs itself again under QT_SCALE_FACTOR=2.
TEST_F(ProgressBoxTest, DrawnAtTheScreensPixelRatio) {
  if (qgetenv("QT_SCALE_FACTOR") != "2") {
    QProcess self;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_SCALE_FACTOR", "2");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    self.setProcessEnvironment(environment);
    self.setProcessChannelMode(QProcess::MergedChannels);
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_filter=ProgressBoxTest.DrawnAtTheScreensPixelRatio"});
    ASSERT_TRUE(self.waitForFinished(120000));
    const QByteArray output = self.readAll();
    EXPECT_EQ(self.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return;
  }
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  ASSERT_EQ(box->devicePixelRatioF(), 2.0);

  ui::show_progress(*box, 0.0f, true);
  const QImage text_only = box->picture();
  EXPECT_EQ(text_only.devicePixelRatio(), 2.0);
  EXPECT_EQ(text_only.size(), box->contentsRect().size() * 2);
  // The letters have the size of the font at twice its pixel size...
  QFont doubled = box->font();
  doubled.setPixelSize(QFontInfo(box->font()).pixelSize() * 2);
  const Mask letters =
      cropped_mask(text_only, [&](int x, int y) { return colour(text_only, x, y) == kNavy; });
  const Mask expected = letters_of("0%", doubled);
  ASSERT_FALSE(letters.empty());
  EXPECT_NEAR(static_cast<double>(letters.size()), static_cast<double>(expected.size()), 1);
  EXPECT_NEAR(static_cast<double>(letters[0].size()), static_cast<double>(expected[0].size()), 1);
  // ...and are not one pixel per point enlarged, where every pixel of a
  // column pair (0-1, 2-3, ...) would match its neighbour.
  bool edge_inside_a_pair = false;
  for (int y = 0; y < text_only.height() && !edge_inside_a_pair; ++y)
    for (int x = 0; x + 1 < text_only.width(); x += 2)
      if (colour(text_only, x, y) != colour(text_only, x + 1, y)) edge_inside_a_pair = true;
  EXPECT_TRUE(edge_inside_a_pair);

  // The bar reaches half the outer width: 289 of the picture's columns.
  ui::show_progress(*box, 0.5f, true);
  const QImage& half = box->picture();
  EXPECT_EQ(colour(half, kOuterWidth - 1, 0), kNavy);
  EXPECT_EQ(colour(half, kOuterWidth, 0), kWhite);
  // And the screen shows the picture pixel for pixel.
  QImage shown = box->grab(box->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
  shown.setDevicePixelRatio(1);
  QImage drawn = half.convertToFormat(QImage::Format_RGB32);
  drawn.setDevicePixelRatio(1);
  EXPECT_EQ(shown, drawn);
}

}  // namespace
