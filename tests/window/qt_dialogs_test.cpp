// The real Qt boxes behind ui::Dialogs: each style code in use gives its
// buttons, icon and default button; titles, input boxes, pointers, yield.

#include "window/qt_dialogs.h"

#include "tests/window/fake_clock.h"
#include "tests/window/window_fixture.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QtMath>

#include <chrono>
#include <gtest/gtest.h>
#include <utility>

namespace window_tests {
namespace {

using Button = QMessageBox::StandardButton;

// Opens real message and input boxes through ui::QtDialogs and compares what they show and return
// with tables of expected values. A box blocks its caller, so a test first hands when_box_opens a
// callback that inspects the box and closes it, then makes the call that opens it. The callback
// stores what it saw in local variables, which are checked after the call returns. Later tests
// cover line breaks in long paths, pointer shapes, and how yield_to_events treats waiting events,
// with a fake clock where time matters.
struct StyleCase {
  int style;
  std::vector<Button> buttons;  // left to right
  QMessageBox::Icon icon;
  Button default_button;  // what Enter presses
  ui::Answer default_answer;
};

void PrintTo(const StyleCase& c, std::ostream* out) {
  *out << "style " << c.style;
}

class MessageBoxStyle : public ::testing::TestWithParam<StyleCase> {
 protected:
  void SetUp() override { ensure_application(); }
  // Constructed with the fixture, before SetUp runs, so this constructor must not depend on
  // ensure_application having been called.
  ui::QtDialogs dialogs;
};

TEST_P(MessageBoxStyle, ShowsItsButtonsIconAndDefault) {
  const StyleCase& expected = GetParam();
  std::vector<Button> shown_buttons;
  QMessageBox::Icon shown_icon{};
  Button shown_default{};
  // Must be set before message_box is called, since that call returns only after the box has
  // closed.
  when_box_opens([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->findChild<QDialogButtonBox*>()->buttons())
      shown_buttons.push_back(box->standardButton(button));
    shown_icon = box->icon();
    shown_default = box->standardButton(box->defaultButton());
    // Return goes to the box, not to a certain button, so the answer below also proves which
    // button is really the default.
    QTest::keyClick(box, Qt::Key_Return);
  });

  const ui::Answer answer = dialogs.message_box("text", expected.style, "Title");

  // The order of a dialog's buttons depends on the platform's layout, so both lists are sorted and
  // only the set of buttons is compared.
  std::sort(shown_buttons.begin(), shown_buttons.end());
  auto expected_buttons = expected.buttons;
  std::sort(expected_buttons.begin(), expected_buttons.end());
  EXPECT_EQ(shown_buttons, expected_buttons);
  EXPECT_EQ(shown_icon, expected.icon);
  EXPECT_EQ(shown_default, expected.default_button);
  EXPECT_EQ(answer, expected.default_answer);
}

// Codes 36 and 292 differ by 256 and share buttons and icon; only the default moves, from Yes to
// No. Codes 0, 16, 48 and 64 have a lone OK button and differ in the icon.
INSTANTIATE_TEST_SUITE_P(
    StylesInUse, MessageBoxStyle,
    ::testing::Values(
        StyleCase{0, {QMessageBox::Ok}, QMessageBox::NoIcon, QMessageBox::Ok, ui::Answer::kOk},
        StyleCase{1,
                  {QMessageBox::Ok, QMessageBox::Cancel},
                  QMessageBox::NoIcon,
                  QMessageBox::Ok,
                  ui::Answer::kOk},
        StyleCase{16, {QMessageBox::Ok}, QMessageBox::Critical, QMessageBox::Ok, ui::Answer::kOk},
        StyleCase{36,
                  {QMessageBox::Yes, QMessageBox::No},
                  QMessageBox::Question,
                  QMessageBox::Yes,
                  ui::Answer::kYes},
        StyleCase{48, {QMessageBox::Ok}, QMessageBox::Warning, QMessageBox::Ok, ui::Answer::kOk},
        StyleCase{
            64, {QMessageBox::Ok}, QMessageBox::Information, QMessageBox::Ok, ui::Answer::kOk},
        StyleCase{292,
                  {QMessageBox::Yes, QMessageBox::No},
                  QMessageBox::Question,
                  QMessageBox::No,
                  ui::Answer::kNo}));

class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ensure_application(); }
  ui::QtDialogs dialogs;
};

// Each row presses the button that is not the style's default, so an implementation that returned
// the default answer regardless would fail.
TEST_F(QtDialogsTest, TheOtherButtonGivesItsAnswer) {
  const struct {
    int style;
    Button press;
    ui::Answer answer;
  } cases[] = {
      {1, QMessageBox::Cancel, ui::Answer::kCancel},
      {36, QMessageBox::No, ui::Answer::kNo},
      {292, QMessageBox::Yes, ui::Answer::kYes},
  };
  for (const auto& c : cases) {
    when_box_opens([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      box->button(c.press)->click();
    });
    EXPECT_EQ(dialogs.message_box("text", c.style, "Title"), c.answer) << "style " << c.style;
  }
}

TEST_F(QtDialogsTest, TitleAndTextAreShownAsGiven) {
  const struct {
    // Without a title the box must fall back to the application's own one; a given title replaces
    // it.
    std::optional<std::string> title;
    QString shown_title;
  } cases[] = {
      {std::nullopt, "Parvix for Windows 95"},
      {std::string("ERROR!"), "ERROR!"},
  };
  for (const auto& c : cases) {
    QString title, text;
    Qt::TextFormat format{};
    when_box_opens([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      format = box->textFormat();
      QTest::keyClick(box, Qt::Key_Return);
    });
    dialogs.message_box("one\n\n<two>", ui::style::kOk, c.title);
    EXPECT_EQ(title, c.shown_title);
    // Two line feeds leave an empty line; "<" is not markup.
    EXPECT_EQ(text, "one\n\n<two>");
    // text() returns the raw string in any format, so this check is what shows that "<two>" is
    // displayed literally instead of being parsed as a tag.
    EXPECT_EQ(format, Qt::PlainText);
  }
}

// A destination of 200 characters: the box lays it out on lines no wider
// than its text, breaking after separators (and inside the one name that is
// wider than a line), and shows every character of it.
TEST_F(QtDialogsTest, ALongPathIsShownWholeOnLinesThatBreakAtSeparators) {
  // "c:\" has 3 characters and each folder adds 26, giving 29, 55 and then 81, which ends the loop
  // after three folders. The last name fills the remaining 119 characters.
  std::string path = "c:\\";
  for (int folder = 0; path.size() < 70; ++folder)
    path += "folder-with-a-long-name-" + std::to_string(folder) + "\\";
  path += std::string(200 - path.size(), 'x');  // one name wider than a line
  ASSERT_EQ(path.size(), 200u);
  const QString text = QString::fromStdString(" 216 files were created in \"" + path + "\"");

  QStringList lines;
  int label_width = 0;
  int room_height = 0;
  int height_needed = 0;
  bool inside_the_box = false;
  bool inside_the_screen = false;
  when_box_opens([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    label_width = label->contentsRect().width();
    room_height = label->contentsRect().height();
    // QLabel does not tell where its lines break, so the same text is laid out again with the
    // label's font, width and wrap mode.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);  // as a word-wrapping label lays it out
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width has to be set before the line is measured or the next one is created, because it
      // decides how much text the line takes.
      line.setLineWidth(label_width);
      EXPECT_LE(line.naturalTextWidth(), label_width) << "line " << lines.size();
      lines << label->text().mid(line.textStart(), line.textLength());
      // Rounded up per line, so the sum does not understate the height that is compared with the
      // label's room.
      height_needed += qCeil(line.height());
    }
    layout.endLayout();
    inside_the_box = box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size()));
    inside_the_screen = box->screen()->availableGeometry().width() >= box->frameGeometry().width();
    QTest::keyClick(box, Qt::Key_Return);
  });

  dialogs.message_box(text.toStdString(), ui::style::kInformation, "Split Finished");

  ASSERT_GE(lines.size(), 3) << "the path is not wrapped";
  EXPECT_LE(height_needed, room_height);
  EXPECT_TRUE(inside_the_box);
  EXPECT_TRUE(inside_the_screen);
  QString shown = lines.join("");
  // The break marks are added to the text for layout only; without them the joined lines must
  // equal the message exactly.
  shown.remove(QChar(ui::kBreakHere)).remove(QChar(ui::kNoBreakHere));
  EXPECT_EQ(shown.toStdString(), text.toStdString());
  // Every line of the path but the long name's ends after a separator.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    QString line = lines[i];
    line.remove(QChar(ui::kBreakHere)).remove(QChar(ui::kNoBreakHere));
    // Pieces of the 119-character name break in mid-name, so they cannot end with a separator. The
    // loop also stops before the last line, which ends with the closing quote.
    if (line.contains(QString(40, 'x'))) continue;
    if (!line.contains('\\')) continue;  // the words before the path
    EXPECT_TRUE(line.endsWith('\\')) << line.toStdString();
  }
}

TEST(BreakableText, SeparatorsAndOverlongNamesGetBreaksAndNothingElseChanges) {
  // Font metrics need a running application, and this test has no fixture to create one.
  ensure_application();
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  const QFontMetrics metrics(font);
  const QString b(ui::kBreakHere);
  EXPECT_EQ(ui::breakable_text("c:\\a\\b", metrics, 400), "c:\\" + b + "a\\" + b + "b");
  EXPECT_EQ(ui::breakable_text("a/b c", metrics, 400), "a/" + b + "b c");
  // A hyphen would otherwise be a place where Qt may wrap, so a mark that forbids the break
  // follows it.
  EXPECT_EQ(ui::breakable_text("a-b", metrics, 400), "a-" + QString(ui::kNoBreakHere) + "b");
  EXPECT_EQ(ui::breakable_text("one\n\n<two>", metrics, 400), "one\n\n<two>");
  // The name has no separator, so breaks must come from its width alone: at least two marks, hence
  // three or more pieces, each at most 100 pixels wide.
  const QString name(300, 'x');
  const QString broken = ui::breakable_text(name, metrics, 100);
  for (const QString& piece : broken.split(b)) EXPECT_LE(metrics.horizontalAdvance(piece), 100);
  EXPECT_GE(broken.count(b), 2);
  EXPECT_EQ(QString(broken).remove(b), name);
}

// The same text is typed in both rows, so the empty result on Cancel shows that the field's
// content is dropped.
TEST_F(QtDialogsTest, InputBoxGivesTheFieldOnOkAndNothingOnCancel) {
  const struct {
    QDialogButtonBox::StandardButton press;
    std::string result;
  } cases[] = {
      {QDialogButtonBox::Ok, "zip -r # ."},
      {QDialogButtonBox::Cancel, ""},
  };
  for (const auto& c : cases) {
    QString title, default_text;
    when_box_opens([&](QWidget* box) {
      title = box->windowTitle();
      auto* field = box->findChild<QLineEdit*>();
      ASSERT_NE(field, nullptr);
      default_text = field->text();
      // Typing would otherwise add to the default text "old".
      field->clear();
      QTest::keyClicks(field, "zip -r # .");
      box->findChild<QDialogButtonBox*>()->button(c.press)->click();
    });
    EXPECT_EQ(dialogs.input_box("Enter in the Archive command.", "Archive Command", "old"),
              c.result);
    EXPECT_EQ(title, "Archive Command");
    EXPECT_EQ(default_text, "old");
  }
}

TEST_F(QtDialogsTest, PointerShapes) {
  QWidget window;
  // set_pointer acts on the window passed here, while set_screen_pointer sets the application-wide
  // override cursor.
  ui::QtDialogs window_dialogs(&window);
  const struct {
    ui::Pointer shape;
    Qt::CursorShape cursor;
  } cases[] = {
      {ui::Pointer::kArrowHourglass, Qt::BusyCursor},
      {ui::Pointer::kArrow, Qt::ArrowCursor},
      {ui::Pointer::kHourglass, Qt::WaitCursor},
  };
  for (const auto& c : cases) {
    window_dialogs.set_pointer(c.shape);
    EXPECT_EQ(window.cursor().shape(), c.cursor);

    window_dialogs.set_screen_pointer(c.shape);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.cursor);
  }
  window_dialogs.set_pointer(ui::Pointer::kDefault);  // after the hourglass
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
  window_dialogs.set_screen_pointer(ui::Pointer::kDefault);
  // Qt keeps override cursors on a stack. Three shapes were set without a reset between them, so
  // one reset leaves nothing only if each call replaced the earlier entry.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Runs LAMBDA when the event loop next passes through the waiting events.
template <class Lambda>
void queue(Lambda&& lambda) {
  // A queued call is posted as an event even within the same thread, so the lambda cannot run
  // before events are processed.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Lambda>(lambda),
                            Qt::QueuedConnection);
}

TEST_F(QtDialogsTest, YieldRunsWhatWaitsAndReturnsWhenNothingDoes) {
  // With an interval of zero no yield is skipped, so the second call has to run the queued lambda
  // although it follows the first at once.
  ui::QtDialogs every_time(nullptr, std::chrono::milliseconds(0));
  every_time.yield_to_events();  // nothing waits: must come back, not wait for an event
  bool ran = false;
  queue([&] { ran = true; });
  // Confirms that the lambda was still waiting, so the yield below is what runs it.
  EXPECT_FALSE(ran);
  every_time.yield_to_events();
  EXPECT_TRUE(ran);
}

// Within the yield interval a yield comes back at once; the first yield and
// the first after the interval pass through what waits. The clock reads a
// few milliseconds after its zero, as on a machine booted moments ago.
TEST_F(QtDialogsTest, YieldsWithinTheIntervalLeaveEventsWaiting) {
  using std::chrono::milliseconds;
  const auto interval = milliseconds(200);
  FakeClock time;
  ui::QtDialogs spaced(nullptr, interval, time.clock());
  int ran = 0;
  queue([&] { ++ran; });
  spaced.yield_to_events();
  EXPECT_EQ(ran, 1) << "the first yield passes through what waits";
  queue([&] { ++ran; });
  spaced.yield_to_events();
  // The clock now stands 199 ms after the first yield, one short of the interval, so the second
  // lambda stays queued.
  time.advance(interval - milliseconds(1));
  spaced.yield_to_events();
  EXPECT_EQ(ran, 1);
  // At 200 ms the yield passes again. The interval therefore counts from the last yield that
  // processed events; had the skipped one at 199 ms restarted it, only 1 ms would have passed.
  time.advance(milliseconds(1));
  spaced.yield_to_events();
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace window_tests
