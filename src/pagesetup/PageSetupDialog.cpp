/*
 * Shows and edits the sheet layout of an open project in a fixed-size modal window. The
 * constructor places every widget at twips positions turned into screen pixels. It then fills the
 * orientation list, the six boxes and the check box from the stored row and the PageSetup setting.
 * Focus events from the boxes reach eventFilter, which shows or hides the matching highlights over
 * the sheet-corner picture. OK checks each box against its bound, writes the sheet through
 * saveSheetSetup and accepts; Cancel, Escape and the close button reject, while the check box
 * stores its setting on every toggle.
 */
#include "pagesetup/PageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "windowkit/ThemeColours.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"
#include "base/CommonUtils.h"
#include "store/Project.h"
#include "store/ProjectFiles.h"
#include "store/SheetLayoutStore.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "PageSetupDialog";
constexpr const char* kSection = "PageSetup";
constexpr const char* kDontShow = "DontShow";

QRect twipsRect(double left, double top, double width, double height) {
  return QRect(ScreenPixels(left), ScreenPixels(top), ScreenPixels(width), ScreenPixels(height));
}

// The sheet corner is drawn in twips of its own, scaled so that its four
// labels, 2115 x 1155 twips each from 360, 420 with a gap of 315 across and
// 315 down, show whole in the 3525 x 2505 picture, with as much room right
// and below as left of them.
constexpr double kPictureScale = std::min(3525.0 / (2790 + 2115 + 360), 2505.0 / (1890 + 1155 + 420));
// kPictureScale = min(3525 / 5265, 2505 / 3465) ≈ 0.6695, so a label's 2115 twips across are drawn
// as about 1416 twips of screen.
int picturePx(double twips) { return ScreenPixels(twips * kPictureScale); }
QRect pictureRect(double left, double top, double width, double height) {
  return QRect(picturePx(left), picturePx(top), picturePx(width), picturePx(height));
}

struct BoxSpec {
  const char* name;
  const char* caption;
  double upperBound;  // in the display unit, or a count
  const char* message;
};

// Indexed by Box, so the rows must keep the enum's order; upperBound is the inclusive limit
// applyChanges tests each box against.
const BoxSpec kBoxes[PageSetupDialog::BoxCount] = {
    {"topMarginBox", "Top Margin : ", 900, "Please enter a valid top margin"},
    {"leftMarginBox", "Left Margin : ", 900, "Please enter a valid left margin"},
    {"verticalSpacingBox", "Vertical Spacing : ", 100, "Please enter a valid vertical spacing"},
    {"horizontalSpacingBox", "Horizontal Spacing : ", 100, "Please enter a valid horizontal spacing"},
    {"rowsBox", "No of Labels in Height : ", 900, "Please enter a labels in height value"},
    {"columnsBox", "No of Labels in Width : ", 900, "Please enter a labels in width value"},
};

// The highlights over the sheet corner, in twips inside the picture.
struct ShapeSpec {
  const char* name;
  bool rounded;
  double left, top, width, height;
};
// Coordinates are in the picture's unscaled twips; the constructor scales them through
// pictureRect.
const ShapeSpec kShapes[] = {
    {"topMarginHighlight", false, 30, 30, 3645, 375},           {"leftMarginHighlight", false, 30, 30, 315, 3195},
    {"verticalSpacingHighlight", false, 360, 1590, 4245, 285},  {"horizontalSpacingHighlight", false, 2490, 420, 285, 3195},
    {"labelCornerHighlight", true, 360, 420, 2115, 1155},       {"labelsDownHighlight", true, 360, 1890, 2115, 1155},
    {"labelsAcrossHighlight", true, 2790, 420, 2115, 1155},
};

// Which highlights a box shows while it has the focus.
QStringList shapesOf(PageSetupDialog::Box b) {
  // Rows and Cols share labelCornerHighlight, so moving from one count box to the other hides it
  // on leaving and shows it again on entering.
  switch (b) {
    case PageSetupDialog::TopMargin: return {"topMarginHighlight"};
    case PageSetupDialog::LeftMargin: return {"leftMarginHighlight"};
    case PageSetupDialog::VerticalSpacing: return {"verticalSpacingHighlight"};
    case PageSetupDialog::HorizontalSpacing: return {"horizontalSpacingHighlight"};
    case PageSetupDialog::Rows: return {"labelCornerHighlight", "labelsDownHighlight"};
    case PageSetupDialog::Cols: return {"labelCornerHighlight", "labelsAcrossHighlight"};
    // BoxCount or any other value shows nothing.
    default: return {};
  }
}

// Limits what the user types or pastes to ten characters; text the dialog
// puts in itself is never cut, so a long value is not changed by showing it.
class TenCharacters : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override { return input.size() <= 10 ? Acceptable : Invalid; }
};

// A fixed drawing of the top-left corner of a label sheet: two by two
// rounded labels on white, the page edge dashed.
class SheetCorner : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
    // The dashed page edge starts 30 picture twips in and runs to the widget's right and bottom.
    p.drawLine(picturePx(30), picturePx(30), width(), picturePx(30));
    p.drawLine(picturePx(30), picturePx(30), picturePx(30), height());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 250, 250));
    // The labels use the same positions and size as the three label highlights, so those
    // highlights lie over the drawn labels.
    for (double left : {360.0, 2790.0})
      for (double top : {420.0, 1890.0})
        p.drawRoundedRect(pictureRect(left, top, 2115, 1155), picturePx(180), picturePx(180));
  }
};

}  // namespace

PageHighlight::PageHighlight(QWidget* parent, const char* name, bool rounded) : QWidget(parent), rounded_(rounded) {
  setObjectName(name);
  // Clicks go through to the picture beneath, so a shown highlight never takes them.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageHighlight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, rounded_);
  p.setPen(Qt::NoPen);
  QPainterPath outline;
  if (rounded_)
    outline.addRoundedRect(QRectF(rect()), picturePx(180), picturePx(180));
  else
    outline.addRect(QRectF(rect()));
  p.fillPath(outline, QColor(192, 255, 192));
  // The hatch is painted over the green inside the same outline, so both keep the rounded corners.
  p.fillPath(outline, QBrush(QColor(224, 224, 224), Qt::BDiagPattern));
}

// project_ and view_ are references kept for the dialog's lifetime, so both objects must outlive
// it.
PageSetupDialog::PageSetupDialog(Project& project, const ViewSettings& view, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      project_(project),
      view_(view) {
  setObjectName("PageSetupDialog");
  setWindowTitle("Page Setup");
  setModal(true);
  QPalette pal = palette();
  SetSurface(pal, QPalette::Window, SurfaceColour(QColor(233, 234, 238)));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont dialogFont("MS Sans Serif");
  dialogFont.setStyleHint(QFont::SansSerif);
  dialogFont.setPointSizeF(9.75);
  setFont(dialogFont);
  // 7725 x 4470 twips, turned into pixels by ScreenPixels; every child below is placed in the same
  // twips.
  setFixedSize(twipsRect(0, 0, 7725, 4470).size());

  // Captions on the left, boxes beside them, one line each; the widgets are
  // made in Tab order.
  const double captionLeft = 120, captionWidth = 2600, boxLeft = 2760, boxWidth = 1230, lineHeight = 450;
  double top = 150;
  // Captures top by reference, so each caption sits 30 twips below whatever top holds when it is
  // called.
  auto caption = [&](const char* text) {
    auto* label = new QLabel(text, this);
    label->setGeometry(twipsRect(captionLeft, top + 30, captionWidth, 285));
  };

  caption("Paper Orientation : ");
  orientationBox_ = new QComboBox(this);
  orientationBox_->setObjectName("orientationBox");
  orientationBox_->addItems({"Portrait", "Landscape"});
  // No item is chosen until fillBoxes finds a stored code of 0 or 1.
  orientationBox_->setCurrentIndex(-1);
  orientationBox_->setGeometry(twipsRect(boxLeft, top, boxWidth, 345));

  for (int b = 0; b < BoxCount; ++b) {
    // Incremented first, so the orientation line keeps 150 and the six boxes follow at 600, 1050,
    // and so on up to 2850.
    top += lineHeight;
    caption(kBoxes[b].caption);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(kBoxes[b].name);
    // The validator gets the edit as its parent, which owns it.
    edit->setValidator(new TenCharacters(edit));
    edit->setGeometry(twipsRect(boxLeft, top, boxWidth, 345));
    // Routes this box's FocusIn and FocusOut to the dialog's eventFilter, which turns them into
    // highlights.
    edit->installEventFilter(this);
    boxes_[b] = edit;
  }

  sheetPicture_ = new SheetCorner(this);
  sheetPicture_->setObjectName("sheetPicture");
  sheetPicture_->setGeometry(twipsRect(4080, 150, 3525, 2505));
  for (const ShapeSpec& s : kShapes) {
    auto* shape = new PageHighlight(sheetPicture_, s.name, s.rounded);
    // A band laid out to run past the sheet's edge still runs to it.
    QRect r = pictureRect(s.left, s.top, s.width, s.height);
    // The test compares unscaled twips with the picture's 3525 x 2505. topMarginHighlight ends at
    // 30 + 3645 = 3675 ≥ 3525 and is widened to the last pixel column. labelCornerHighlight ends
    // at 2475 and 1575 and keeps its scaled rectangle.
    if (s.left + s.width >= 3525) r.setRight(sheetPicture_->width() - 1);
    if (s.top + s.height >= 2505) r.setBottom(sheetPicture_->height() - 1);
    shape->setGeometry(r);
    // Hidden until the box that owns it gets the focus; shape() finds it later by its object name.
    shape->hide();
  }

  dontShowBox_ = new QCheckBox("Don't show this window on print preview", this);
  dontShowBox_->setObjectName("dontShowBox");
  dontShowBox_->setLayoutDirection(Qt::RightToLeft);  // box right of its caption
  dontShowBox_->setGeometry(QRect(QPoint(ScreenPixels(120), ScreenPixels(3450)), dontShowBox_->sizeHint()));
  // Connected before startEditing, so when fillBoxes ticks the box from a non-zero setting,
  // storeDontShowChoice also runs and writes "1" back.
  connect(dontShowBox_, &QCheckBox::toggled, this, [this] { storeDontShowChoice(); });

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(twipsRect(4890, 3930, 1305, 345));
  // OK is the default button, so Enter in a box runs applyChanges.
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  connect(okButton_, &QPushButton::clicked, this, [this] { applyChanges(); });

  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setGeometry(twipsRect(6300, 3930, 1305, 345));
  // With auto-default off, giving Cancel the focus does not take the default role from OK.
  cancelButton_->setAutoDefault(false);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { discardChanges(); });

  // Must come after every widget exists, since fillBoxes writes into each of them.
  startEditing();
}

QWidget* PageSetupDialog::shape(const QString& name) const {
  // Searches only the picture's own children, which is where the constructor put the highlights.
  return sheetPicture_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void PageSetupDialog::startEditing() {
  guarded("startEditing", kModule, [&] {
    // Starts as Rejected, so a window closed without a successful OK reports that result.
    setResult(QDialog::Rejected);
    fillBoxes();
  });
}

void PageSetupDialog::fillBoxes() {
  guarded("fillBoxes", kModule, [&] {
    // A missing setting reads as "0", which leaves the box unticked.
    const long long dontShow = RoundToLong(leadingNumber(readSetting(kSection, kDontShow, "0")));
    dontShowBox_->setChecked(dontShow != 0);

    Database* db = project_.database();
    // With no project database, or a closed one, the fill stops before any box is touched.
    if (!db || !db->isOpen()) throw AppError(91, "Object variable or With block variable not set");
    // A damaged table shows the boxes up to its first missing column.
    QStringList missing;
    // readSheetLayout lists absent columns in missing; with no row it gives no value, and the
    // throw below follows.
    const std::optional<SheetLayoutValues> layout = readSheetLayout(*db, missing);
    if (!layout) throw AppError(3021, "No current record.");
    auto need = [&](const char* column) {
      if (missing.contains(column))
        throw AppError(errnum::kFieldNotFound, "Item not found in this collection: " + QString(column));
    };
    need("Orientation");
    // Read now but applied last, so the list keeps no choice when a later column is missing.
    const long long orientation = layout->orientation;

    const QString unitText = " " + view_.unitName();
    // Stored twips are divided by the unit factor and shown with two decimals and the unit name:
    // with a factor of 567, a top margin of 340.2 shows as 0.60.
    auto length = [&](double twips) { return formatFixed(twips / view_.unitFactor(), 2) + unitText; };
    // Spacings, rows and columns came with a later version and are null in
    // older projects: they read as 0.
    need("Top Margin");
    boxes_[TopMargin]->setText(length(layout->topMargin));
    need("Left Margin");
    boxes_[LeftMargin]->setText(length(layout->leftMargin));
    need("Vertical Spacing");
    boxes_[VerticalSpacing]->setText(length(layout->verticalSpacing));
    need("Horizontal Spacing");
    boxes_[HorizontalSpacing]->setText(length(layout->horizontalSpacing));
    need("Rows");
    boxes_[Rows]->setText(formatNumber(layout->rows));
    need("Cols");
    boxes_[Cols]->setText(formatNumber(layout->cols));

    // Any code other than 0 or 1 leaves the list without a choice, which saveSheet treats as
    // keeping the stored code.
    orientationBox_->setCurrentIndex(orientation == 0 || orientation == 1 ? static_cast<int>(orientation) : -1);
  });
}

void PageSetupDialog::storeDontShowChoice() {
  // Kept at once: ticking the box and cancelling still counts.
  writeSetting(kSection, kDontShow, dontShowBox_->isChecked() ? "1" : "0");
}

void PageSetupDialog::applyChanges() {
  guarded("applyChanges", kModule, [&] {
    for (int b = 0; b < BoxCount; ++b) {
      // Boxes are checked in Box order, so only the first failing one is reported.
      const double value = leadingNumber(boxes_[b]->text());
      // Both bounds are inclusive: 0 and upperBound pass, while a negative value fails, and so
      // does NaN because both comparisons are false. For a spacing, 100 passes and 100.5 does not.
      if (value >= 0 && value <= kBoxes[b].upperBound) continue;
      showMessageBox(kBoxes[b].message, MessageButtons::OK, MessageIcon::Information);
      boxes_[b]->setFocus(Qt::OtherFocusReason);
      // The focus event comes only while the window is active; the box is
      // highlighted and selected either way.
      boxGotFocus(static_cast<Box>(b));
      // Nothing is saved and the window stays open; the user corrects the box and presses OK
      // again.
      return;
    }
    // Written before accept, so the row already holds the new values by the time result() reads
    // Accepted.
    saveSheet();
    QDialog::accept();
  });
}

// Writes nothing; a toggle of the check box has already stored its setting.
void PageSetupDialog::discardChanges() { QDialog::reject(); }

// Escape and the window's close button come here, so they act exactly like Cancel.
void PageSetupDialog::reject() { discardChanges(); }

void PageSetupDialog::saveSheet() {
  guarded("saveSheet", kModule, [&] {
    Database* db = project_.database();
    if (!db || !db->isOpen()) throw AppError(91, "Object variable or With block variable not set");
    // The length is made non-negative and multiplied back into twips: 0.60 with a factor of 567
    // stores 340.2.
    auto twips = [&](Box b) { return std::fabs(leadingNumber(boxes_[b]->text())) * view_.unitFactor(); };
    // Counts are stored as read, with no rounding and no sign change.
    auto count = [&](Box b) { return leadingNumber(boxes_[b]->text()); };
    SheetLayoutValues layout;
    // This is -1 when no item is chosen; the flag passed below then keeps the stored code.
    layout.orientation = orientationBox_->currentIndex();
    layout.topMargin = twips(TopMargin);
    layout.leftMargin = twips(LeftMargin);
    layout.verticalSpacing = twips(VerticalSpacing);
    layout.horizontalSpacing = twips(HorizontalSpacing);
    layout.rows = count(Rows);
    layout.cols = count(Cols);
    // An orientation list left without a choice keeps the stored code.
    if (saveSheetSetup(*db, layout, orientationBox_->currentIndex() < 0)) {
      // Only when saveSheetSetup reports a change is the project marked modified and layoutChanged
      // emitted.
      project_.setModified(true);
      emit layoutChanged();
    }
  });
}

void PageSetupDialog::showHighlights(Box b, bool visible) {
  // A name with no matching highlight is skipped.
  for (const QString& name : shapesOf(b))
    if (QWidget* s = shape(name)) s->setVisible(visible);
}

void PageSetupDialog::boxGotFocus(Box b) {
  guarded("boxGotFocus", kModule, [&] {
    showHighlights(b, true);
    boxes_[b]->selectAll();
  });
}

void PageSetupDialog::boxLostFocus(Box b) {
  guarded("boxLostFocus", kModule, [&] {
    showHighlights(b, false);
    // Margins and spacings may stay 0, but a count box reading 0 is reset to "1" as it loses the
    // focus.
    if ((b == Rows || b == Cols) && leadingNumber(boxes_[b]->text()) == 0) boxes_[b]->setText("1");
  });
}

bool PageSetupDialog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    // Switching to another window (a message box, another program) is not
    // leaving the box: it keeps its highlight and its text.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // Only these two reasons are skipped; Tab, a click and the OtherFocusReason used by
    // applyChanges still reach the boxes.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (int b = 0; b < BoxCount; ++b) {
        if (watched != boxes_[b]) continue;
        if (e->type() == QEvent::FocusIn) {
          boxGotFocus(static_cast<Box>(b));
          break;
        }
        // Reached only for FocusOut; at most one box matches watched.
        boxLostFocus(static_cast<Box>(b));
      }
    }
  }
  // Always forwards to the base filter, so the box itself still receives every focus event.
  return QDialog::eventFilter(watched, e);
}

void PageSetupDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centres only on the first show; later shows keep wherever the user moved the window.
  if (centred_) return;
  centred_ = true;
  // With no primary screen the window keeps its position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

bool ShowPageSetup(Project& project, const ViewSettings& view, QWidget* parent,
                   const std::function<void()>& layoutChanged) {
  // Lives on the stack, so the dialog is destroyed on return, after its result is read.
  PageSetupDialog dialog(project, view, parent);
  // The dialog is the connection's context, so the callback is disconnected along with it.
  if (layoutChanged) QObject::connect(&dialog, &PageSetupDialog::layoutChanged, &dialog, layoutChanged);
  applyAppIcon(&dialog);
  runModal(dialog);
  // Accepted only comes from applyChanges after every box has passed.
  return dialog.result() == QDialog::Accepted;
}

// A setting that reads 0, or no setting at all, lets the preview open Page Setup.
bool PageSetupOpensOnPreview() { return leadingNumber(readSetting(kSection, kDontShow, "0")) == 0; }

}  // namespace lorvane
