/*
 * Draws the current label design for one data row, either into an image at a chosen resolution or
 * onto a printer page. CompileImage and PrintImage each fill a Mode with what differs between the
 * two and hand it to renderItems. renderItems walks the bookmarked History snapshot in Order,
 * loads each item's property record, configures the control kept for that item's index and draws
 * it. The controls live in three maps keyed by index; each is made on first use under the hidden
 * host widget and reused by later calls. canvas_ and its size also persist from one image call to
 * the next.
 */
#include "output/UCCompile.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cmath>

#include "datasource/FieldLists.h"
#include "items/UCBarcode.h"
#include "items/UCPicture.h"
#include "items/UCText.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "shell/services/ErrorReporter.h"
#include "shell/services/Globals.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("UCCompile");

// The current snapshot, back to front; rows of equal Order keep the
// database's order.
const char* const kSnapshotSql =
    R"(SELECT "Order", "AutoID", "Group", "Type", "ID" FROM "History" WHERE "Bookmark" <> 0 ORDER BY "Order" ASC)";
// Reads Width and Height of the bookmarked type-4 item, the label itself; only the first row is
// read.
const char* const kLabelSizeSql =
    R"(SELECT "LabelProperties"."Width", "LabelProperties"."Height" FROM "History" INNER JOIN "LabelProperties")"
    R"( ON "History"."ID" = "LabelProperties"."ID" WHERE "History"."Bookmark" <> 0 AND "History"."Type" = 4)";

// Throws error 91 when no project database is open.
Database& openProject() {
  Database* db = ProjectDatabase();
  if (!db) throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
  return *db;
}

// Reads a field through its text with Val and rounds it to a whole number; flag treats any nonzero
// value as true.
long wholeNumber(const QVariant& v) { return static_cast<long>(RoundToLong(Val(v.toString()))); }
bool flag(const QVariant& v) { return Val(v.toString()) != 0; }

// The printable row with that Count; an empty set when there is none.
Recordset dataRow(Database& db, long ID) {
  // Count -1 means no data, and a missing DataSource table gives no row either; both yield an
  // empty set.
  if (ID == -1 || !db.tableExists(table::kDataSource)) return {};
  return db.query(R"(SELECT * FROM "DataSource" WHERE "Count" = ? AND "Print Label" <> 0)", {qlonglong(ID)});
}

// An item's value: the stored text, or for a field reference with a data
// row the row's value of that column. A reference to a column the data
// source lacks leaves the bare name and, for the first row only, a message.
QString resolveValue(const Recordset& record, const Recordset& row, long ID, bool barcode,
                     QString& sErrDescription) {
  QString value = record.value("Display Value").toString();
  // Only a field reference (Source Type 1) that has a data row is resolved; otherwise the stored
  // text comes back as is, braces included.
  if (wholeNumber(record.value("Source Type")) != 1 || row.recordCount() == 0) return value;
  // '{Name}' becomes the column name 'Name'.
  value.remove('{').remove('}');
  if (FieldExists(value)) return row.value(value).toString();
  // Set only while the row with Count 1 renders, so a run reports a missing field once.
  if (ID == 1) {
    sErrDescription = QStringLiteral("Unable to Find Field '") + value +
                      QStringLiteral("' in your Data Source that you use in the\r\n") +
                      (barcode ? QStringLiteral("Barcode Control,please Update it at the 'Source Tab' in Barcode Properties.")
                               : QStringLiteral("Text Control, please Update it at the 'Source Tab' in Text Properties."));
  }
  return value;
}

}  // namespace

// The offsets are the paint rect's distance from the full page rect, in device pixels at the
// printer's resolution. A paint rect starting 50 pixels in gives offsetLeftPixels 50.
PrintTarget PrintTargetFor(QPrinter& printer, QPainter& painter) {
  PrintTarget target;
  target.painter = &painter;
  target.twipsPerPixelX = TwipsPerPixelX(printer);
  target.twipsPerPixelY = TwipsPerPixelY(printer);
  const int dpi = printer.resolution();
  const QRect full = printer.pageLayout().fullRectPixels(dpi);
  const QRect paint = printer.pageLayout().paintRectPixels(dpi);
  target.offsetLeftPixels = paint.left() - full.left();
  target.offsetTopPixels = paint.top() - full.top();
  return target;
}

// What differs between drawing into the image and onto a printer page.
struct UCCompile::Mode {
  bool print = false;
  // Image mode only: picture items read their temporary copies.
  bool useTempPicture = false;
  double scale = 1;          // image: label twips to canvas twips
  double fontRatio = 1;      // printer: screen twips per pixel / printer's
  QPainter* painter = nullptr;
  // Twips per pixel of the screen in image mode, or of the printer.
  double tppX = 15, tppY = 15;
  qint32 offsetLeft = 0, offsetTop = 0;  // twips
  double labelLeft = 0, labelTop = 0;    // twips, printer only
};

// The host is never shown; its twips per pixel stand for the screen's in every later call.
UCCompile::UCCompile() : host_(std::make_unique<QWidget>()) {
  host_->setAttribute(Qt::WA_DontShowOnScreen);
  screenTppX_ = TwipsPerPixelX(*host_);
  screenTppY_ = TwipsPerPixelY(*host_);
}

// Deletes the item controls, barcodes first, while their parent host_ still exists.
UCCompile::~UCCompile() {
  barcodes_.clear();
  texts_.clear();
  pictures_.clear();
}

const UCText* UCCompile::textItem(int index) const {
  auto it = texts_.find(index);
  return it == texts_.end() ? nullptr : it->second.get();
}

const UCBarcode* UCCompile::barcodeItem(int index) const {
  auto it = barcodes_.find(index);
  return it == barcodes_.end() ? nullptr : it->second.get();
}

// operator[] inserts an empty slot on first use. That slot is filled with a control parented to
// host_ and given its index, and later calls return the same control; text and picture work the
// same way.
UCBarcode& UCCompile::barcode(int index) {
  auto& slot = barcodes_[index];
  if (!slot) {
    slot = std::make_unique<UCBarcode>(host_.get());
    slot->setArrayIndex(index);
  }
  return *slot;
}

UCText& UCCompile::text(int index) {
  auto& slot = texts_[index];
  if (!slot) {
    slot = std::make_unique<UCText>(host_.get());
    slot->setArrayIndex(index);
  }
  return *slot;
}

UCPicture& UCCompile::picture(int index) {
  auto& slot = pictures_[index];
  if (!slot) {
    slot = std::make_unique<UCPicture>(host_.get());
    slot->setArrayIndex(index);
  }
  return *slot;
}

QImage UCCompile::CompileImage(bool bUseTempPicture, long ID, QString& sErrDescription, long dCustomDPI) {
  try {
    // 0 picks the screen's resolution: 1440 twips per inch over 15 screen twips per pixel gives
    // 96.
    if (dCustomDPI == 0) dCustomDPI = static_cast<long>(RoundToLong(kTwipsPerInch / screenTppY_));
    if (dCustomDPI <= 0) throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    Mode mode;
    mode.useTempPicture = bUseTempPicture;
    // With 15 screen twips per pixel and 300 dpi, a target pixel is 4.8 twips, so scale is 15 /
    // 4.8 = 3.125. A 2880-twip label then becomes 9000 canvas twips, which is 600 pixels, or 2
    // inches at 300 dpi.
    mode.scale = screenTppY_ / (kTwipsPerInch / static_cast<double>(dCustomDPI));
    mode.tppX = screenTppX_;
    mode.tppY = screenTppY_;

    // The canvas is measured in screen twips: the items draw at the
    // screen's resolution and the scale makes the label dCustomDPI large.
    auto newCanvas = [&](QSize size) {
      // A null image is treated as out of memory. The canvas is tagged with the screen's
      // resolution and starts white.
      canvasSize_ = size;
      canvas_ = QImage(size, QImage::Format_RGB32);
      if (canvas_.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
      canvas_.setDotsPerMeterX(qRound(kTwipsPerInch / screenTppX_ / 0.0254));
      canvas_.setDotsPerMeterY(qRound(kTwipsPerInch / screenTppY_ / 0.0254));
      canvas_.fill(Qt::white);
    };
    // Starts at the previous call's size (1 by 1 the first time), and that size is kept when no
    // label-size row is found.
    newCanvas(canvasSize_);
    auto result = [&]() {
      // The copy is tagged with dCustomDPI so that its pixels map to the label's physical size.
      QImage out = canvas_;
      out.setDotsPerMeterX(qRound(dCustomDPI / 0.0254));
      out.setDotsPerMeterY(qRound(dCustomDPI / 0.0254));
      return out;
    };
    Database* db = ProjectDatabase();
    // Without an open project, a blank canvas comes back and no error is raised.
    if (!db) return result();

    Recordset size = db->query(kLabelSizeSql);
    if (size.recordCount() > 0) {
      const float w = static_cast<float>(mode.scale * size.value("Width").toDouble());
      const float h = static_cast<float>(mode.scale * size.value("Height").toDouble());
      // Never less than one pixel in either direction.
      const int pw = std::max(1, static_cast<int>(RoundToLong(w / screenTppX_)));
      const int ph = std::max(1, static_cast<int>(RoundToLong(h / screenTppY_)));
      newCanvas(QSize(pw, ph));
    }
    QPainter painter(&canvas_);
    mode.painter = &painter;
    // A failed item gives a null image; the painter ends when it goes out of scope.
    if (!renderItems(mode, ID, sErrDescription)) return {};
    painter.end();
    return result();
  } catch (...) {
    ReportError(QStringLiteral("CompileImage"), kModule);
    return {};
  }
}

bool UCCompile::PrintImage(const PrintTarget& target, long ID, QString& sErrDescription, double dLabelLeft,
                           double dLabelTop) {
  try {
    // A target without a painter, or with twips per pixel that are not positive, is rejected as a
    // printer error.
    if (!target.painter || !(target.twipsPerPixelX > 0) || !(target.twipsPerPixelY > 0))
      throw AppError(errnum::kPrinterError, QStringLiteral("Printer error"));
    Mode mode;
    mode.print = true;
    mode.painter = target.painter;
    mode.tppX = target.twipsPerPixelX;
    mode.tppY = target.twipsPerPixelY;
    // Converts the unprintable offsets to twips: at 300 dpi a pixel is 4.8 twips, so 50 pixels
    // gives 240.
    mode.offsetLeft = static_cast<qint32>(RoundToLong(target.twipsPerPixelX * target.offsetLeftPixels));
    mode.offsetTop = static_cast<qint32>(RoundToLong(target.twipsPerPixelY * target.offsetTopPixels));
    // Screen twips per pixel over the printer's, for example 15 / 4.8 = 3.125. Only barcode fonts
    // are multiplied by it; text fonts keep their points on a printer.
    mode.fontRatio = screenTppX_ / target.twipsPerPixelX;
    mode.labelLeft = dLabelLeft;
    mode.labelTop = dLabelTop;
    // Raises error 91 here, reported under PrintImage, when no project is open.
    openProject();
    return renderItems(mode, ID, sErrDescription);
  } catch (...) {
    ReportError(QStringLiteral("PrintImage"), kModule);
    return false;
  }
}

bool UCCompile::renderItems(const Mode& mode, long ID, QString& sErrDescription) {
  Database& db = openProject();
  const Recordset row = dataRow(db, ID);
  Recordset snapshot = db.query(kSnapshotSql);
  // On a printer the stored twips are drawn as they are; in an image they are scaled by
  // mode.scale.
  const double s = mode.print ? 1.0 : mode.scale;
  // Whole twips, halves to even, for the items that take whole numbers.
  auto whole = [](double v) { return static_cast<qint32>(RoundToLong(v)); };

  for (; !snapshot.eof(); snapshot.moveNext()) {
    const long type = wholeNumber(snapshot.value("Type"));
    // Only types 1 to 4 are handled. A printer skips type 4 at once, while an image run still
    // looks up its record before skipping it.
    if (type < 1 || type > 4 || (mode.print && type == 4)) continue;
    const QVariant recordId = snapshot.value("ID");
    const qint32 autoId = static_cast<qint32>(wholeNumber(snapshot.value("AutoID")));
    const qint32 order = static_cast<qint32>(wholeNumber(snapshot.value("Order")));
    const QString sql = "SELECT * FROM " + Database::quoteIdentifier(PropertyTable(type)) + R"( WHERE "ID" = ?)";
    Recordset record = db.query(sql, {recordId});
    // A snapshot row without its record has nothing to draw.
    if (record.recordCount() == 0) continue;
    if (type == 4) continue;  // the label's size was read before the items

    // Items sharing an Index share one control, which is configured afresh before each draw.
    const int index = static_cast<int>(wholeNumber(record.value("Index")));
    // Geometry is the label's twips times s, and borders are never drawn.
    auto place = [&](ItemControl& item) {
      item.BorderVisible(false);
      item.setMyZoomLeft(s * record.value("Left").toDouble());
      item.setMyZoomTop(s * record.value("Top").toDouble());
      item.setMyZoomWidth(s * record.value("Width").toDouble());
      item.setMyZoomHeight(s * record.value("Height").toDouble());
    };
    // On a printer, items are offset by the label's place on the sheet; in an image they start at
    // the origin.
    const double x0 = mode.print ? mode.labelLeft : 0;
    const double y0 = mode.print ? mode.labelTop : 0;

    if (type == 1) {
      UCBarcode& b = barcode(index);
      place(b);
      b.setAlignment(wholeNumber(record.value("Alignment")));
      b.setSourceType(wholeNumber(record.value("Source Type")));
      b.setBarcodeType(wholeNumber(record.value("Bar code Type")));
      b.setECLevel(wholeNumber(record.value("EC Level")));
      const QString value = resolveValue(record, row, ID, true, sErrDescription);
      b.setTrueCaption(value, value);
      const double points = record.value("Font Size").toDouble();
      b.setFontZoomSize(mode.print ? mode.fontRatio * points : s * points);
      b.setFontType(record.value("Font Type").toString());
      b.setBold(flag(record.value("Bold")));
      b.setItalic(flag(record.value("Italic")));
      b.setStrikethrough(flag(record.value("Strikethrough")));
      b.setUnderline(flag(record.value("Underline")));
      b.setForeColor(wholeNumber(record.value("Fore Color")));
      b.setBackColor(wholeNumber(record.value("Back Color")));
      b.setShowText(flag(record.value("Show Text")));
      b.setAllowFullScalling(flag(record.value("Allow Full Scalling")));
      b.setOrientation(wholeNumber(record.value("Orientation")));
      b.setLocked(flag(record.value("Locked")));
      b.setID(autoId);
      b.setOrder(order);
      // A barcode that fails validation stops the whole label, and items drawn earlier stay drawn.
      if (!b.RefreshAndValidateBarcode()) return false;
      // Barcode positions go unrounded, while text and picture positions are rounded to whole
      // twips.
      if (!b.GeneratePicture(*mode.painter, b.MyZoomLeft() + 15 + x0, b.MyZoomTop() + 15 + y0, mode.tppX, mode.tppY,
                             mode.offsetLeft, mode.offsetTop))
        return false;
    } else if (type == 2) {
      UCText& t = text(index);
      place(t);
      t.setAlignment(static_cast<qint32>(wholeNumber(record.value("Alignment"))));
      t.setSourceType(static_cast<qint32>(wholeNumber(record.value("Source Type"))));
      const QString value = resolveValue(record, row, ID, false, sErrDescription);
      t.TrueCaption(value, value);
      t.setDecimalPlaces(record.value("Decimal Places").toString());
      const QString wrap = record.value("WordWrap").toString().trimmed();
      bool numeric = false;
      wrap.toDouble(&numeric);
      t.setWordWrap(static_cast<qint16>(numeric ? RoundToLong(wrap.toDouble()) : 0));
      t.setWhichPartToShow(static_cast<qint16>(RoundToLong(Val(record.value("ShowOnlyDecimalPlaces").toString()))));
      t.setFontType(record.value("Font Type").toString());
      const double points = record.value("Font Size").toDouble();
      t.setFontZoomSize(mode.print ? points : s * points);
      t.setBold(flag(record.value("Bold")));
      t.setItalic(flag(record.value("Italic")));
      t.setStrikethrough(flag(record.value("Strikethrough")));
      t.setUnderline(flag(record.value("Underline")));
      t.setForeColor(static_cast<qint32>(wholeNumber(record.value("Fore Color"))));
      t.setBackColor(static_cast<qint32>(wholeNumber(record.value("Back Color"))));
      t.setLocked(flag(record.value("Locked")));
      t.setID(autoId);
      t.setOrder(order);
      if (!t.GeneratePicture(*mode.painter, whole(t.MyZoomLeft() + 15 + x0), whole(t.MyZoomTop() + 15 + y0),
                             mode.tppX, mode.tppY, mode.offsetLeft, mode.offsetTop)) {
        // In image mode the global picture-failure flag is cleared before failing.
        if (!mode.print) Globals::PictureRenderFailed = false;
        return false;
      }
    } else if (type == 3) {
      UCPicture& p = picture(index);
      place(p);
      // The temporary copy is used only in image mode with useTempPicture.
      p.setPictureLocation(!mode.print && mode.useTempPicture ? UCPicture::TempPicturePath(index)
                                                             : record.value("Location").toString());
      // The global flag is checked right after the location is set; in image mode it is cleared
      // and the label fails.
      if (!mode.print && Globals::PictureRenderFailed) {
        Globals::PictureRenderFailed = false;
        return false;
      }
      p.setLocked(flag(record.value("Locked")));
      p.setID(autoId);
      p.setOrder(order);
      if (!p.GeneratePicture(*mode.painter, whole(p.MyZoomLeft() + 15 + x0), whole(p.MyZoomTop() + 15 + y0),
                             mode.offsetLeft, mode.offsetTop))
        return false;
    }
  }
  // Returns true once every snapshot item was drawn or skipped.
  return true;
}

}  // namespace lorvane
