// The main window's three toolbars, built from one table: every control's
// strip, kind, name, caption, picture, tool tip, place and first state, and
// what a button does when clicked. The rows are in the order the controls
// are made, which is also their order for the keyboard.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <map>
#include <optional>

#include "app/MainWindow.h"
#include "store/Project.h"
#include "app/ToolbarButton.h"
#include "windowkit/ThemeColours.h"
#include "datasource/engine/Refresh.h"
#include "output/PrintCommand.h"
#include "output/SaveAsImage.h"
#include "platform/Twips.h"

namespace lorvane {

namespace {

const QColor kFrameBack(233, 234, 238);
const QColor kPictureButtonBack(196, 204, 221);

// A toolbar strip: full width, fixed height, a soft gradient over the frame's
// back colour; its controls sit at fixed places. Its buttons are drawn for
// this light strip, so it keeps it on a dark desktop too, and the captions on
// it are dark.
class ToolbarStrip : public QWidget {
 public:
  ToolbarStrip(const QString& name, int heightTwips, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setFixedHeight(ScreenPixels(heightTwips));
    QPalette pal = palette();
    SetSurface(pal, QPalette::Window, kFrameBack);
    setPalette(pal);
  }

  // Grows to hold the controls placed on it: its buttons, 30 twips from the
  // top, are as high as a strip.
  void holdControls() {
    int bottom = height();
    for (const QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      bottom = std::max(bottom, w->geometry().bottom() + 1);
    setFixedHeight(bottom);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, kFrameBack.lighter(104));
    g.setColorAt(1, kFrameBack.darker(106));
    p.fillRect(rect(), g);
    p.setPen(kFrameBack.darker(125));
    p.drawLine(0, height() - 1, width(), height() - 1);
  }
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, double points) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  QFont f = label->font();
  f.setPointSizeF(points);
  label->setFont(f);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

// A group of picture buttons (or the page box) on a blue-grey ground.
QWidget* pictureGroup(QWidget* parent, const QString& name) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  box->setAutoFillBackground(true);
  QPalette pal = box->palette();
  SetSurface(pal, QPalette::Window, kPictureButtonBack);
  box->setPalette(pal);
  return box;
}

enum class Strip { Project, Preview, Design };

// The three strips from the top, with their heights in twips.
struct StripRow {
  Strip strip;
  const char* name;
  int heightTwips;
};
constexpr StripRow kStrips[] = {
    {Strip::Project, "projectToolbar", 900},
    {Strip::Preview, "printPreviewToolbar", 885},
    {Strip::Design, "designToolbar", 885},
};

enum class Control {
  Button,         // a picture over a caption
  PictureButton,  // a small button showing only its picture
  Group,          // a blue-grey ground holding the rows that name it
  Caption,        // a text
  ComboBox,
  LineEdit,
};

// One control of the toolbars. Places are twips from the top-left corner of
// the strip, or of the group the row names; a place without a size takes
// the size the control asks for. A button keeps its size whatever its
// caption.
struct ToolbarRow {
  Strip strip;
  Control control;
  const char* name;
  QAbstractButton* MainWindow::*button = nullptr;  // where the window keeps a button
  const char* group = nullptr;
  const char* caption = nullptr;  // a button's caption, or a text's words
  const char* picture = nullptr;  // see toolbarIcon()
  const char* toolTip = nullptr;
  QRect place;
  double points = 0;  // font size of a text, when not the system's
  Qt::Alignment align = {};  // of a text or a box's text, when not the usual
  bool enabled = true;
  bool shown = true;
  void (*click)(MainWindow& window) = nullptr;
  // An item kind's Insert button: a click puts a new item of the kind on the
  // label. Every kind the designer places has one (a test walks the kinds).
  std::optional<ItemKind> inserts = std::nullopt;
};

}  // namespace

void MainWindow::makeToolbarStrips(QWidget* central, QVBoxLayout* column) {
  for (const StripRow& row : kStrips) {
    auto* strip = new ToolbarStrip(QLatin1String(row.name), row.heightTwips, central);
    column->addWidget(strip);
    switch (row.strip) {
      case Strip::Project: projectToolbar_ = strip; break;
      case Strip::Preview: printPreviewToolbar_ = strip; break;
      case Strip::Design: designToolbar_ = strip; break;
    }
  }
}

void MainWindow::buildToolbars() {
  using W = MainWindow;
  static const ToolbarRow rows[] = {
      // The project toolbar.
      {.strip = Strip::Project, .control = Control::Button, .name = "newProjectButton", .button = &W::newProjectButton_,
       .caption = "New Project", .picture = "new", .place = {30, 30, 1155, 885},
       .click = [](W& w) { w.startNewProject(); }},
      {.strip = Strip::Project, .control = Control::Button, .name = "openProjectButton",
       .button = &W::openProjectButton_, .caption = "Open Project", .picture = "open", .place = {1170, 30, 1155, 885},
       .click = [](W& w) { w.chooseAndOpenProject(); }},
      {.strip = Strip::Project, .control = Control::Button, .name = "saveProjectButton",
       .button = &W::saveProjectButton_, .caption = "Save Project", .picture = "save", .place = {2310, 30, 1155, 885},
       .click = [](W& w) { w.saveProject(); }},
      {.strip = Strip::Project, .control = Control::Caption, .name = "zoomBoxCaption", .caption = "Zoom :",
       .place = {3090, 270, 1455, 375}, .points = 9.75, .align = Qt::AlignRight | Qt::AlignVCenter},
      {.strip = Strip::Project, .control = Control::ComboBox, .name = "zoomBox", .place = {4620, 210, 1365, 420},
       .points = 12},
      {.strip = Strip::Project, .control = Control::Group, .name = "zoomButtons", .place = {5970, 210, 1215, 420}},
      {.strip = Strip::Project, .control = Control::PictureButton, .name = "zoomOutButton",
       .button = &W::zoomOutButton_, .group = "zoomButtons", .picture = "zoomout", .toolTip = "Zoom Out",
       .place = {0, 0, 375, 360}, .click = [](W& w) { w.zoomOut(); }},
      {.strip = Strip::Project, .control = Control::PictureButton, .name = "zoomInButton", .button = &W::zoomInButton_,
       .group = "zoomButtons", .picture = "zoomin", .toolTip = "Zoom In", .place = {390, 0, 375, 360},
       .click = [](W& w) { w.zoomIn(); }},
      {.strip = Strip::Project, .control = Control::PictureButton, .name = "actualSizeButton",
       .button = &W::actualSizeButton_, .group = "zoomButtons", .picture = "actualsize", .toolTip = "Actual Size",
       .place = {780, 0, 375, 360}, .click = [](W& w) { w.zoomToActualSize(); }},
      // Shown only for a connection that does not refresh by itself.
      {.strip = Strip::Project, .control = Control::Button, .name = "refreshButton", .button = &W::refreshButton_,
       .caption = "Refresh Data", .picture = "refresh", .place = {8850, 30, 1155, 885}, .shown = false,
       .click = [](W& w) {
         // The rows read again are the project's now, until it is saved.
         if (refreshImportNow(w.project_.database())) w.markModified();
       }},

      // The print preview's toolbar.
      {.strip = Strip::Preview, .control = Control::Button, .name = "printButton", .button = &W::printButton_,
       .caption = "Print", .picture = "print", .place = {30, 30, 1155, 885},
       .click = [](W& w) {
         if (SheetPreview* preview = w.mode_.preview()) printLabels(*preview, w.printers(), w.printJobFactory_);
       }},
      {.strip = Strip::Preview, .control = Control::Button, .name = "pageSetupButton", .button = &W::pageSetupButton_,
       .caption = "Page Setup", .picture = "pagesetup", .place = {1170, 30, 1065, 885},
       .click = [](W& w) { w.mode_.showPageSetup(); }},
      {.strip = Strip::Preview, .control = Control::Group, .name = "pageNavigator", .place = {2550, 180, 3675, 495}},
      {.strip = Strip::Preview, .control = Control::PictureButton, .name = "firstPageButton",
       .button = &W::firstPageButton_, .group = "pageNavigator", .picture = "first", .toolTip = "First Page",
       .place = {0, 0, 375, 435}, .click = [](W& w) { w.mode_.showFirstPage(); }},
      {.strip = Strip::Preview, .control = Control::PictureButton, .name = "previousPageButton",
       .button = &W::previousPageButton_, .group = "pageNavigator", .picture = "prev", .toolTip = "Previouse Page",
       .place = {360, 0, 375, 435}, .click = [](W& w) { w.mode_.showPreviousPage(); }},
      {.strip = Strip::Preview, .control = Control::LineEdit, .name = "pageBox", .group = "pageNavigator",
       .caption = "1", .place = {780, 45, 975, 360}, .align = Qt::AlignRight},
      {.strip = Strip::Preview, .control = Control::Caption, .name = "pageCountLabel", .group = "pageNavigator",
       .caption = "of 1", .place = {1830, 75, 0, 0}, .points = 9.75},
      {.strip = Strip::Preview, .control = Control::PictureButton, .name = "nextPageButton",
       .button = &W::nextPageButton_, .group = "pageNavigator", .picture = "next", .toolTip = "Next Page",
       .place = {2880, 0, 375, 435}, .click = [](W& w) { w.mode_.showNextPage(); }},
      {.strip = Strip::Preview, .control = Control::PictureButton, .name = "lastPageButton",
       .button = &W::lastPageButton_, .group = "pageNavigator", .picture = "last", .toolTip = "Last Page",
       .place = {3240, 0, 375, 435}, .click = [](W& w) { w.mode_.showLastPage(); }},
      {.strip = Strip::Preview, .control = Control::Group, .name = "customPrintingContainer",
       .place = {6660, 180, 2025, 495}},
      // The menu of label manipulations opens under the button's group.
      {.strip = Strip::Preview, .control = Control::PictureButton, .name = "customPrintingButton",
       .button = &W::customPrintingButton_, .group = "customPrintingContainer", .picture = "custom",
       .toolTip = "Label Manipulation", .place = {0, 0, 1965, 435},
       .click = [](W& w) {
         const QWidget* group = w.customPrintingButton_->parentWidget();
         w.mode_.popUpManipulationMenu(group->mapToGlobal(QPoint(0, group->height())));
       }},
      // Kept to the window's right edge as it is resized.
      {.strip = Strip::Preview, .control = Control::Button, .name = "closePreviewButton",
       .button = &W::closePreviewButton_, .caption = "Close Preview", .picture = "close",
       .place = {10200, 30, 1155, 885}, .click = [](W& w) { w.mode_.leavePreview(); }},

      // The designer's toolbar. Print Preview and Save as Image wait for an item on the label.
      {.strip = Strip::Design, .control = Control::Button, .name = "addPictureButton",
       .caption = "Add Picture", .picture = "picture", .place = {30, 30, 1155, 885},
       .inserts = ItemKind::Picture},
      {.strip = Strip::Design, .control = Control::Button, .name = "addTextButton",
       .caption = "Add Text", .picture = "text", .place = {1170, 30, 1155, 885},
       .inserts = ItemKind::Text},
      {.strip = Strip::Design, .control = Control::Button, .name = "addBarcodeButton",
       .caption = "Add Barcode", .picture = "barcode", .place = {2310, 30, 1155, 885},
       .inserts = ItemKind::Barcode},
      {.strip = Strip::Design, .control = Control::Button, .name = "printPreviewButton",
       .button = &W::printPreviewButton_, .caption = "Print Preview", .picture = "preview",
       .place = {3990, 30, 1155, 885}, .enabled = false, .click = [](W& w) { w.mode_.enterPreview(); }},
      {.strip = Strip::Design, .control = Control::Button, .name = "saveAsImageButton",
       .button = &W::saveAsImageButton_, .caption = "Save as Image", .picture = "image", .place = {5130, 30, 1155, 885},
       .enabled = false, .click = [](W& w) { saveAsImage(w.project_, w.printers(), &w); }},
      {.strip = Strip::Design, .control = Control::Caption, .name = "itemSelectorCaption", .caption = "Select By Name",
       .place = {6600, 90, 2865, 285}, .points = 9.75},
      {.strip = Strip::Design, .control = Control::ComboBox, .name = "itemSelector", .place = {6600, 360, 3105, 360},
       .points = 9.75},
      // Kept to the window's right edge as it grows.
      {.strip = Strip::Design, .control = Control::Caption, .name = "scanBufferLabel", .caption = "",
       .place = {11475, 270, 60, 300}, .points = 12, .align = Qt::AlignRight | Qt::AlignVCenter},
  };

  // The zoom box takes typed percentages; the item selector is a plain list.
  // Both are set up as they are made: the zoom box's line edit then follows
  // it for the keyboard.
  auto setUpComboBox = [](QComboBox* box) {
    if (box->objectName() == QLatin1String("zoomBox")) {
      box->setEditable(true);
      box->setInsertPolicy(QComboBox::NoInsert);
      // Typed text stays as typed: no completion from the list ("50" is not 500%).
      box->setCompleter(nullptr);
      box->setMaxVisibleItems(12);
    } else {
      box->setEditable(false);
      QPalette pal = box->palette();
      SetSurface(pal, QPalette::Base, kPictureButtonBack);
      SetSurface(pal, QPalette::Button, kPictureButtonBack);
      box->setPalette(pal);
    }
  };

  QWidget* strips[] = {projectToolbar_, printPreviewToolbar_, designToolbar_};
  std::map<QString, QWidget*> made;
  for (const ToolbarRow& row : rows) {
    const QString name = QLatin1String(row.name);
    QWidget* parent = row.group ? made.at(QLatin1String(row.group)) : strips[static_cast<int>(row.strip)];
    QWidget* w = nullptr;
    switch (row.control) {
      case Control::Button:
        w = makeToolbarButton(parent, name, QLatin1String(row.caption), toolbarIcon(QLatin1String(row.picture)));
        break;
      case Control::PictureButton:
        w = makePictureButton(parent, name, toolbarIcon(QLatin1String(row.picture)),
                              row.toolTip ? QString(QLatin1String(row.toolTip)) : QString());
        break;
      case Control::Group: w = pictureGroup(parent, name); break;
      case Control::Caption: w = makeLabel(parent, name, QLatin1String(row.caption), row.points); break;
      case Control::ComboBox: {
        auto* box = new QComboBox(parent);
        box->setObjectName(name);
        setUpComboBox(box);
        QFont f = box->font();
        f.setPointSizeF(row.points);
        box->setFont(f);
        w = box;
        break;
      }
      case Control::LineEdit:
        w = new QLineEdit(QLatin1String(row.caption), parent);
        w->setObjectName(name);
        break;
    }
    made[name] = w;
    if (row.button) this->*row.button = static_cast<QAbstractButton*>(w);
    if (row.place.width() > 0 || row.place.height() > 0) {
      const QRect place = row.place;
      if (row.control == Control::Button)
        w->setFixedSize(ScreenPixels(place.width()), ScreenPixels(place.height()));
      w->setGeometry(ScreenPixels(place.left()), ScreenPixels(place.top()), ScreenPixels(place.width()), ScreenPixels(place.height()));
    } else {
      w->move(ScreenPixels(row.place.left()), ScreenPixels(row.place.top()));
      w->adjustSize();
    }
    if (row.align.toInt() != 0) {
      if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(row.align);
      if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setAlignment(row.align);
    }
    if (!row.enabled) w->setEnabled(false);
    if (!row.shown) w->hide();
    if (row.click) {
      auto* button = static_cast<QAbstractButton*>(w);
      connect(button, &QAbstractButton::clicked, this, [this, click = row.click] { click(*this); });
    }
    if (row.inserts) {
      auto* button = static_cast<QAbstractButton*>(w);
      insertButtons_[*row.inserts] = button;
      connect(button, &QAbstractButton::clicked, this, [this, kind = *row.inserts] { insertItem(kind); });
    }
  }

  zoomBox_ = static_cast<QComboBox*>(made.at("zoomBox"));
  itemSelector_ = static_cast<QComboBox*>(made.at("itemSelector"));
  pageBox_ = static_cast<QLineEdit*>(made.at("pageBox"));
  pageCountLabel_ = static_cast<QLabel*>(made.at("pageCountLabel"));
  scanBufferLabel_ = static_cast<QLabel*>(made.at("scanBufferLabel"));

  // Typed keys reach the box itself, which hands them to its line edit
  // without passing filters there: Enter is caught on the box.
  zoomBox_->installEventFilter(this);
  zoomBox_->lineEdit()->installEventFilter(this);
  connect(zoomBox_, &QComboBox::activated, this, [this](int) { applyZoom(); });

  clearItemSelector();
  // Choosing an entry, by the user or by the designer, selects that item.
  connect(itemSelector_, &QComboBox::currentIndexChanged, this, [this](int) { selectChosenItem(); });

  for (QWidget* strip : strips) static_cast<ToolbarStrip*>(strip)->holdControls();
  printPreviewToolbar_->hide();
}

}  // namespace lorvane
