#include "drawing/LabelRenderer.h"

#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/ItemDrawing.h"
#include "drawing/ItemKindDrawing.h"
#include "drawing/LabelFigure.h"
#include "drawing/PictureReading.h"
#include "drawing/RunDatabase.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "store/DesignReader.h"
#include "store/ProjectSchema.h"
#include "store/Project.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("LabelRenderer");

}  // namespace

PrintTarget printTargetFor(const QPaintDevice& device, const QPageLayout& layout, QPainter& painter) {
  PrintTarget target;
  target.painter = &painter;
  target.twipsPerPixelX = TwipsPerPixelX(device);
  target.twipsPerPixelY = TwipsPerPixelY(device);
  const int dpi = device.logicalDpiX();
  const QRect full = layout.fullRectPixels(dpi);
  const QRect paint = layout.paintRectPixels(dpi);
  target.offsetLeftPixels = paint.left() - full.left();
  target.offsetTopPixels = paint.top() - full.top();
  return target;
}

PrintTarget printTargetFor(const QPagedPaintDevice& device, QPainter& painter) {
  return printTargetFor(device, device.pageLayout(), painter);
}

// One item of the design: its values as the project holds them and what
// drawing it needs besides.
struct LabelRenderer::Item {
  ItemValues values;
  const ItemKindDrawing* type = nullptr;
  // The value of a kind that has one: as stored, or the data column a field
  // reference names.
  std::optional<ItemValueSource> source;
  bool reference = false;
  QString field;    // the reference without braces
  int column = -1;  // in dataColumns(); -1 when the source lacks it
  QString drawn;    // the value of the last label
  std::unique_ptr<ItemPainting> painting;

  ItemKind kind() const { return kindOf(values); }
  int index() const { return itemIndex(values); }
};

struct LabelRenderer::Design {
  bool hasSize = false;
  double width = 0, height = 0;
  std::vector<Item> items;
  QString table;  // the DataSource table as named, empty when there is none
  QStringList columns;
  // The pictures of the run by path, each read once; a null image for a
  // file that could not be read.
  QHash<QString, QImage> pictures;
};

// Where a label lands on the device.
struct LabelRenderer::Frame : LabelFrame {};

LabelRenderer::LabelRenderer() : screenTppX_(ScreenTwipsPerPixelX()), screenTppY_(ScreenTwipsPerPixelY()) {}

LabelRenderer::LabelRenderer(Project& project) : LabelRenderer() { project_ = &project; }

LabelRenderer::~LabelRenderer() = default;

void LabelRenderer::beginRun() {
  inRun_ = true;
  design_.reset();
}

void LabelRenderer::endRun() {
  inRun_ = false;
  design_.reset();
}

void LabelRenderer::setRoomOnPage(double width, double height) {
  roomWidth_ = width;
  roomHeight_ = height;
  // Ink that reached past a label's room before does not reach into these.
  ink_ = LabelInk();
}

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
    item.type = &itemKindDrawing(item.values);
    item.source = item.type->valueSource(item.values);
    if (item.source) {
      item.reference = item.source->reference;
      if (item.reference) {
        item.field = item.source->stored;
        item.field.remove('{').remove('}');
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
    item.painting = item.type->painting(item.values);
    d->items.push_back(std::move(item));
  }
  design_ = std::move(d);
  return *design_;
}

QStringList LabelRenderer::dataColumns() { return design(runDatabase(project_)).columns; }

std::optional<LabelRow> LabelRenderer::readRow(long count) {
  Database& db = runDatabase(project_);
  Design& d = design(db);
  if (count == -1 || d.table.isEmpty()) return std::nullopt;
  return readMarkedRow(db, d.table, d.columns, count);
}

std::optional<QString> LabelRenderer::drawnValue(ItemKind kind, int index) const {
  if (!design_) return std::nullopt;
  for (const Item& item : design_->items)
    if (item.kind() == kind && item.index() == index) return item.drawn;
  return std::nullopt;
}

// One call outside a run reads the design once for the row and the label.
class LabelRenderer::CallRun {
 public:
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

bool LabelRenderer::drawLabelOnPage(const PrintTarget& target, long count, QString& missingFieldMessage, double labelLeftTwips,
                           double labelTopTwips) {
  CallRun call(*this);
  try {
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
    if (customDpi == 0) customDpi = static_cast<long>(RoundToLong(kTwipsPerInch / screenTppY_));
    if (customDpi <= 0) throw AppError(5, QStringLiteral("Invalid procedure call or argument"));
    Frame frame;
    frame.useTempPicture = fromTempCopies;
    // Lengths are laid out in screen twips scaled to the resolution; the
    // 15-twip inset stays one screen pixel at every resolution.
    frame.scale = screenTppY_ / (kTwipsPerInch / static_cast<double>(customDpi));
    frame.tppX = screenTppX_;
    frame.tppY = screenTppY_;

    auto canvas = [&](QSize size) {
      QImage image(size, QImage::Format_RGB32);
      if (image.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
      // The image's own resolution turns the items' points into pixels.
      image.setDotsPerMeterX(qRound(customDpi / 0.0254));
      image.setDotsPerMeterY(qRound(customDpi / 0.0254));
      return image;
    };
    Database* db = detached_ ? nullptr : project_->database();
    if (!db && !detached_) {
      QImage blank = canvas(canvasSize_);
      blank.fill(Qt::white);
      return blank;
    }
    Design& d = detached_ ? *design_ : design(*db);
    if (d.hasSize) {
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
    // Nothing but the white surface lies under the first item; what falls
    // outside the image is cut off.
    ink_.startLabel(LabelInk::everywhere());
    frame.ink = &ink_;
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

std::optional<Failure> LabelRenderer::takeFailure() { return std::exchange(failure_, std::nullopt); }

std::vector<ItemNotice> LabelRenderer::takeNotices() { return std::exchange(notices_, {}); }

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
    i.type = item.type;
    i.source = item.source;
    i.reference = item.reference;
    i.field = item.field;
    i.column = item.column;
    if (item.painting) i.painting = item.painting->copy(i.values);
    // The pictures are read here, once, and shared by the copies.
    for (const QString& path : item.type->drawnFiles(item.values)) pictureOf(d, path);
    c->items.push_back(std::move(i));
  }
  for (auto it = d.pictures.constBegin(); it != d.pictures.constEnd(); ++it) c->pictures.insert(it.key(), it.value());
  copy->design_ = std::move(c);
  return copy;
}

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
    frame.offsetX = static_cast<qint32>(RoundToLong(target.twipsPerPixelX * target.offsetLeftPixels));
    frame.offsetY = static_cast<qint32>(RoundToLong(target.twipsPerPixelY * target.offsetTopPixels));
    // The label's own pixels: its room on the sheet, a pixel in from each
    // edge so that neighbours rounded apart never share one.
    QRect own;
    if (roomWidth_ > 0 && roomHeight_ > 0) {
      const QRect everywhere = LabelInk::everywhere();
      auto span = [](double from, double room, double offset, double tpp, int nearEnd, int farEnd) {
        if (std::isinf(room)) return std::pair{nearEnd, farEnd};
        return std::pair{static_cast<int>(std::ceil((from - offset) / tpp)) + 1,
                         static_cast<int>(std::floor((from + room - offset) / tpp)) - 2};
      };
      const auto [left, right] =
          span(labelLeftTwips, roomWidth_, frame.offsetX, frame.tppX, everywhere.left(), everywhere.right());
      const auto [top, bottom] =
          span(labelTopTwips, roomHeight_, frame.offsetY, frame.tppY, everywhere.top(), everywhere.bottom());
      if (right > left && bottom > top) own = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    ink_.startLabel(own);
    frame.ink = &ink_;
    return drawItems(design(runDatabase(project_)), frame, row, missingFieldMessage);
  } catch (...) {
    report(QStringLiteral("drawLabelOnPage"), kModule);
    return false;
  }
}

const QImage& LabelRenderer::pictureOf(Design& d, const QString& path) {
  auto found = d.pictures.constFind(path);
  if (found != d.pictures.constEnd()) return *found;
  return *d.pictures.insert(path, pictureFor(path, notices_));
}

bool LabelRenderer::drawItems(Design& d, const Frame& frame, const LabelRow* row, QString& missingFieldMessage) {
  QStringList missingFields;
  const PictureFiles pictures = [this, &d](const QString& path) -> const QImage& { return pictureOf(d, path); };

  // The items' values, in order, up to the first item that refuses to be
  // drawn: the label ends there.
  size_t drawable = 0;
  std::optional<ItemNotice> refused;
  for (Item& item : d.items) {
    if (item.source) {
      // The value: a field reference takes the row's value of its column.
      QString value = item.source->stored;
      if (item.reference && row) {
        value = item.field;
        if (item.column >= 0) {
          value = item.column < row->values.size() ? row->values[item.column] : QString();
        } else if (row->count == 1) {
          // Every missing field of the label is named, each once, in one
          // message.
          const QString missing =
              QStringLiteral("Unable to Find Field '") + item.field +
              QStringLiteral("' in your Data Source that you use in the\r\n") + item.type->missingFieldNote();
          if (!missingFields.contains(missing)) {
            missingFields << missing;
            missingFieldMessage = missingFields.join(QStringLiteral("\r\n"));
          }
        }
      }
      item.drawn = value;
    }
    refused = item.painting ? item.painting->refusal() : std::nullopt;
    if (refused) break;
    ++drawable;
  }

  // Where each item's ink falls, before any is drawn; an item that fails to
  // say leaves every background filled, and fails again when drawn.
  Frame drawing = frame;
  if (drawing.ink) {
    drawing.ink->measure(drawable);
    for (size_t k = 0; k < drawable && drawing.ink; ++k) {
      Item& item = d.items[k];
      drawing.ink->setItem(k);
      try {
        item.type->draw(drawing, item.values, item.drawn, item.painting.get(), pictures);
      } catch (...) {
        drawing.ink = nullptr;
      }
    }
    if (drawing.ink) drawing.ink->draw();
  }
  for (size_t k = 0; k < drawable; ++k) {
    Item& item = d.items[k];
    if (drawing.ink) drawing.ink->setItem(k);
    try {
      item.type->draw(drawing, item.values, item.drawn, item.painting.get(), pictures);
    } catch (...) {
      report(QStringLiteral("paintOnto"), item.type->moduleName());
      return false;
    }
  }
  if (refused) {
    addItemNotice(notices_, std::move(*refused));
    return false;
  }
  return true;
}

}  // namespace lorvane
