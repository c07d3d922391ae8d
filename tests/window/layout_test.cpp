// The window's look: every control at its fixed place, captions
// that fit, colours, access keys and the menu bar.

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

#include <gtest/gtest.h>

namespace window_tests {
namespace {

QRect twips(int left, int top, int width, int height) {
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

class LayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    start();
  }
};

TEST_F(LayoutTest, EveryControlAtItsPlace) {
  const struct {
    QWidget* widget;
    QWidget* parent;
    QRect place;
    QString caption;  // "" for controls without one
  } controls[] = {
      {c().Frame3, c().client, twips(3120, 960, 1335, 975), "Action:"},
      {c().Option6, c().Frame3, twips(240, 600, 735, 255), "Join"},
      {c().Option5, c().Frame3, twips(240, 240, 615, 255), "Split"},
      {c().size, c().client, twips(3480, 3600, 615, 285), ""},
      {c().Frame2, c().client, twips(3120, 2400, 1935, 1695), "Split file size:"},
      {c().Option1, c().Frame2, twips(120, 240, 855, 255), "2.88 M"},
      {c().Option9, c().Frame2, twips(120, 480, 855, 255), "1.7 M"},
      {c().Option2, c().Frame2, twips(120, 720, 855, 255), "1.44 M"},
      {c().Option8, c().Frame2, twips(1080, 240, 735, 255), "1.2 M"},
      {c().Option3, c().Frame2, twips(1080, 480, 735, 255), "720 K"},
      {c().Option4, c().Frame2, twips(1080, 720, 735, 255), "360 K"},
      {c().Option11, c().Frame2, twips(1080, 1080, 615, 255), "KB"},
      {c().Option7, c().Frame2, twips(1080, 1320, 615, 255), "Meg"},
      {c().picStatus, c().client, twips(3120, 4320, 4335, 405), ""},
      {c().File1, c().client, twips(120, 2400, 2775, 2370), ""},
      {c().Command1, c().client, twips(6480, 2520, 855, 495), "E&xit"},
      {c().Command2, c().client, twips(5400, 2520, 855, 495), "&Go!"},
      {c().Drive1, c().client, twips(120, 480, 2775, 315), ""},
      {c().Drive2, c().client, twips(4680, 480, 2775, 315), ""},
      {c().Dir2, c().client, twips(4680, 840, 2775, 1380), ""},
      {c().Dir1, c().client, twips(120, 840, 2775, 1380), ""},
      {c().Label5, c().client, twips(5520, 3360, 1695, 255), "Status:"},
      {c().Label6, c().client, twips(5520, 3600, 1695, 255), ""},
      {c().Label2, c().client, twips(3120, 240, 1575, 255), "File size in bytes:"},
      {c().Label4, c().client, twips(3120, 480, 1335, 255), ""},
      {c().Label1, c().client, twips(120, 240, 735, 255), "Source:"},
      {c().Label3, c().client, twips(4680, 240, 1095, 255), "Destination:"},
  };
  for (const auto& control : controls) {
    SCOPED_TRACE(std::string(control.widget->metaObject()->className()) + " " +
                 control.caption.toStdString());
    EXPECT_EQ(control.widget->parentWidget(), control.parent);
    EXPECT_EQ(control.widget->geometry(), control.place);
    QString caption;
    if (auto* label = qobject_cast<QLabel*>(control.widget)) caption = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) caption = button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(control.widget)) caption = frame->title();
    EXPECT_EQ(caption, control.caption);
  }
  EXPECT_EQ(c().client->size(), QSize(507, 329));
  // Line1 runs along the client area's top edge, past its right edge.
  EXPECT_EQ(c().Line1->geometry(), QRect(0, 0, 600, 1));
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

TEST_F(LayoutTest, AccessKeys) {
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
  EXPECT_EQ(items,
            (QStringList{"Delete source file after Split", "Delete split files after Join",
                         "Raw Split", QString(44, '-'), "Archive Command", "Checksum File"}));
  EXPECT_EQ(checkable, (QList<bool>{true, true, true, false, false, true}));
  EXPECT_FALSE(c().dots->isSeparator());
  // The row of dashes is an ordinary item that does nothing.
  c().dots->trigger();
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
}  // namespace window_tests
