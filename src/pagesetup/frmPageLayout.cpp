/*
 * Shows and edits the first row of the "Page Layout" table in a fixed-size modal window, reading
 * and writing it through SQL directly. The constructor places every widget in twips converted with
 * kTwipsPerScreenPixel. Form_Load then clears tag_ and fills the boxes from that row and the
 * PageSetup setting. Focus on a box shows its highlights over the picture. OK validates each box
 * against its bound, updates the row in a transaction, sets tag_ to "1" and accepts, and
 * ShowPageSetup tests for that "1". Each handler catches its own errors and passes them to
 * ReportError.
 */
#include "pagesetup/frmPageLayout.h"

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
#include <cmath>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"
#include "store/ProjectFiles.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "frmPageLayout";
constexpr const char* kSection = "PageSetup";
constexpr const char* kDontShow = "DontShow";

// Every position in this file, inside the picture too, goes through this one conversion; nothing
// is scaled.
int px(double twips) { return TwipsToPixels(twips, kTwipsPerScreenPixel); }
QRect twipsRect(double left, double top, double width, double height) {
  return QRect(px(left), px(top), px(width), px(height));
}

struct BoxSpec {
  const char* name;
  const char* caption;
  double upperBound;  // in the display unit, or a count
  const char* message;
};

// Indexed by Box; the names also label the focus handlers' error reports, such as
// "txtTopMargin_GotFocus".
const BoxSpec kBoxes[frmPageLayout::BoxCount] = {
    {"txtTopMargin", "Top Margin : ", 900, "Please enter a valid top margin"},
    {"txtLeftMargin", "Left Margin : ", 900, "Please enter a valid left margin"},
    {"txtVerticalSpacing", "Vertical Spacing : ", 100, "Please enter a valid vertical spacing"},
    {"txtHorizontalSpacing", "Horizontal Spacing : ", 100, "Please enter a valid horizontal spacing"},
    {"txtRows", "No of Labels in Height : ", 900, "Please enter a labels in height value"},
    {"txtCols", "No of Labels in Width : ", 900, "Please enter a labels in width value"},
};

// The highlights over the sheet corner, in twips inside the picture.
struct ShapeSpec {
  const char* name;
  bool rounded;
  double left, top, width, height;
};
// These are in dialog twips from the picture's corner with no scaling, and the picture clips
// whatever lies past its 3525 x 2505 twips: shpTopMargin would end at 30 + 3645 = 3675, but shows
// only up to 3525.
const ShapeSpec kShapes[] = {
    {"shpTopMargin", false, 30, 30, 3645, 375},           {"shpLeftMargin", false, 30, 30, 315, 3195},
    {"shpVerticalSpacing", false, 360, 1590, 4245, 285},  {"shpHorizontalSpacing", false, 2490, 420, 285, 3195},
    {"shpLabelCorner", true, 360, 420, 2115, 1155},       {"shpLabelVertical", true, 360, 1890, 2115, 1155},
    {"shpLabelHorizontal", true, 2790, 420, 2115, 1155},
};

// Which highlights a box shows while it has the focus.
QStringList shapesOf(frmPageLayout::Box b) {
  switch (b) {
    case frmPageLayout::TopMargin: return {"shpTopMargin"};
    case frmPageLayout::LeftMargin: return {"shpLeftMargin"};
    case frmPageLayout::VerticalSpacing: return {"shpVerticalSpacing"};
    case frmPageLayout::HorizontalSpacing: return {"shpHorizontalSpacing"};
    case frmPageLayout::Rows: return {"shpLabelCorner", "shpLabelVertical"};
    // shpLabelCorner belongs to both count boxes, so leaving one hides it and entering the other
    // shows it again.
    case frmPageLayout::Cols: return {"shpLabelCorner", "shpLabelHorizontal"};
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
    // The dashed page edge runs from 30 twips in to the widget's right and bottom.
    p.drawLine(px(30), px(30), width(), px(30));
    p.drawLine(px(30), px(30), px(30), height());
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(250, 250, 250));
    // The right-hand labels end at 2790 + 2115 = 4905 twips, past the picture's 3525, so the
    // widget's edge cuts them off.
    for (double left : {360.0, 2790.0})
      for (double top : {420.0, 1890.0}) p.drawRoundedRect(twipsRect(left, top, 2115, 1155), px(180), px(180));
  }
};

}  // namespace

PageHighlight::PageHighlight(QWidget* parent, const char* name, bool rounded) : QWidget(parent), rounded_(rounded) {
  setObjectName(name);
  // Mouse events go through to the picture beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PageHighlight::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, rounded_);
  p.setPen(Qt::NoPen);
  QPainterPath outline;
  if (rounded_)
    outline.addRoundedRect(QRectF(rect()), px(180), px(180));
  else
    outline.addRect(QRectF(rect()));
  // Green fill first, then the grey hatch over it inside the same outline.
  p.fillPath(outline, QColor(192, 255, 192));
  p.fillPath(outline, QBrush(QColor(224, 224, 224), Qt::BDiagPattern));
}

frmPageLayout::frmPageLayout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmPageLayout");
  setWindowTitle("Page Setup");
  setModal(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(233, 234, 238));
  setPalette(pal);
  setAutoFillBackground(true);
  QFont dialogFont("MS Sans Serif");
  dialogFont.setStyleHint(QFont::SansSerif);
  dialogFont.setPointSizeF(9.75);
  setFont(dialogFont);
  // 7725 x 4470 twips; every child is placed in the same twips through twipsRect.
  setFixedSize(twipsRect(0, 0, 7725, 4470).size());

  // Captions on the left, boxes beside them, one line each; the widgets are
  // made in Tab order.
  const double captionLeft = 120, captionWidth = 2600, boxLeft = 2760, boxWidth = 1230, lineHeight = 450;
  double top = 150;
  // top is captured by reference, so each caption follows the line the loop has reached.
  auto caption = [&](const char* text) {
    auto* label = new QLabel(text, this);
    label->setGeometry(twipsRect(captionLeft, top + 30, captionWidth, 285));
  };

  caption("Paper Orientation : ");
  cmbOrientation_ = new QComboBox(this);
  cmbOrientation_->setObjectName("cmbOrientation");
  cmbOrientation_->addItems({"Portrait", "Landscape"});
  // No item is chosen until fillBoxes reads an orientation of 0 or 1.
  cmbOrientation_->setCurrentIndex(-1);
  cmbOrientation_->setGeometry(twipsRect(boxLeft, top, boxWidth, 345));

  for (int b = 0; b < BoxCount; ++b) {
    // Incremented first, so the six boxes sit at 600, 1050, and so on up to 2850, below the
    // orientation line at 150.
    top += lineHeight;
    caption(kBoxes[b].caption);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(kBoxes[b].name);
    edit->setValidator(new TenCharacters(edit));
    edit->setGeometry(twipsRect(boxLeft, top, boxWidth, 345));
    // Sends this box's focus events to eventFilter.
    edit->installEventFilter(this);
    boxes_[b] = edit;
  }

  picPreview_ = new SheetCorner(this);
  picPreview_->setObjectName("picPreview");
  picPreview_->setGeometry(twipsRect(4080, 150, 3525, 2505));
  for (const ShapeSpec& s : kShapes) {
    auto* shape = new PageHighlight(picPreview_, s.name, s.rounded);
    shape->setGeometry(twipsRect(s.left, s.top, s.width, s.height));
    shape->hide();
  }

  chkDontShow_ = new QCheckBox("Don't show this window on print preview", this);
  chkDontShow_->setObjectName("chkDontShow");
  chkDontShow_->setLayoutDirection(Qt::RightToLeft);  // box right of its caption
  chkDontShow_->setGeometry(QRect(QPoint(px(120), px(3450)), chkDontShow_->sizeHint()));
  // Connected before Form_Load, so when fillBoxes ticks the box from a non-zero setting,
  // chkDontShow_Click also runs and writes "1".
  connect(chkDontShow_, &QCheckBox::toggled, this, [this] { chkDontShow_Click(); });

  cmdApply_ = new QPushButton("OK", this);
  cmdApply_->setObjectName("cmdApply");
  cmdApply_->setGeometry(twipsRect(4890, 3930, 1305, 345));
  // Enter in a box presses OK.
  cmdApply_->setDefault(true);
  cmdApply_->setAutoDefault(true);
  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });

  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");
  cmdCancel_->setGeometry(twipsRect(6300, 3930, 1305, 345));
  cmdCancel_->setAutoDefault(false);
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // Runs once every widget it fills exists.
  Form_Load();
}

QWidget* frmPageLayout::shape(const QString& name) const {
  return picPreview_->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
}

void frmPageLayout::Form_Load() {
  try {
    // Starts empty, so only a later confirmed OK makes Tag() "1".
    tag_.clear();
    fillBoxes();
  } catch (...) {
    ReportError("Form_Load", kModule);
  }
}

void frmPageLayout::fillBoxes() {
  try {
    // A missing setting reads as "0", which leaves the box unticked.
    const long long dontShow = RoundToLong(leadingNumber(GetSetting(kSection, kDontShow, "0")));
    chkDontShow_->setChecked(dontShow != 0);

    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(91, "Object variable or With block variable not set");
    // Only the first row is used; with no row the throw below stops the fill before any box
    // changes.
    Recordset row = db->query(R"(SELECT * FROM "Page Layout" LIMIT 1)");
    if (row.recordCount() == 0) throw AppError(3021, "No current record.");
    // Read first but applied last, after all six boxes are filled.
    const long long orientation = RoundToLong(row.value("Orientation").toDouble());

    const QString unitText = " " + SessionState::UnitName;
    // Twips are divided by the session unit factor and shown with two decimals: 340.2 with a
    // factor of 567 shows as 0.60 followed by the unit name.
    auto length = [&](double twips) { return FixedText(twips / SessionState::UnitFactor, 2) + unitText; };
    // Spacings, rows and columns came with a later version and are null in
    // older projects: they read as 0.
    auto laterColumn = [&](const char* column) { return leadingNumber(row.value(column).toString()); };

    boxes_[TopMargin]->setText(length(row.value("Top Margin").toDouble()));
    boxes_[LeftMargin]->setText(length(row.value("Left Margin").toDouble()));
    boxes_[VerticalSpacing]->setText(length(laterColumn("Vertical Spacing")));
    boxes_[HorizontalSpacing]->setText(length(laterColumn("Horizontal Spacing")));
    boxes_[Rows]->setText(NumText(laterColumn("Rows")));
    boxes_[Cols]->setText(NumText(laterColumn("Cols")));

    // Any other code leaves no choice, so SaveData keeps the stored code.
    cmbOrientation_->setCurrentIndex(orientation == 0 || orientation == 1 ? static_cast<int>(orientation) : -1);
  } catch (...) {
    ReportError("fillBoxes", kModule);
  }
}

void frmPageLayout::chkDontShow_Click() {
  // Kept at once: ticking the box and cancelling still counts.
  SaveSetting(kSection, kDontShow, chkDontShow_->isChecked() ? "1" : "0");
}

void frmPageLayout::cmdApply_Click() {
  try {
    for (int b = 0; b < BoxCount; ++b) {
      const double value = leadingNumber(boxes_[b]->text());
      // The bounds are inclusive and checked in Box order: a negative value, or one above
      // upperBound (900 for margins and counts, 100 for spacings), stops at that box.
      if (value >= 0 && value <= kBoxes[b].upperBound) continue;
      showMessageBox(kBoxes[b].message, MessageButtons::OK, MessageIcon::Information);
      boxes_[b]->setFocus(Qt::OtherFocusReason);
      // The focus event comes only while the window is active; the box is
      // highlighted and selected either way.
      boxGotFocus(static_cast<Box>(b));
      // Nothing is saved and the window stays open.
      return;
    }
    SaveData();
    // Set only after SaveData returns; ShowPageSetup reads "1" as confirmed.
    tag_ = "1";
    QDialog::accept();
  } catch (...) {
    ReportError("cmdApply_Click", kModule);
  }
}

// Leaves tag_ empty and writes nothing.
void frmPageLayout::cmdCancel_Click() { QDialog::reject(); }

// Escape and the close button take the Cancel path.
void frmPageLayout::reject() { cmdCancel_Click(); }

void frmPageLayout::SaveData() {
  try {
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(91, "Object variable or With block variable not set");
    // The length is made non-negative and converted back to twips: 0.60 with a factor of 567 gives
    // 340.2.
    auto twips = [&](Box b) { return std::fabs(leadingNumber(boxes_[b]->text())) * SessionState::UnitFactor; };
    auto count = [&](Box b) { return leadingNumber(boxes_[b]->text()); };
    // An orientation list left without a choice keeps the stored code.
    const QVariant orientation = cmbOrientation_->currentIndex() >= 0 ? QVariant(cmbOrientation_->currentIndex())
                                                                       : QVariant();
    // The sheet layout as stored, to tell whether OK changed the project.
    const QString readRow =
        R"(SELECT "Orientation", "Top Margin", "Left Margin", "Vertical Spacing", "Horizontal Spacing", "Rows",)"
        R"( "Cols" FROM "Page Layout" LIMIT 1)";
    // Reads the seven columns of the first row in the order of the SELECT; an empty table gives an
    // empty list.
    auto stored = [&] {
      Recordset row = db->query(readRow);
      QVariantList values;
      if (row.recordCount() > 0)
        for (int c = 0; c < 7; ++c) values << row.at(0, c);
      return values;
    };
    // Taken before the update, so comparing it with a second read afterwards tells whether OK
    // changed anything.
    const QVariantList before = stored();
    Transaction transaction(*db);
    // A null orientation makes COALESCE keep the stored code; the rowid subquery limits the update
    // to the first row, the same row fillBoxes read.
    db->execute(R"(UPDATE "Page Layout" SET "Orientation" = COALESCE(?, "Orientation"), "Top Margin" = ?,)"
                R"( "Left Margin" = ?, "Vertical Spacing" = ?, "Horizontal Spacing" = ?, "Rows" = ?, "Cols" = ?)"
                R"( WHERE rowid = (SELECT rowid FROM "Page Layout" LIMIT 1))",
                {orientation, twips(TopMargin), twips(LeftMargin), twips(VerticalSpacing), twips(HorizontalSpacing),
                 count(Rows), count(Cols)});
    transaction.commit();
    // Equal lists, as with an empty table where neither read finds a row, leave the save button
    // alone.
    if (stored() != before) SetSaveButton();
  } catch (...) {
    ReportError("SaveData", kModule);
  }
}

void frmPageLayout::showShapes(Box b, bool visible) {
  // A name that finds no widget is skipped.
  for (const QString& name : shapesOf(b))
    if (QWidget* s = shape(name)) s->setVisible(visible);
}

void frmPageLayout::boxGotFocus(Box b) {
  try {
    showShapes(b, true);
    boxes_[b]->selectAll();
  } catch (...) {
    // The report is labelled with the box's name, such as "txtRows_GotFocus".
    ReportError(QString(kBoxes[b].name) + "_GotFocus", kModule);
  }
}

void frmPageLayout::boxLostFocus(Box b) {
  try {
    showShapes(b, false);
    // A count box reading 0 becomes "1" on leaving; margins and spacings may stay 0.
    if ((b == Rows || b == Cols) && leadingNumber(boxes_[b]->text()) == 0) boxes_[b]->setText("1");
  } catch (...) {
    ReportError(QString(kBoxes[b].name) + "_LostFocus", kModule);
  }
}

bool frmPageLayout::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    // Switching to another window (a message box, another program) is not
    // leaving the box: it keeps its highlight and its text.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    // Only these two reasons are skipped; Tab, a click and the OtherFocusReason used by
    // cmdApply_Click still reach the boxes.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      for (int b = 0; b < BoxCount; ++b) {
        if (watched != boxes_[b]) continue;
        if (e->type() == QEvent::FocusIn) {
          boxGotFocus(static_cast<Box>(b));
          break;
        }
        // At most one box matches watched, so only that one loses its highlight.
        boxLostFocus(static_cast<Box>(b));
      }
    }
  }
  // The event still goes on to the box.
  return QDialog::eventFilter(watched, e);
}

void frmPageLayout::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred on the first show only; later shows keep the window where the user moved it.
  if (centred_) return;
  centred_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

bool ShowPageSetup(QWidget* parent) {
  // A stack object, so Tag() is read before the dialog is destroyed.
  frmPageLayout dialog(parent);
  ApplyAppIcon(&dialog);
  ShowModal(dialog);
  // True only when cmdApply_Click passed every check and set tag_.
  return dialog.Tag() == "1";
}

// A setting that reads 0, or no setting at all, lets the preview open Page Setup.
bool PageSetupOpensOnPreview() { return leadingNumber(GetSetting(kSection, kDontShow, "0")) == 0; }

}  // namespace lorvane
