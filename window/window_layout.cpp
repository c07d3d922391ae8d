#include "window/window_layout.h"

#include "window/directory_list.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/progress_box.h"
#include "window/window_icon.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

#include <cmath>

namespace ui {
namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);

}  // namespace

QFont window_font(const std::function<bool(const char* family)>& installed) {
  // The controls' room was measured for a narrow face about 11 pixels high.
  struct Face {
    const char* family;
    int pixels;
  };
  static constexpr Face kFaces[] = {
      {"Liberation Sans Narrow", 11},  // fonts-liberation
      {"DejaVu Sans Condensed", 10},   // fonts-dejavu-extra
  };
  for (const Face& face : kFaces) {
    if (!installed(face.family)) continue;
    QFont font(face.family);
    font.setPixelSize(face.pixels);
    return font;
  }
  // Neither is installed: the toolkit's face, as large as lets the widest
  // status text fit its label.
  constexpr int kLargestPixels = 11;
  constexpr int kSmallestPixels = 7;
  QFont font = QApplication::font();
  for (int pixels = kLargestPixels; pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    // A bordered label keeps half an "x" free before its text.
    const QFontMetricsF metrics(font);
    if (std::ceil(metrics.horizontalAdvance(kWidestStatus)) +
            QFontMetrics(font).horizontalAdvance('x') / 2 <=
        kStatusRoom)
      break;
  }
  return font;
}

namespace {

// Option buttons as narrow as "Split" (41 pixels) need a tighter gap between
// the indicator and the caption than the default style leaves.
class CompactOptionStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_RadioButtonLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// A frame's caption sits on its top border, which runs through the middle
// of the caption, as the positions in the frames expect: the first row of
// options lies just below the caption, inside the border. The border is not
// drawn behind the caption.
class CaptionOnBorderStyle final : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget) const override {
    if (control != CC_GroupBox) return QProxyStyle::subControlRect(control, option, part, widget);
    const QRect caption = caption_rect(option, widget);
    switch (part) {
      case SC_GroupBoxLabel:
        return caption;
      case SC_GroupBoxFrame:
        return option->rect.adjusted(0, caption.height() / 2, 0, 0);
      case SC_GroupBoxContents:
        return option->rect.adjusted(kBorder, caption.height(), -kBorder, -kBorder);
      default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
  }

  // The border itself, an etched line: the base style would move it down by
  // a caption's height of its own.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameGroupBox)
      qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
    else
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    QStyleOptionGroupBox part = *box;
    part.subControls = box->subControls & SC_GroupBoxFrame;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
    if (box->text.isEmpty()) return;
    // The caption's background hides the border behind it.
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->fillRect(caption.adjusted(-kCaptionPadding, 0, kCaptionPadding, 0),
                      box->palette.window());
    part.subControls = box->subControls & SC_GroupBoxLabel;
    QProxyStyle::drawComplexControl(control, &part, painter, widget);
  }

 private:
  static constexpr int kBorder = 2;
  static constexpr int kCaptionLeft = 8;     // the caption starts a little in from the edge
  static constexpr int kCaptionPadding = 2;  // border left out on either side of it

  // The caption's text.
  static QRect caption_rect(const QStyleOptionComplex* option, const QWidget* widget) {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QFontMetrics metrics = widget ? widget->fontMetrics() : option->fontMetrics;
    const int width =
        box && !box->text.isEmpty() ? metrics.horizontalAdvance(QString(box->text).remove('&')) : 0;
    return QRect(option->rect.left() + kCaptionLeft, option->rect.top(), width, metrics.height());
  }
};

QStyle& caption_on_border_style() {
  // Lives as long as the program: widgets do not own the style they are given.
  static auto* style = new CaptionOnBorderStyle;
  return *style;
}

QStyle& compact_option_style() {
  // Lives as long as the program: widgets do not own the style they are given.
  static auto* style = new CompactOptionStyle;
  return *style;
}

QRect twips_rect(int left, int top, int width, int height) {
  return QRect(twips(left), twips(top), twips(width), twips(height));
}

template <class Widget>
Widget* place(Widget* widget, int left, int top, int width, int height) {
  widget->setGeometry(twips_rect(left, top, width, height));
  return widget;
}

QGroupBox* frame(QWidget* client, const char* caption, int left, int top, int width, int height) {
  auto* box = place(new QGroupBox(caption, client), left, top, width, height);
  box->setStyle(&caption_on_border_style());
  return box;
}

QRadioButton* option(QWidget* frame, const char* caption, int left, int top, int width,
                     int height) {
  auto* button = place(new QRadioButton(caption, frame), left, top, width, height);
  button->setStyle(&compact_option_style());
  return button;
}

QLabel* label(QWidget* client, const char* caption, int left, int top, int width, int height,
              bool bordered) {
  auto* widget = place(new QLabel(caption, client), left, top, width, height);
  widget->setAutoFillBackground(true);
  if (bordered) {
    widget->setFrameStyle(QFrame::Box | QFrame::Plain);
    widget->setLineWidth(1);
  }
  return widget;
}

void build_client(Form1Controls& c) {
  QWidget* client = c.client;
  // In the window's control order: later controls are drawn above earlier ones.
  c.Frame3 = frame(client, "Action:", 3120, 960, 1335, 975);
  c.Option6 = option(c.Frame3, "Join", 240, 600, 735, 255);
  c.Option5 = option(c.Frame3, "Split", 240, 240, 615, 255);

  c.size = place(new QLineEdit(client), 3480, 3600, 615, 285);
  c.Frame2 = frame(client, "Split file size:", 3120, 2400, 1935, 1695);
  c.Option1 = option(c.Frame2, "2.88 M", 120, 240, 855, 255);
  c.Option9 = option(c.Frame2, "1.7 M", 120, 480, 855, 255);
  c.Option2 = option(c.Frame2, "1.44 M", 120, 720, 855, 255);
  c.Option8 = option(c.Frame2, "1.2 M", 1080, 240, 735, 255);
  c.Option3 = option(c.Frame2, "720 K", 1080, 480, 735, 255);
  c.Option4 = option(c.Frame2, "360 K", 1080, 720, 735, 255);
  c.Option11 = option(c.Frame2, "KB", 1080, 1080, 615, 255);
  c.Option7 = option(c.Frame2, "Meg", 1080, 1320, 615, 255);
  // The size box belongs to the window, not to the frame it lies on.
  c.size->raise();

  c.picStatus = place(new ProgressBox(client), 3120, 4320, 4335, 405);
  c.File1 = place(new FileList(client), 120, 2400, 2775, 2370);
  c.Command1 = place(new QPushButton("E&xit", client), 6480, 2520, 855, 495);
  c.Command2 = place(new QPushButton("&Go!", client), 5400, 2520, 855, 495);
  QPalette go_palette = c.Command2->palette();
  go_palette.setColor(QPalette::Button, kDarkGrey);
  c.Command2->setPalette(go_palette);

  c.Drive1 = place(new DriveList(client), 120, 480, 2775, 315);
  c.Drive2 = place(new DriveList(client), 4680, 480, 2775, 315);
  c.Dir2 = place(new DirectoryList(client), 4680, 840, 2775, 1380);
  c.Dir1 = place(new DirectoryList(client), 120, 840, 2775, 1380);

  c.Label5 = label(client, "Status:", 5520, 3360, 1695, 255, false);
  c.Line1 = new QFrame(client);
  c.Line1->setGeometry(0, 0, twips(9000), 1);
  c.Line1->setAutoFillBackground(true);
  QPalette line_palette = c.Line1->palette();
  line_palette.setColor(QPalette::Window, Qt::black);
  c.Line1->setPalette(line_palette);
  c.Label6 = label(client, "", 5520, 3600, 1695, 255, true);
  c.Label2 = label(client, "File size in bytes:", 3120, 240, 1575, 255, false);
  c.Label4 = label(client, "", 3120, 480, 1335, 255, true);
  c.Label1 = label(client, "Source:", 120, 240, 735, 255, false);
  c.Label3 = label(client, "Destination:", 4680, 240, 1095, 255, false);
}

// Of a group of options only the checked one is a stop of the Tab key, so
// the focus lands on it; the arrow keys move within the group.
void tab_stop_on_checked(const QList<QRadioButton*>& group) {
  const auto follow = [group] {
    for (QRadioButton* option : group)
      option->setFocusPolicy(option->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* option : group) QObject::connect(option, &QRadioButton::toggled, follow);
  follow();
}

// The Tab key follows the work: where from (drive, folder, file), where to
// (drive, folder), what to do, at which size, then Go! and Exit.
void set_tab_order(const Form1Controls& c) {
  const QList<QWidget*> order = {c.Drive1,  c.Dir1,     c.File1,   c.Drive2,   c.Dir2,
                                 c.Option5, c.Option6,  c.Option1, c.Option9,  c.Option2,
                                 c.Option8, c.Option3,  c.Option4, c.Option11, c.Option7,
                                 c.size,    c.Command2, c.Command1};
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  tab_stop_on_checked({c.Option5, c.Option6});
  tab_stop_on_checked(
      {c.Option1, c.Option9, c.Option2, c.Option8, c.Option3, c.Option4, c.Option11, c.Option7});
}

QAction* check_item(QMenu* menu, const char* caption) {
  QAction* action = menu->addAction(caption);
  action->setCheckable(true);
  action->setChecked(true);  // as built; start-up loads the stored state
  return action;
}

void build_menu(QMenuBar* bar, Form1Controls& c) {
  QMenu* settings = bar->addMenu("Settings");
  c.delete_orig = check_item(settings, "Delete source file after Split");
  c.delete_split = check_item(settings, "Delete split files after Join");
  c.raw_split = check_item(settings, "Raw Split");
  c.dots = settings->addAction(kDashesCaption);
  c.archive_cmd = settings->addAction("Archive Command");
  c.checksum_file = check_item(settings, "Checksum File");
  c.recovery = settings->addAction("Recovery Data...");
  c.help = bar->addAction("Help");
  c.about = bar->addAction("About");
}

}  // namespace

Form1Controls build_form1(QMainWindow& window) {
  Form1Controls c;
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
  window.setWindowIcon(parvix_icon());
  window.setFont(window_font([](const char* family) { return QFontDatabase::hasFamily(family); }));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, kLightGrey);
  // The style's own grey for disabled text vanishes on the light grey form:
  // the size options are disabled whenever Join is chosen.
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    palette.setColor(QPalette::Disabled, role, kDarkGrey);
  window.setPalette(palette);

  c.client = new QWidget(&window);
  c.client->setFixedSize(kClientSize);
  c.client->setAutoFillBackground(true);
  window.setCentralWidget(c.client);
  build_client(c);
  set_tab_order(c);
  build_menu(window.menuBar(), c);
  // No control moves with the window, so the window keeps its size.
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  return c;
}

}  // namespace ui
