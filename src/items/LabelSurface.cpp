/*
 * Shows the label itself: its figure, the inner lines created on it, and a mask that limits clicks
 * to the figure and those lines. Geometry comes from ItemWidget, and windowResized rebuilds the
 * mask and tells the owner the label was resized. Lines are kept in lines_ from index 1, are
 * created by CreateLines and are placed in twips by DrawLine. labelImage grabs the container's
 * pixels over the label, so items lying on it are included, for copyToClipboard.
 */
#include "items/LabelSurface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include "drawing/ItemDrawing.h"
#include "drawing/LabelFigure.h"
#include "platform/AppError.h"
#include "platform/Colours.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {
const QString kModule = QStringLiteral("LabelSurface");
}

// Moves are relayed for any button, and the container is not repainted on each move.
LabelSurface::LabelSurface(QWidget* parent) : ItemWidget(kModule, parent) { setMoveRelay(MoveRelay::AnyButton, false); }

void LabelSurface::setLabelShape(LabelShapeKind value) {
  guarded(QStringLiteral("LabelShape"), kModule, [&] {
    values_.shape = value;
    if (IsLabelFigure(static_cast<qint32>(value))) figure_ = static_cast<qint32>(value);
    updateMask();
    update();
  });
}

LabelValues LabelSurface::values() const {
  LabelValues values = values_;
  values.width = realWidth();
  values.height = realHeight();
  values.locked = Locked();
  return values;
}

void LabelSurface::setValues(const LabelValues& values) {
  // Width and height go through the zoomed setters. values_ then keeps them as 0 and locked as
  // false, because values() reads these three from the widget itself.
  setRealWidth(values.width);
  setRealHeight(values.height);
  values_ = values;
  values_.width = values_.height = 0;
  values_.locked = false;
  // The lock and the shape are set after the size, so the mask is built at the new size.
  setLocked(values.locked);
  setLabelShape(values.shape);
}

void LabelSurface::windowResized() {
  // The figure always covers the whole control; the owner hears of the new
  // size after it does.
  updateMask();
  update();
  emit labelResized();
}

QLine LabelSurface::linePixels(const InnerLine& line) const {
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  return QLine(TwipsToPixels(line.twips.x1(), tx), TwipsToPixels(line.twips.y1(), ty),
               TwipsToPixels(line.twips.x2(), tx), TwipsToPixels(line.twips.y2(), ty));
}

void LabelSurface::updateMask() {
  // The mask is built in pixels from the window's current geometry.
  const QSize size = geometry().size();
  if (size.isEmpty()) {
    clearMask();
    return;
  }
  // Outside the figure the canvas takes the clicks; the lines belong to the label.
  QRegion region(LabelFigurePath(figure_, QRectF(0, 0, size.width(), size.height())).toFillPolygon().toPolygon());
  // Index 0 is never a line, and lines that were not created or are hidden add nothing to the
  // mask.
  for (size_t i = 1; i < lines_.size(); ++i) {
    if (!lines_[i].created || !lines_[i].visible) continue;
    const QLine l = linePixels(lines_[i]);
    // Each line's bounding box is widened by one pixel on every side, so that a one-pixel line can
    // be clicked.
    region += QRect(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1);
  }
  // An empty region is replaced by a single pixel at (-1, -1), outside the widget's own area.
  setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void LabelSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawLabelSurface(painter, figure_, QRectF(0, 0, width(), height()));
  for (size_t i = 1; i < lines_.size(); ++i) {
    const InnerLine& line = lines_[i];
    if (!line.created || !line.visible) continue;
    QPen pen(line.colour);
    pen.setWidth(1);
    // Style 3 is drawn dotted; every other style is drawn solid.
    pen.setStyle(line.style == 3 ? Qt::DotLine : Qt::SolidLine);
    painter.setPen(pen);
    painter.drawLine(linePixels(line));
  }
}

void LabelSurface::CreateLines(qint32 firstLine, qint16 lineCount, qint32 lineColour, qint32 lineStyle) {
  guarded(QStringLiteral("CreateLines"), kModule, [&] {
    if (firstLine < 1) throw AppError(errnum::kGeneric, QStringLiteral("Invalid procedure call or argument"));
    for (qint32 index = firstLine; index < firstLine + lineCount; ++index) {
      if (static_cast<size_t>(index) >= lines_.size()) lines_.resize(static_cast<size_t>(index) + 1);
      InnerLine& line = lines_[static_cast<size_t>(index)];
      // A line created before stops the loop with error 360. Lines created earlier in the same
      // call stay created, and the mask is not rebuilt.
      if (line.created) throw AppError(360, QStringLiteral("Object already loaded"));
      line.created = true;
      line.visible = true;
      line.colour = ColourFromBgr(lineColour);
      line.style = lineStyle;
    }
    updateMask();
    update();
  });
}

void LabelSurface::DrawLine(qint16 Index, qint32 x1, qint32 y1, qint32 x2, qint32 y2) {
  guarded(QStringLiteral("DrawLine"), kModule, [&] {
    // Only an index of a line that CreateLines made is accepted.
    if (Index < 1 || static_cast<size_t>(Index) >= lines_.size() || !lines_[static_cast<size_t>(Index)].created)
      throw AppError(errnum::kControlNotLoaded,
                     QStringLiteral("Control array element '%1' doesn't exist").arg(Index));
    lines_[static_cast<size_t>(Index)].twips = QLine(x1, y1, x2, y2);
    updateMask();
    update();
  });
}

void LabelSurface::setLinesShown(bool linesShown) {
  guarded(QStringLiteral("setLinesShown"), kModule, [&] {
    for (size_t i = 1; i < lines_.size(); ++i) {
      // Indices that were never created stay invisible.
      if (lines_[i].created) lines_[i].visible = linesShown;
    }
    updateMask();
    update();
  });
}

void LabelSurface::setBorderShown(bool showBorder) {
  guarded(QStringLiteral("setBorderShown"), kModule, [&] {
    // Only the colour is recorded here; no repaint is asked for.
    borderColour_ = showBorder ? QColor(Qt::black) : QColor(Qt::white);
  });
}

void LabelSurface::redraw() {
  guarded(QStringLiteral("redraw"), kModule, [&] {
    update();
  });
}

QImage LabelSurface::labelImage() {
  QWidget* holder = parentWidget();
  // The container is asked to repaint before its pixels are grabbed.
  if (holder) holder->update();
  // The size comes from the stored zoomed twips, so an empty label gives a null image.
  const QSize size(TwipsToPixels(zoomedWidth(), screenTwipsPerPixelX()),
                   TwipsToPixels(zoomedHeight(), screenTwipsPerPixelY()));
  if (size.width() <= 0 || size.height() <= 0) return {};
  // The border is white only while the grab is taken and is set to black afterwards, whatever it
  // was before.
  borderColour_ = Qt::white;
  // What the screen shows over the label, items included.
  const QPixmap shown = holder ? holder->grab(QRect(pos(), size)) : grab(QRect(QPoint(0, 0), size));
  borderColour_ = Qt::black;
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Source mode copies the grabbed pixels onto the white image exactly as they are.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawPixmap(0, 0, shown);
  return image;
}

void LabelSurface::copyToClipboard() {
  guarded(QStringLiteral("copyToClipboard"), kModule, [&] {
    const QImage image = labelImage();
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared first, so an empty label leaves it empty.
    clipboard->clear();
    if (!image.isNull()) clipboard->setImage(image);
  });
}

}  // namespace lorvane
