/*
 * Draws one label of the current design into an image at a chosen resolution, or onto a printer
 * page, filling each barcode and text item from a data-source row. design() reads the design into
 * a cached Design: it resolves field references to column indexes and builds each barcode's engine
 * and each text item's font. That cache is reused only inside a run (beginRun to endRun, or a
 * CallRun for one call) or in a detached copy. renderRow and drawRowOnPage each set up a Frame
 * that maps label twips to device pixels and hand it to drawItems. Each entry point catches its
 * errors, and report keeps the first one until takeFailure.
 */
#include "output/LabelRenderer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <utility>

#include "items/BarcodeItem.h"
#include "items/ItemDrawing.h"
#include "items/ItemFonts.h"
#include "items/LabelFigure.h"
#include "items/PictureItem.h"
#include "items/TextItem.h"
#include "output/RunDatabase.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "platform/barcode/BarcodeEngine.h"
#include "store/DesignReader.h"
#include "store/ProjectSchema.h"
#include "store/Project.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("LabelRenderer");

// Converts twips to whole device pixels, rounding half to even: 1440 twips at 15 twips per pixel
// give 96. A result that is not finite (a zero twips-per-pixel gives infinity) or is beyond half
// the int range throws, so the caller's catch reports it instead of casting it.
int pixels(double twips, double twipsPerPixel) {
  const double px = RoundHalfEven(twips / twipsPerPixel);
  if (!std::isfinite(px) || std::fabs(px) > INT_MAX / 2) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(px);
}

// "<CR>" in a barcode's value, letters in any case, is a line break.
QString barcodeText(const QString& value) {
  // Built once for all calls; the case-insensitive option makes "<cr>" and "<Cr>" markers too.
  static const QRegularExpression marker(QStringLiteral("<CR>"), QRegularExpression::CaseInsensitiveOption);
  QString text = value;
  return text.replace(marker, QStringLiteral("\r\n"));
}

// The font a text item starts from before its own settings.
QFont defaultTextFont() {
  QFont font;
  // When the family cannot be resolved, the font keeps Qt's default family; the size is set either
  // way.
  if (auto family = ResolveFontFamily(QStringLiteral("Arial"))) font.setFamily(*family);
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace

// Describes the printer for drawRowOnPage: twips per pixel on each axis, and the offset of the
// printable area from the paper's corner in device pixels at the printer's resolution.
// drawRowOnPage turns that offset into twips and takes it off every position.
PrintTarget printTargetFor(QPrinter& printer, QPainter& painter) {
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

// One item of the design: its values as the project holds them and what
// drawing it needs besides.
struct LabelRenderer::Item {
  // The item's values as readCurrentDesign gave them.
  ItemValues values;
  // The value of a barcode or text: as stored, or the data column a field
  // reference names.
  bool reference = false;
  QString field;    // the reference without braces
  // Items naming the same column share one index.
  int column = -1;  // in dataColumns(); -1 when the source lacks it
  // Set by drawItems for barcode and text items only; drawnValue returns it.
  QString drawn;    // the value of the last label
  // Barcode: the engine made from its settings, which keeps every setting
  // but the value.
  std::unique_ptr<BarcodeEngine> engine;
  // Text.
  TextLook look;
  // Set when ApplyItemFont refused the font with kInvalidPropertyValue; drawItems then reports it
  // and ends the label at this item without drawing it.
  bool fontRefused = false;

  ItemKind kind() const { return kindOf(values); }
  // The item's own index from its values, which drawnValue and the temporary picture path match
  // on.
  int index() const {
    return std::visit([](const auto& v) { return static_cast<int>(v.index); }, values);
  }
  // Twips on the label.
  const ItemPlace& place() const {
    return std::visit([](const auto& v) -> const ItemPlace& { return v.place; }, values);
  }
  // Only for barcode and text items: any other kind makes std::get throw std::bad_variant_access.
  const QString& stored() const {
    if (const auto* b = std::get_if<BarcodeValues>(&values)) return b->value;
    return std::get<TextValues>(values).value;
  }
};


// The design as one run draws it: the label's size, the items in stored order, and the data
// columns the references need, in the order the items first name them.
struct LabelRenderer::Design {
  // False when the design has no label; renderRow then keeps the previous canvas size.
  bool hasSize = false;
  double width = 0, height = 0;
  std::vector<Item> items;
  QString table;  // the DataSource table as named, empty when there is none
  QStringList columns;
  // The pictures of the run by path, each read once; a null image for a
  // file that could not be read.
  QHash<QString, QImage> pictures;
};

// Replaces any engine the item had. The settings come from the stored barcode values with the
// font's point size; drawItems sets only the text before each label.
void LabelRenderer::buildEngine(Item& item) {
  item.engine = std::make_unique<BarcodeEngine>();
  const BarcodeValues& b = std::get<BarcodeValues>(item.values);
  item.engine->setSettings(symbolSettingsOf(b, b.font.points));
}

// Where a label lands on the device: positions are (base + scale x item
// twips - offset) / twips per pixel.
struct LabelRenderer::Frame {
  QPainter* painter = nullptr;
  bool print = false;
  bool useTempPicture = false;
  // Device pixels per screen pixel for images (1 at screen resolution); printing keeps 1 and uses
  // the printer's own twips per pixel.
  double scale = 1;
  double tppX = 15, tppY = 15;
  // The 15-twip inset before each item's position; printing adds the label's place on the page.
  double baseX = 15, baseY = 15;
  // The printable area's offset in twips; zero for images.
  qint32 offsetX = 0, offsetY = 0;
};

// Screen twips per pixel are read once here and used for every image size and for the default
// resolution.
LabelRenderer::LabelRenderer() : screenTppX_(ScreenTwipsPerPixelX()), screenTppY_(ScreenTwipsPerPixelY()) {}

LabelRenderer::LabelRenderer(Project& project) : LabelRenderer() { project_ = &project; }

LabelRenderer::~LabelRenderer() = default;

// Dropping the cached design makes the run's first design() call read it afresh; that design is
// then reused until endRun.
void LabelRenderer::beginRun() {
  inRun_ = true;
  design_.reset();
}

void LabelRenderer::endRun() {
  inRun_ = false;
  design_.reset();
}

// Returns the cache inside a run or in a detached copy; otherwise it reads the design anew on each
// call. A barcode or text item with source type 1 holds a field reference: "{Name}" gives field
// "Name", whose column name the database reports for the DataSource table. The first item naming a
// column appends it to columns, and later items reuse its index.
LabelRenderer::Design& LabelRenderer::design(Database& db) {
  if (design_ && (inRun_ || detached_)) return *design_;
  auto d = std::make_unique<Design>();
  LabelDesign read = readCurrentDesign(db);
  if (read.hasLabel) {
    d->hasSize = true;
    d->width = read.label.width;
    d->height = read.label.height;
  }
  d->table = db.tableName(table::kDataSource);
  for (ItemValues& values : read.items) {
    Item item;
    item.values = std::move(values);
    const auto* barcode = std::get_if<BarcodeValues>(&item.values);
    const auto* text = std::get_if<TextValues>(&item.values);
    if (barcode || text) {
      item.reference = (barcode ? barcode->sourceType : text->sourceType) == 1;
      if (item.reference) {
        item.field = item.stored();
        item.field.remove('{').remove('}');
        // With no DataSource table no lookup is made, and the reference keeps column -1.
        const QString column = d->table.isEmpty() ? QString() : db.columnName(d->table, item.field);
        if (!column.isEmpty()) {
          item.column = static_cast<int>(d->columns.indexOf(column));
          if (item.column < 0) {
            item.column = static_cast<int>(d->columns.size());
            d->columns << column;
          }
        }
      }
    }
    if (barcode) {
      buildEngine(item);
    } else if (text) {
      item.look.alignment = text->alignment;
      item.look.wordWrap = text->wordWrap;
      try {
        item.look.font = ApplyItemFont(defaultTextFont(), text->font.family, text->font.points, text->font.bold,
                                       text->font.italic, text->font.strikethrough, text->font.underline);
      } catch (const AppError& e) {
        // Only the refused-property error is kept on the item; any other error leaves design()
        // unfinished and the cache as it was.
        if (e.number() != QString::number(errnum::kInvalidPropertyValue)) throw;
        item.fontRefused = true;
      }
      item.look.foreColor = text->foreColor;
      item.look.backColor = text->backColor;
    }
    d->items.push_back(std::move(item));
  }
  // Stored only after every item is built, so a failed read leaves the previous cache in place.
  design_ = std::move(d);
  return *design_;
}

QStringList LabelRenderer::dataColumns() { return design(runDatabase(project_)).columns; }

// Gives no row for count -1 or when the design has no DataSource table, and the items then draw
// their stored values. Otherwise the row is read with the design's columns, so its values line up
// with each item's column index.
std::optional<LabelRow> LabelRenderer::readRow(long count) {
  Database& db = runDatabase(project_);
  Design& d = design(db);
  if (count == -1 || d.table.isEmpty()) return std::nullopt;
  return readMarkedRow(db, d.table, d.columns, count);
}

// The value the last drawn label gave the item of that kind and index, empty for a picture.
// Returns nullopt when no design is cached or no item matches; it reads only the cache, never the
// database.
std::optional<QString> LabelRenderer::drawnValue(ItemKind kind, int index) const {
  if (!design_) return std::nullopt;
  for (const Item& item : design_->items)
    if (item.kind() == kind && item.index() == index) return item.drawn;
  return std::nullopt;
}

// One call outside a run reads the design once for the row and the label.
class LabelRenderer::CallRun {
 public:
  // Begins a run only when none is open, so a call made inside an open run leaves that run's
  // design alone.
  explicit CallRun(LabelRenderer& c) : c_(c), own_(!c.inRun_) {
    if (own_) c_.beginRun();
  }
  ~CallRun() {
    if (own_) c_.inRun_ = false;  // the design stays readable for drawnValue
  }
  CallRun(const CallRun&) = delete;
  CallRun& operator=(const CallRun&) = delete;

 private:
  LabelRenderer& c_;
  bool own_;
};

// Draws the label for row `count` into an image; a project without a database draws the stored
// values. Any failure is reported and gives a null image.
QImage LabelRenderer::renderLabel(bool fromTempCopies, long count, QString& missingFieldMessage, long customDpi) {
  CallRun call(*this);
  try {
    if (!project_->database()) return renderRow(fromTempCopies, nullptr, missingFieldMessage, customDpi);
    const std::optional<LabelRow> row = readRow(count);
    return renderRow(fromTempCopies, row ? &*row : nullptr, missingFieldMessage, customDpi);
  } catch (...) {
    report(QStringLiteral("renderLabel"), kModule);
    return QImage();
  }
}

// Draws the label for row `count` onto a printer page at the label's place in twips. Returns false
// when a step failed, and report keeps that failure.
bool LabelRenderer::drawLabelOnPage(const PrintTarget& target, long count, QString& missingFieldMessage, double labelLeftTwips,
                           double labelTopTwips) {
  CallRun call(*this);
  try {
    // A missing painter, or a twips-per-pixel that is zero, negative or NaN, is a printer error;
    // the negated comparisons catch NaN too.
    if (!target.painter || !(target.twipsPerPixelX > 0) || !(target.twipsPerPixelY > 0))
      throw AppError(errnum::kPrinterError, QStringLiteral("Printer error"));
    const std::optional<LabelRow> row = readRow(count);
    return drawRowOnPage(target, row ? &*row : nullptr, missingFieldMessage, labelLeftTwips, labelTopTwips);
  } catch (...) {
    report(QStringLiteral("drawLabelOnPage"), kModule);
    return false;
  }
}

QImage LabelRenderer::renderRow(bool fromTempCopies, const LabelRow* row, QString& missingFieldMessage, long customDpi) {
  try {
    // Zero asks for screen resolution: with 1440 twips to the inch and 15 screen twips per pixel
    // this is 96.
    if (customDpi == 0) customDpi = static_cast<long>(RoundToLong(kTwipsPerInch / screenTppY_));
    if (customDpi <= 0) throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    Frame frame;
    frame.useTempPicture = fromTempCopies;
    // Lengths are laid out in screen twips scaled to the resolution; the
    // 15-twip inset stays one screen pixel at every resolution.
    frame.scale = screenTppY_ / (kTwipsPerInch / static_cast<double>(customDpi));
    frame.tppX = screenTppX_;
    frame.tppY = screenTppY_;

    // A null image means the allocation failed, which is reported as out of memory.
    auto canvas = [&](QSize size) {
      QImage image(size, QImage::Format_RGB32);
      if (image.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
      // The image's own resolution turns the items' points into pixels.
      image.setDotsPerMeterX(qRound(customDpi / 0.0254));
      image.setDotsPerMeterY(qRound(customDpi / 0.0254));
      return image;
    };
    // A detached copy never touches the database and draws from its copied design.
    Database* db = detached_ ? nullptr : project_->database();
    // Without a database the result is a white canvas at the last size used.
    if (!db && !detached_) {
      QImage blank = canvas(canvasSize_);
      blank.fill(Qt::white);
      return blank;
    }
    Design& d = detached_ ? *design_ : design(*db);
    if (d.hasSize) {
      // A 2880-twip width at 300 dpi gives 3.125 × 2880 / 15 = 600 pixels, two inches; each side
      // is at least one pixel.
      const float w = static_cast<float>(frame.scale * d.width);
      const float h = static_cast<float>(frame.scale * d.height);
      canvasSize_ = QSize(std::max(1, static_cast<int>(RoundToLong(w / screenTppX_))),
                          std::max(1, static_cast<int>(RoundToLong(h / screenTppY_))));
    }
    QImage image = canvas(canvasSize_);
    QPainter painter(&image);
    // The whole rectangle: the picture is not cut to the label's figure.
    DrawLabelSurface(painter, kShapeRectangle, image.rect());
    frame.painter = &painter;
    // A failed item has already been reported, and the partly drawn label is dropped.
    if (!drawItems(d, frame, row, missingFieldMessage)) return QImage();
    painter.end();
    return image;
  } catch (...) {
    report(QStringLiteral("renderLabel"), kModule);
    return QImage();
  }
}

// Keeps the error being handled for the window: the first one stays until
// it is taken, since a failed step ends the label.
void LabelRenderer::report(const QString& procedure, const QString& module) {
  if (!failure_) failure_ = failureFromCurrentException(procedure, module);
}

// Hands the kept failure over and clears it, so the next error is kept again.
std::optional<Failure> LabelRenderer::takeFailure() { return std::exchange(failure_, std::nullopt); }

// Hands over the font-refusal report that a detached copy put off, leaving none behind.
std::function<void()> LabelRenderer::takeDeferredReport() { return std::exchange(deferredReport_, {}); }

// Makes a detached renderer from this one's design. Values, references, looks and picture images
// are copied, and drawn values start empty. Each barcode gets an engine of its own, because
// drawItems sets the engine's text for every label. The copy never reads the database, and its
// design stays as copied.
std::unique_ptr<LabelRenderer> LabelRenderer::copyForThread() {
  Design& d = design(runDatabase(project_));
  std::unique_ptr<LabelRenderer> copy(new LabelRenderer());
  copy->detached_ = true;
  copy->canvasSize_ = canvasSize_;
  copy->screenTppX_ = screenTppX_;
  copy->screenTppY_ = screenTppY_;
  auto c = std::make_unique<Design>();
  c->hasSize = d.hasSize;
  c->width = d.width;
  c->height = d.height;
  c->table = d.table;
  c->columns = d.columns;
  for (const Item& item : d.items) {
    Item i;
    i.values = item.values;
    i.reference = item.reference;
    i.field = item.field;
    i.column = item.column;
    if (item.kind() == ItemKind::Barcode) buildEngine(i);
    i.look = item.look;
    i.fontRefused = item.fontRefused;
    // The pictures are read here, once, and shared by the copies.
    if (const auto* picture = std::get_if<PictureValues>(&item.values)) pictureOf(d, picture->location);
    c->items.push_back(std::move(i));
  }
  // The hash is copied after the loop so that it holds the pictures just read.
  for (auto it = d.pictures.constBegin(); it != d.pictures.constEnd(); ++it) c->pictures.insert(it.key(), it.value());
  copy->design_ = std::move(c);
  return copy;
}

// Works at scale 1 in the printer's twips per pixel. An item 1440 twips into a label placed at 720
// twips, with a 90-twip offset, lands at (15 + 720 + 1440 - 90) / tpp.
bool LabelRenderer::drawRowOnPage(const PrintTarget& target, const LabelRow* row, QString& missingFieldMessage, double labelLeftTwips,
                         double labelTopTwips) {
  try {
    if (!target.painter || !(target.twipsPerPixelX > 0) || !(target.twipsPerPixelY > 0))
      throw AppError(errnum::kPrinterError, QStringLiteral("Printer error"));
    Frame frame;
    frame.print = true;
    frame.painter = target.painter;
    frame.tppX = target.twipsPerPixelX;
    frame.tppY = target.twipsPerPixelY;
    frame.baseX = 15 + labelLeftTwips;
    frame.baseY = 15 + labelTopTwips;
    // The offset arrives in device pixels; multiplied by twips per pixel it becomes twips, rounded
    // to whole twips.
    frame.offsetX = static_cast<qint32>(RoundToLong(target.twipsPerPixelX * target.offsetLeftPixels));
    frame.offsetY = static_cast<qint32>(RoundToLong(target.twipsPerPixelY * target.offsetTopPixels));
    return drawItems(design(runDatabase(project_)), frame, row, missingFieldMessage);
  } catch (...) {
    report(QStringLiteral("drawLabelOnPage"), kModule);
    return false;
  }
}

// Reads each path at most once per design; a failed read is cached as the null image too, so it is
// not retried.
const QImage& LabelRenderer::pictureOf(Design& d, const QString& path) {
  auto found = d.pictures.constFind(path);
  if (found != d.pictures.constEnd()) return *found;
  return *d.pictures.insert(path, PictureItem::pictureFor(path));
}

// Draws every item in stored order and fills barcode and text values from the row. The first item
// that fails is reported, ends the label and makes this return false; items drawn before it stay
// on the painter.
bool LabelRenderer::drawItems(Design& d, const Frame& frame, const LabelRow* row, QString& missingFieldMessage) {
  QPainter& painter = *frame.painter;
  const double s = frame.scale;
  auto whole = [](double v) { return static_cast<qint32>(RoundToLong(v)); };
  QStringList missingFields;

  for (Item& item : d.items) {
    const ItemPlace& place = item.place();
    if (item.kind() == ItemKind::Barcode || item.kind() == ItemKind::Text) {
      // The value: a field reference takes the row's value of its column.
      QString value = item.stored();
      // Without a row, the stored value is drawn, reference braces included.
      if (item.reference && row) {
        // A reference whose column the source lacks draws its field name; a row shorter than the
        // column index gives an empty value.
        value = item.field;
        if (item.column >= 0) {
          value = item.column < row->values.size() ? row->values[item.column] : QString();
        } else if (row->count == 1) {
          // Every missing field of the label is named, each once, in one
          // message.
          const QString missing =
              QStringLiteral("Unable to Find Field '") + item.field +
              QStringLiteral("' in your Data Source that you use in the\r\n") +
              (item.kind() == ItemKind::Barcode ? QStringLiteral("Barcode Control,please Update it at the 'Source Tab' in Barcode Properties.")
                              : QStringLiteral("Text Control, please Update it at the 'Source Tab' in Text Properties."));
          if (!missingFields.contains(missing)) {
            missingFields << missing;
            // Each time a new message appears, the out-parameter is rewritten with all the
            // messages so far.
            missingFieldMessage = missingFields.join(QStringLiteral("\r\n"));
          }
        }
      }
      item.drawn = value;
    }

    if (item.kind() == ItemKind::Barcode) {
      try {
        BarcodeEngine& engine = *item.engine;
        engine.setText(barcodeText(item.drawn));
        engine.Refresh();
        // A barcode whose engine ends up with no text is skipped; this is not an error.
        if (engine.Text().isEmpty()) continue;
        // 30 twips come off the size, with a 30-twip floor: a 1440-twip width at scale 1 and 15
        // twips per pixel gives 1410 / 15 = 94 pixels.
        const QRect rect(pixels(frame.baseX + s * place.left - frame.offsetX, frame.tppX),
                         pixels(frame.baseY + s * place.top - frame.offsetY, frame.tppY),
                         pixels(std::max(s * place.width - 30, 30.0), frame.tppX),
                         pixels(std::max(s * place.height - 30, 30.0), frame.tppY));
        DrawBarcodeItem(painter, engine, rect);
      } catch (...) {
        report(QStringLiteral("paintOnto"), QStringLiteral("BarcodeItem"));
        return false;
      }
    } else if (item.kind() == ItemKind::Text) {
      // A refused font ends the label. A detached copy keeps only the first such report for
      // takeDeferredReport instead of making it here.
      if (item.fontRefused) {
        if (!detached_)
          TextItem::fontRefused();
        else if (!deferredReport_)
          deferredReport_ = [] { TextItem::fontRefused(); };
        return false;
      }
      try {
        // The position is rounded to whole twips before the offset is taken off.
        const double x0 = static_cast<double>(qint64(whole(frame.baseX + s * place.left)) - frame.offsetX);
        const double y0 = static_cast<double>(qint64(whole(frame.baseY + s * place.top)) - frame.offsetY);
        const int l = pixels(x0, frame.tppX), t = pixels(y0, frame.tppY);
        // The box stops one pixel short of the far edge: x0 15, width 1440 and 15 twips per pixel
        // give left 1 and right 96. The inner rectangle, 30 twips smaller, runs from 1 to 95; it
        // is passed empty when the item is too small for it.
        const QRect box(QPoint(l, t), QPoint(pixels(x0 + s * place.width, frame.tppX) - 1,
                                              pixels(y0 + s * place.height, frame.tppY) - 1));
        const int r = pixels(x0 + s * place.width - 30, frame.tppX);
        const int b = pixels(y0 + s * place.height - 30, frame.tppY);
        const TextValues& shown = std::get<TextValues>(item.values);
        // The shown text is worked out again from the drawn value for each label, applying the
        // decimal places and the part shown.
        item.look.text = TextItemShownText(item.drawn, shown.decimalPlaces, shown.partShown);
        DrawTextItem(painter, item.look, box, r > l && b > t ? QRect(l, t, r - l, b - t) : QRect());
      } catch (...) {
        report(QStringLiteral("paintOnto"), QStringLiteral("TextItem"));
        return false;
      }
    } else if (item.kind() == ItemKind::Picture) {
      // Temporary copies apply only to images; printing always uses the stored location.
      const bool temp = !frame.print && frame.useTempPicture;
      const QImage& picture = pictureOf(
          d, temp ? PictureItem::TempPicturePath(item.index()) : std::get<PictureValues>(item.values).location);
      try {
        const double x = whole(frame.baseX + s * place.left), y = whole(frame.baseY + s * place.top);
        // Position and offset convert to pixels separately, so each is rounded on its own before
        // the subtraction.
        const int px = TwipsToPixels(x, frame.tppX) - TwipsToPixels(frame.offsetX, frame.tppX);
        const int py = TwipsToPixels(y, frame.tppY) - TwipsToPixels(frame.offsetY, frame.tppY);
        DrawPictureItem(painter, picture,
                        QRectF(px, py, (s * place.width - 30) / frame.tppX, (s * place.height - 30) / frame.tppY));
      } catch (...) {
        report(QStringLiteral("paintOnto"), QStringLiteral("PictureItem"));
        return false;
      }
    }
  }
  return true;
}

}  // namespace lorvane
