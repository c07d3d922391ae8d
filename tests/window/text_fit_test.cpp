// Every text the window sets at run time fits its control at the design's
// sizes, measured with the font metrics the window draws with. CTest runs
// this file at scale 1 and again at scale 2 (QT_SCALE_FACTOR=2).

#include "tests/window/window_fixture.h"
#include "window/window_layout.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMenuBar>

#include <cmath>
#include <gtest/gtest.h>

namespace window_tests {
namespace {

// The room a label gives its text: inside its border, less the indent a
// bordered label keeps on the side the text starts.
int text_room(const QLabel* label) {
  int indent = label->indent();
  if (indent < 0)
    indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance('x') / 2 : 0;
  return label->contentsRect().width() - 2 * label->margin() - indent;
}

class TextFit : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
  }
};

TEST_F(TextFit, RunsAtTheScaleItIsMeantFor) {
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                           ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                           : 1.0;
  EXPECT_EQ(window->devicePixelRatio(), scale);
}

TEST_F(TextFit, StatusAndSizeTextsFitTheirLabels) {
  const struct {
    QLabel* label;
    QString text;
  } texts[] = {
      {c().Label6, "Writing file:  216 of  216"},
      {c().Label6, "Writing file:  999 of  999"},  // the most split files a split makes
      {c().Label6, "Reading file:  999"},
      {c().Label6, "ERROR!"},
      {c().Label6, "             "},    // the blank status
      {c().Label4, "999,999,999,999"},  // a file of almost a terabyte
      {c().Label2, "File size in bytes:"},
      {c().Label3, "Destination:"},
      {c().Label1, "Source:"},
      {c().Label5, "Status:"},
  };
  for (const auto& shown : texts) {
    SCOPED_TRACE(shown.text.toStdString());
    shown.label->setText(shown.text);
    const QFontMetricsF metrics(shown.label->font());
    EXPECT_LE(std::ceil(metrics.horizontalAdvance(shown.text)), text_room(shown.label));
    EXPECT_LE(std::ceil(metrics.height()), shown.label->contentsRect().height());
  }
}

// Each narrow face alone, and none of them: the widest status text still
// fits Label6 in the font chosen, at a size no larger than the design's.
TEST_F(TextFit, EachFallBackStillFitsTheWidestStatus) {
  const std::string only[] = {"Liberation Sans Narrow", "DejaVu Sans Condensed", ""};
  for (const std::string& family : only) {
    SCOPED_TRACE(family.empty() ? "none installed" : family);
    const QFont font = ui::window_font(
        [&](const char* asked) { return asked == family && QFontDatabase::hasFamily(asked); });
    EXPECT_LE(font.pixelSize(), 11);
    EXPECT_GE(font.pixelSize(), 7);
    c().Label6->setFont(font);
    c().Label6->setText(ui::kWidestStatus);
    EXPECT_LE(std::ceil(QFontMetricsF(font).horizontalAdvance(ui::kWidestStatus)),
              text_room(c().Label6));
  }
}

// The three entries of the menu bar sit side by side in one row inside it.
TEST_F(TextFit, MenuBarEntriesFitOneRow) {
  QMenuBar* bar = window->menuBar();
  const QList<QAction*> entries = bar->actions();
  ASSERT_EQ(entries.size(), 3);
  for (QAction* entry : entries) {
    SCOPED_TRACE(entry->text().toStdString());
    const QRect place = bar->actionGeometry(entry);
    EXPECT_TRUE(bar->rect().contains(place));
    EXPECT_EQ(place.top(), bar->actionGeometry(entries.front()).top());
    EXPECT_LE(std::ceil(QFontMetricsF(bar->font()).horizontalAdvance(entry->text())),
              place.width());
  }
}

}  // namespace
}  // namespace window_tests
