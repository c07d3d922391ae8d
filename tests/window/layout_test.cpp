// The window's look: where the controls lie, captions that fit, colours,
// access keys and the menu bar.

#include "tests/window/window_fixture.h"
#include "window/progress_box.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace window_tests {
namespace {

QRect twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Rows of the window lie 240 twips apart but are 255 high, so neighbours may
// share their last row or column of pixels; more than that hides a part.
bool covers(const QRect& a, const QRect& b) {
  return a.adjusted(0, 0, -1, -1).intersects(b.adjusted(0, 0, -1, -1));
}

QString name_of(const QWidget* widget) {
  return QString(widget->metaObject()->className()) + " at " + QString::number(widget->x()) + "," +
         QString::number(widget->y());
}

class LayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
  }

  // The controls placed on the client area itself; the options sit in frames.
  std::vector<QWidget*> client_controls() const {
    return {c().Frame3,   c().size,   c().Frame2, c().picStatus, c().File1, c().Command1,
            c().Command2, c().Drive1, c().Drive2, c().Dir2,      c().Dir1,  c().Label5,
            c().Label6,   c().Label2, c().Label4, c().Label1,    c().Label3};
  }
};

// The client area and the controls the eye and the mouse look for first keep
// the places and sizes the window was designed with (in twips).
TEST_F(LayoutTest, ClientAreaAndMainControlsAtTheirDesignedPlaces) {
  EXPECT_EQ(c().client->size(), twips(0, 0, 7605, 4935).size());
  const struct {
    const char* what;
    QWidget* widget;
    QRect place;
  } designed[] = {
      {"Action frame", c().Frame3, twips(3120, 960, 1335, 975)},
      {"size frame", c().Frame2, twips(3120, 2400, 1935, 1695)},
      {"Go!", c().Command2, twips(5400, 2520, 855, 495)},
      {"Exit", c().Command1, twips(6480, 2520, 855, 495)},
      {"progress box", c().picStatus, twips(3120, 4320, 4335, 405)},
  };
  for (const auto& control : designed)
    EXPECT_EQ(control.widget->geometry(), control.place) << control.what;
}

TEST_F(LayoutTest, EveryControlLiesWhollyInsideTheClientArea) {
  for (QWidget* control : client_controls()) {
    SCOPED_TRACE(name_of(control).toStdString());
    EXPECT_EQ(control->parentWidget(), c().client);
    EXPECT_TRUE(c().client->rect().contains(control->geometry()));
  }
  // Only the black line runs past the right edge, along the top one.
  const QRect line = c().Line1->geometry();
  EXPECT_EQ(line.topLeft(), QPoint(0, 0));
  EXPECT_EQ(line.height(), 1);
  EXPECT_GE(line.width(), c().client->width());
}

TEST_F(LayoutTest, NoControlCoversAnother) {
  const auto check_pairs = [](const std::vector<QWidget*>& siblings) {
    for (std::size_t a = 0; a < siblings.size(); ++a)
      for (std::size_t b = a + 1; b < siblings.size(); ++b)
        EXPECT_FALSE(covers(siblings[a]->geometry(), siblings[b]->geometry()))
            << name_of(siblings[a]).toStdString() << " and " << name_of(siblings[b]).toStdString();
  };
  // The size box lies on its frame on purpose (SizeBoxShowsAboveItsFrame).
  std::vector<QWidget*> on_client = client_controls();
  std::erase(on_client, c().size);
  check_pairs(on_client);
  for (QWidget* control : on_client) {
    if (control == c().Frame2) continue;
    EXPECT_FALSE(covers(c().size->geometry(), control->geometry()))
        << name_of(control).toStdString();
  }
  for (QGroupBox* frame : {c().Frame3, c().Frame2}) {
    std::vector<QWidget*> options;
    for (QWidget* option : frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      options.push_back(option);
    check_pairs(options);
  }
}

// Each caption sits right above what it names, at the same left edge; the
// source and destination lists go on down the caption's column.
TEST_F(LayoutTest, CaptionsAndListsStackInTheirColumns) {
  const struct {
    QLabel* label;
    QString caption;
    std::vector<QWidget*> below;  // top to bottom, the first right below the caption
  } columns[] = {
      {c().Label1, "Source:", {c().Drive1, c().Dir1, c().File1}},
      {c().Label3, "Destination:", {c().Drive2, c().Dir2}},
      {c().Label2, "File size in bytes:", {c().Label4}},
      {c().Label5, "Status:", {c().Label6}},
  };
  const auto bottom = [](const QWidget* widget) { return widget->y() + widget->height(); };
  for (const auto& column : columns) {
    SCOPED_TRACE(column.caption.toStdString());
    EXPECT_EQ(column.label->text(), column.caption);
    EXPECT_LE(std::abs(column.below.front()->y() - bottom(column.label)), 1);
    const QWidget* above = column.label;
    for (const QWidget* control : column.below) {
      SCOPED_TRACE(name_of(control).toStdString());
      EXPECT_EQ(control->x(), column.label->x());
      EXPECT_GE(control->y(), bottom(above) - 1);
      above = control;
    }
  }
}

// What the frames offer, read column by column as the eye reads them.
TEST_F(LayoutTest, OptionsReadDownTheColumnsOfTheirFrames) {
  const struct {
    QGroupBox* frame;
    QString title;
    QStringList options;
  } frames[] = {
      {c().Frame3, "Action:", {"Split", "Join"}},
      {c().Frame2,
       "Split file size:",
       {"2.88 M", "1.7 M", "1.44 M", "1.2 M", "720 K", "360 K", "KB", "Meg"}},
  };
  for (const auto& frame : frames) {
    EXPECT_EQ(frame.frame->title(), frame.title);
    QList<QRadioButton*> options =
        frame.frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    std::sort(options.begin(), options.end(), [](const QWidget* a, const QWidget* b) {
      return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
    });
    QStringList read;
    for (const QRadioButton* option : options) read << option->text();
    EXPECT_EQ(read, frame.options) << frame.title.toStdString();
  }
}

TEST_F(LayoutTest, CaptionsAreNotClipped) {
  for (QRadioButton* option : c().client->findChildren<QRadioButton*>()) {
    QStyleOptionButton look;
    look.initFrom(option);
    look.text = option->text();
    const QRect text_room =
        option->style()->subElementRect(QStyle::SE_RadioButtonContents, &look, option);
    EXPECT_GE(text_room.width(), option->fontMetrics().horizontalAdvance(option->text()))
        << option->text().toStdString();
    EXPECT_GE(text_room.height(), option->fontMetrics().height()) << option->text().toStdString();
  }
  for (QLabel* label : c().client->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
        << label->text().toStdString();
    EXPECT_GE(label->contentsRect().height(), label->fontMetrics().height())
        << label->text().toStdString();
  }
  for (QGroupBox* frame : c().client->findChildren<QGroupBox*>()) {
    QStyleOptionGroupBox look;
    look.initFrom(frame);
    look.text = frame->title();
    look.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title =
        frame->style()->subControlRect(QStyle::CC_GroupBox, &look, QStyle::SC_GroupBoxLabel, frame);
    EXPECT_GE(title.width(), frame->fontMetrics().horizontalAdvance(frame->title()));
    EXPECT_LE(title.right(), frame->width()) << frame->title().toStdString();
  }
  for (QPushButton* button : {c().Command1, c().Command2}) {
    const QString shown = button->text().remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(shown) + 8, button->width());
  }
  // No option of the size frame lies under the size box.
  for (QRadioButton* option : c().Frame2->findChildren<QRadioButton*>()) {
    const QRect on_client(option->mapTo(c().client, QPoint(0, 0)), option->size());
    EXPECT_FALSE(on_client.intersects(c().size->geometry())) << option->text().toStdString();
  }
}

// Every option lies inside its frame's border and below its caption, at the
// font the window uses.
TEST_F(LayoutTest, OptionRowsLieInsideTheirFrames) {
  for (QGroupBox* frame : c().client->findChildren<QGroupBox*>()) {
    QStyleOptionGroupBox look;
    look.initFrom(frame);
    look.text = frame->title();
    look.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const auto part = [&](QStyle::SubControl which) {
      return frame->style()->subControlRect(QStyle::CC_GroupBox, &look, which, frame);
    };
    const QRect border = part(QStyle::SC_GroupBoxFrame);
    const QRect caption = part(QStyle::SC_GroupBoxLabel);
    // The border runs through the caption, as in the design's frames.
    EXPECT_GT(border.top(), caption.top()) << frame->title().toStdString();
    EXPECT_LT(border.top(), caption.bottom()) << frame->title().toStdString();
    const QRect inside = border.adjusted(2, 2, -2, -2);
    for (QRadioButton* option : frame->findChildren<QRadioButton*>()) {
      SCOPED_TRACE(option->text().toStdString());
      EXPECT_TRUE(inside.contains(option->geometry()));
      EXPECT_GT(option->geometry().top(), caption.bottom());
    }
  }
  // What the eye sees: the frame's top border does not cross the first
  // row's caption "Split".
  const QImage picture = c().Frame3->grab().toImage();
  const QRect split = c().Option5->geometry();
  const QColor grey = c().Frame3->palette().color(QPalette::Window);
  int border_row = -1;
  for (int y = 0; y < split.top() && border_row < 0; ++y)
    if (QColor(picture.pixel(split.right() + 4, y)) != grey) border_row = y;
  EXPECT_GE(border_row, 0) << "no top border found";
  EXPECT_LT(border_row, split.top());
}

TEST_F(LayoutTest, SizeBoxShowsAboveItsFrame) {
  const QPoint middle = c().size->geometry().center();
  EXPECT_EQ(c().client->childAt(middle), c().size);
  // It lies inside Frame2's area, as a child of the window.
  EXPECT_TRUE(c().Frame2->geometry().contains(c().size->geometry()));
  EXPECT_EQ(c().size->parentWidget(), c().client);
}

TEST_F(LayoutTest, ColoursAndBorders) {
  const QColor light_grey(192, 192, 192);
  EXPECT_EQ(window->palette().color(QPalette::Window), light_grey);
  EXPECT_EQ(c().Command2->palette().color(QPalette::Button), QColor(128, 128, 128));
  for (QLabel* label : {c().Label1, c().Label2, c().Label3, c().Label4, c().Label5, c().Label6})
    EXPECT_EQ(label->palette().color(QPalette::Window), light_grey);
  for (QLabel* label : {c().Label4, c().Label6}) {
    EXPECT_EQ(label->frameShape(), QFrame::Box);
    EXPECT_EQ(label->lineWidth(), 1);
  }
  // Disabled captions (the size options under Join) stay readable.
  click_option(c().Option6);
  ASSERT_FALSE(c().Option1->isEnabled());
  const QPalette& disabled = c().Option1->palette();
  EXPECT_GE(std::abs(disabled.color(QPalette::Disabled, QPalette::WindowText).lightness() -
                     disabled.color(QPalette::Disabled, QPalette::Window).lightness()),
            48);
  const QImage client = c().client->grab().toImage();
  EXPECT_EQ(QColor(client.pixel(300, 0)), QColor(Qt::black));  // Line1
  EXPECT_EQ(QColor(client.pixel(300, 1)), light_grey);
}

TEST_F(LayoutTest, WindowKeepsItsSizeAndHasNoMaximiseButton) {
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(LayoutTest, ButtonCaptionsAndTheirAccessKeys) {
  EXPECT_EQ(c().Command1->text(), "E&xit");
  EXPECT_EQ(c().Command2->text(), "&Go!");
  EXPECT_EQ(c().Command1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
  EXPECT_EQ(c().Command2->shortcut(), QKeySequence(Qt::ALT | Qt::Key_G));
}

TEST_F(LayoutTest, MenuBar) {
  QStringList bar;
  for (QAction* entry : window->menuBar()->actions()) bar << entry->text();
  EXPECT_EQ(bar, (QStringList{"Settings", "Help", "About"}));
  EXPECT_EQ(window->menuBar()->actions()[1], c().help);
  EXPECT_EQ(window->menuBar()->actions()[2], c().about);

  QMenu* settings = window->menuBar()->actions()[0]->menu();
  ASSERT_NE(settings, nullptr);
  QStringList items;
  QList<bool> checkable;
  for (QAction* item : settings->actions()) {
    items << item->text();
    checkable << item->isCheckable();
  }
  EXPECT_EQ(items, (QStringList{"Delete source file after Split", "Delete split files after Join",
                                "Raw Split", QString(44, '-'), "Archive Command", "Checksum File",
                                "Recovery Data..."}));
  EXPECT_EQ(checkable, (QList<bool>{true, true, true, false, false, true, false}));
  EXPECT_FALSE(c().dots->isSeparator());
  // The row of dashes is an ordinary item that does nothing.
  c().dots->trigger();
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace window_tests
