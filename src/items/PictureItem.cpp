#include "items/PictureItem.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <cerrno>

#include <QSet>
#include <algorithm>

#include "drawing/ItemDrawing.h"
#include "drawing/PictureReading.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Colours.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/SafeFiles.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("PictureItem");

// Each refused picture is told once per run, not on every rebuild of the
// label.
void tellOnce(const QString& path, const QString& text) {
  static QSet<QString> told;
  if (told.contains(path)) return;
  told.insert(path);
  showMessageBox(text, MessageButtons::OK, MessageIcon::Information);
}

}  // namespace

PictureItem::PictureItem(QWidget* parent) : ItemWidget(kModule, parent) {
  setMoveRelay(MoveRelay::LeftButtonOnly, true);
}

void PictureItem::usePlaceholder() {
  const LoadedPicture loaded = placeholderPicture();
  picture_ = loaded.image;
  natural_ = loaded.natural;
  placeholder_ = true;
}

void PictureItem::loadFile(const QString& path) {
  const LoadedPicture loaded = readPictureFile(path);
  picture_ = loaded.image;
  natural_ = loaded.natural;
  placeholder_ = loaded.placeholder;
}

void PictureItem::tellRefusedPicture(const QString& path, const QString& text) { tellOnce(path, text); }

void PictureItem::setPictureLocation(const QString& Value) {
  guarded(QStringLiteral("PictureLocation"), kModule, [&] {
    redrawFailed_ = false;
    values_.location = Value;
    if (!acceptedPicturePath(Value)) {
      usePlaceholder();
    } else {
      // A folder, passed while a path is typed (such as "/tmp"), shows the
      // placeholder like a missing file; anything else that is not a regular
      // picture file is refused by the loader with one message.
      const QFileInfo file(Value);
      if (file.exists() && !file.isDir()) {
        try {
          loadFile(Value);
        } catch (const PictureRefused& refused) {
          usePlaceholder();
          tellOnce(Value, refused.text);
        }
      } else {
        usePlaceholder();
      }
      redrawSurface();
    }
    if (!redrawFailed_) redrawSurface();
  });
}

void PictureItem::resizeSurface() {
  // At the screen's own pixel density, so a detailed picture stays sharp on
  // a high-density screen; drawing on it still counts in widget pixels.
  const qreal density = devicePixelRatioF();
  const QSize size = (QSizeF(geometry().size()) * density).toSize();
  if (surface_.size() == size && surface_.devicePixelRatio() == density) return;
  // The surface keeps what was drawn on it, as far as it still reaches.
  QImage grown;
  if (!size.isEmpty()) {
    grown = QImage(size, QImage::Format_RGB32);
    if (grown.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
    grown.setDevicePixelRatio(density);
    grown.fill(Qt::white);
    if (!surface_.isNull()) {
      QPainter painter(&grown);
      painter.drawImage(0, 0, surface_);
    }
  }
  surface_ = grown;
}

void PictureItem::drawStretched(const QRectF& twips) {
  resizeSurface();
  if (surface_.isNull() || picture_.isNull()) return;
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  const int left = TwipsToPixels(twips.left(), tx), top = TwipsToPixels(twips.top(), ty);
  const int w = TwipsToPixels(twips.width(), tx), h = TwipsToPixels(twips.height(), ty);
  if (w <= 0 || h <= 0) return;
  QPainter painter(&surface_);
  DrawPictureItem(painter, picture_, QRectF(left, top, w, h));
}

void PictureItem::redrawSurface() {
  try {
    if (picture_.isNull()) return;
    if (!(storedWidth_ > 0) || !(storedHeight_ > 0)) return;
    const double z = zoom();
    double w = windowRect().width() - 30 * z;
    if (!(w > 30)) w = 30;
    double h = windowRect().height() - 30 * z;
    if (!(h > 30)) h = 30;
    drawStretched(QRectF(15 * z, 15 * z, w, h));
    borderWidth_ = static_cast<int>(RoundHalfEven(z * 1.4));
    borderRect_ = QRect(0, 0, TwipsToPixels(storedWidth_ - z, screenTwipsPerPixelX()),
                        TwipsToPixels(storedHeight_ - z, screenTwipsPerPixelY()));
    update();
  } catch (...) {
    redrawFailed_ = true;
    ReportError(QStringLiteral("resizeWindow"), kModule);
  }
}

void PictureItem::windowResized() {
  try {
    resizeSurface();
  } catch (...) {
    redrawFailed_ = true;
    ReportError(QStringLiteral("resizeWindow"), kModule);
    return;
  }
  redrawSurface();
}

void PictureItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!surface_.isNull()) painter.drawImage(0, 0, surface_);
  if (borderVisible_ && borderRect_.width() > 0 && borderRect_.height() > 0) {
    QPen pen(ColourFromBgr(0x00C0C0C0));
    const int w = std::max(borderWidth_, 1);
    pen.setWidth(w);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The line lies inside the frame.
    const double half = w / 2.0;
    painter.drawRect(QRectF(borderRect_).adjusted(half, half, -half, -half));
  }
}

void PictureItem::moveAndResize(double newLeft, double newTop, double newWidth, double newHeight) {
  guarded(QStringLiteral("moveAndResize"), kModule, [&] {
    newLeft = NearestValidLength(newLeft, false);
    newTop = NearestValidLength(newTop, false);
    newWidth = NearestValidLength(newWidth, true);
    newHeight = NearestValidLength(newHeight, true);
    storeRect(newLeft, newTop, newWidth, newHeight);
    drawStretched(QRectF(15, 15, newWidth - 30, newHeight - 30));
    applyWindowRect(QRectF(newLeft, newTop, newWidth, newHeight));
  });
}

void PictureItem::resetSize() {
  guarded(QStringLiteral("resetSize"), kModule, [&] {
    setRealWidth(natural_.width() + 30);
    setRealHeight(natural_.height() + 30);
  });
}

bool PictureItem::paintOnto(QPainter& destination, qint32 X, qint32 Y, qint32 leftPrinterMargin,
                                qint32 topPrinterMargin) {
  return guarded(QStringLiteral("paintOnto"), kModule, false, [&] {
    const QPaintDevice* device = destination.device();
    if (!device) throw AppError(errnum::kGeneric, QStringLiteral("Invalid procedure call or argument"));
    const double tx = TwipsPerPixelX(*device);
    const double ty = TwipsPerPixelY(*device);
    const int x = TwipsToPixels(X, tx), y = TwipsToPixels(Y, ty);
    const int marginX = TwipsToPixels(leftPrinterMargin, tx), marginY = TwipsToPixels(topPrinterMargin, ty);
    const double w = (storedWidth_ - 30) / tx;
    const double h = (storedHeight_ - 30) / ty;
    if (picture_.isNull()) return true;
    // An item narrower than its inset has nothing to show.
    DrawPictureItem(destination, picture_, QRectF(x - marginX, y - marginY, w, h));
    return true;
  });
}

QImage PictureItem::savedPicture() const {
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  const int w = TwipsToPixels(storedWidth_ - 30, tx);
  const int h = TwipsToPixels(storedHeight_ - 30, ty);
  if (w <= 0 || h <= 0) return {};
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
  image.setDotsPerMeterX(qRound(kTwipsPerInch / tx / 0.0254));
  image.setDotsPerMeterY(qRound(kTwipsPerInch / ty / 0.0254));
  image.fill(Qt::white);
  if (!picture_.isNull()) {
    QPainter painter(&image);
    DrawPictureItem(painter, picture_, QRectF(0, 0, w, h));
  }
  return image;
}

void PictureItem::copyToClipboard() {
  guarded(QStringLiteral("copyToClipboard"), kModule, [&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QImage image = savedPicture();
    if (!image.isNull()) clipboard->setImage(image);
    setPictureLocation(values_.location);
  });
}

void PictureItem::setBorderShown(bool showBorder) {
  guarded(QStringLiteral("setBorderShown"), kModule, [&] {
    borderVisible_ = showBorder;
    update();
  });
}

void PictureItem::copyInto(PictureItem& other) {
  guarded(QStringLiteral("copyInto"), kModule, [&] {
    other.setPictureLocation(values_.location);
    copyGeometryInto(other);
    other.show();
  });
}

void PictureItem::SaveTempPicture() {
  guarded(QStringLiteral("SaveTempPicture"), kModule, [&] {
    if (arrayIndex() < 0) throw AppError(343, QStringLiteral("Object not an array"));
    const QString folder = AppPaths::tempFolder();
    // A folder of that name that is a link is replaced by a folder of our
    // own: the copies are never written into what it points at.
    if (QFileInfo(folder).isSymLink()) QFile::remove(folder);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
      throw AppError(errnum::kPathNotFound, QStringLiteral("Path not found"));
    const QImage image = savedPicture();
    if (image.isNull()) throw AppError(errnum::kGeneric, QStringLiteral("Invalid procedure call or argument"));
    const QString path = TempPicturePath(arrayIndex());
    // A link of that name is replaced, never written through.
    if (QFileInfo(path).isSymLink()) QFile::remove(path);
    QByteArray bytes;
    QBuffer encoded(&bytes);
    encoded.open(QIODevice::WriteOnly);
    if (!image.save(&encoded, "BMP")) throw AppError(errnum::kGeneric, QStringLiteral("Invalid procedure call or argument"));
    // The copy appears whole or not at all.
    ReplacementFile file(path);
    if (file.open() && file.write(bytes) && file.commit()) return;
    // An older copy would show another picture: the preview shows the
    // placeholder in its place.
    QFile::remove(path);
    // The copy is only a convenience of the preview: a full disk is told by
    // the import or the edit that met it, not once more for each picture.
    if (file.errorCode() == ENOSPC || file.errorCode() == EDQUOT) {
      qCWarning(logOutput).noquote() << "no copy of the picture for the preview:" << path << file.errorString();
      return;
    }
    throw AppError(75, QStringLiteral("Path/File access error"));
  });
}

}  // namespace lorvane
