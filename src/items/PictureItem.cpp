#include "items/PictureItem.h"

#include <Magick++.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSet>
#include <algorithm>

#include "items/ImageLibrary.h"
#include "items/ItemDrawing.h"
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
// Metafiles are drawn at this resolution; their natural size stays that of
// the file.
constexpr double kMetafileDpi = 384.0;
constexpr double kMetafileLongestSide = 4096.0;

enum class FileKind { Metafile, EnhancedMetafile, Other };

// What the first bytes of a picture file say it is.
FileKind kindOf(const QByteArray& data) {
  auto byte = [&](int i) { return i < data.size() ? static_cast<unsigned char>(data[i]) : 0x100; };
  if (byte(0) == 0xD7 && byte(1) == 0xCD && byte(2) == 0xC6 && byte(3) == 0x9A) return FileKind::Metafile;
  if (byte(0) == 1 && byte(1) == 0 && byte(2) == 0 && byte(3) == 0 && data.mid(40, 4) == " EMF")
    return FileKind::EnhancedMetafile;
  // A metafile without the placeable header: type 1 or 2, a 9-word header,
  // version 1.0 or 3.0.
  if ((byte(0) == 1 || byte(0) == 2) && byte(1) == 0 && byte(2) == 9 && byte(3) == 0 && byte(4) == 0 &&
      (byte(5) == 1 || byte(5) == 3))
    return FileKind::Metafile;
  return FileKind::Other;
}

QImage readMetafile(const QByteArray& data, QSizeF& naturalTwips) {
  ensureImageLibrary();
  // From memory with the format named: the path never reaches the library.
  Magick::Blob blob(data.constData(), static_cast<size_t>(data.size()));
  // The drawing's size in inches first, so that a huge one is drawn at a
  // lower resolution instead of filling the memory.
  Magick::Image header;
  header.quiet(true);
  header.density(Magick::Geometry(72, 72));
  header.magick("WMF");
  header.ping(blob);
  const double inches = std::max(header.columns(), header.rows()) / 72.0;
  double dpi = kMetafileDpi;
  if (inches > 0 && inches * dpi > kMetafileLongestSide) dpi = std::max(1.0, kMetafileLongestSide / inches);
  Magick::Image image;
  image.quiet(true);
  image.density(Magick::Geometry(static_cast<size_t>(dpi), static_cast<size_t>(dpi)));
  image.magick("WMF");
  image.read(blob);
  const int w = static_cast<int>(image.columns());
  const int h = static_cast<int>(image.rows());
  if (w <= 0 || h <= 0) throw AppError(481, QStringLiteral("Invalid picture"));
  QImage result(w, h, QImage::Format_RGBA8888);
  if (result.isNull()) throw AppError(errnum::kOutOfMemory, QStringLiteral("Out of memory"));
  for (int y = 0; y < h; ++y) {
    image.write(0, y, static_cast<size_t>(w), 1, "RGBA", Magick::CharPixel, result.scanLine(y));
  }
  naturalTwips = QSizeF(header.columns() * kTwipsPerInch / 72.0, header.rows() * kTwipsPerInch / 72.0);
  return result;
}

const QStringList& acceptedEndings() {
  static const QStringList endings = {"gif", "bmp", "jpg", "emf", "wmf", "ico", "tmp"};
  return endings;
}

// Beside the classic endings, whatever the image reader reads (png, tiff,
// jpeg and the like) is taken by its extension.
bool acceptedPicturePath(const QString& path) {
  if (acceptedEndings().contains(path.right(3).toLower())) return true;
  const qsizetype dot = path.lastIndexOf('.');
  if (dot < 0 || path.indexOf('/', dot) >= 0) return false;
  static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  return formats.contains(path.mid(dot + 1).toLower().toLatin1());
}

// Larger picture files are not read: nothing a label shows needs one, and a
// huge one would only fill the memory.
constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;

// Why a path cannot be read as a picture file; empty when it can. Only
// regular files of a sane size are read: a pipe would wait for ever, a
// device never ends.
QString refusalOf(const struct stat& st, const QString& path) {
  if (!S_ISREG(st.st_mode)) return "The picture " + path + " is not a file that can be read.";
  if (st.st_size > kMaxPictureBytes)
    return "The picture " + path + " is larger than " + QString::number(kMaxPictureBytes / (1024 * 1024)) +
           " MB and is not shown.";
  return QString();
}

// Each refused picture is told once per run, not on every rebuild of the
// label.
void tellOnce(const QString& path, const QString& text) {
  static QSet<QString> told;
  if (told.contains(path)) return;
  told.insert(path);
  showMessageBox(text, MessageButtons::OK, MessageIcon::Information);
}

struct PictureRefused {
  QString text;
};

}  // namespace

PictureItem::PictureItem(QWidget* parent) : ItemWidget(kModule, parent) {
  setMoveRelay(MoveRelay::LeftButtonOnly, true);
}

QImage PictureItem::Placeholder() {
  static const QImage placeholder = [] {
    QImage image(32, 32, QImage::Format_Indexed8);
    // 16 hues from red to violet, laid along the diagonal.
    image.setColorCount(16);
    for (int i = 0; i < 16; ++i) image.setColor(i, QColor::fromHsvF(0.78f * i / 15.0f, 1.0f, 1.0f).rgb());
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) image.setPixel(x, y, static_cast<uint>((x + y) * 16 / 63));
    }
    return image;
  }();
  return placeholder;
}

PictureItem::LoadedPicture PictureItem::placeholderPicture() {
  const QImage image = Placeholder();
  return {image, QSizeF(image.width() * kTwipsPerScreenPixel, image.height() * kTwipsPerScreenPixel), true};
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

PictureItem::LoadedPicture PictureItem::readPictureFile(const QString& path) {
  // Opened without waiting, then looked at: what is read is what was checked.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw AppError(errnum::kFileNotFound, QStringLiteral("File not found"));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    throw AppError(errnum::kFileNotFound, QStringLiteral("File not found"));
  }
  const QString refusal = refusalOf(st, path);
  if (!refusal.isEmpty()) {
    ::close(fd);
    throw PictureRefused{refusal};
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw AppError(errnum::kFileNotFound, QStringLiteral("File not found"));
  }
  const QByteArray data = file.read(kMaxPictureBytes);
  file.close();
  switch (kindOf(data)) {
    case FileKind::EnhancedMetafile:
      // No reader for this kind here: it shows as the placeholder.
      return placeholderPicture();
    case FileKind::Metafile: {
      // A placeable header that gives no units per inch has no size at all.
      if (static_cast<unsigned char>(data[0]) == 0xD7 && data.size() >= 16 && data[14] == 0 && data[15] == 0) {
        return placeholderPicture();
      }
      QSizeF natural;
      QImage image;
      try {
        image = readMetafile(data, natural);
      } catch (const Magick::Exception&) {
        throw AppError(481, QStringLiteral("Invalid picture"));
      }
      return {image, natural, false};
    }
    case FileKind::Other: break;
  }
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) throw AppError(481, QStringLiteral("Invalid picture"));
  return {image, QSizeF(image.width() * ScreenTwipsPerPixelX(), image.height() * ScreenTwipsPerPixelY()), false};
}

QImage PictureItem::pictureFor(const QString& location, std::vector<ItemNotice>& notices) {
  try {
    if (!acceptedPicturePath(location)) return Placeholder();
    const QFileInfo file(location);
    if (!file.exists() || file.isDir()) return Placeholder();
    try {
      return readPictureFile(location).image;
    } catch (const PictureRefused& refused) {
      addItemNotice(notices, {ItemNotice::Kind::RefusedPicture, location, messageFailure(refused.text)});
      return Placeholder();
    }
  } catch (...) {
    addItemNotice(notices, {ItemNotice::Kind::Failure, QString(),
                            failureFromCurrentException(QStringLiteral("PictureLocation"), kModule)});
    return QImage();
  }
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

QString PictureItem::TempPicturePath(int index) {
  return AppPaths::tempFolder() + QStringLiteral("/UCPicture") + QString::number(index) + QStringLiteral(".tmp");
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

void PictureItem::DeleteTempPictures() {
  const QString folder = AppPaths::tempFolder();
  const QFileInfo folderInfo(folder);
  if (!folderInfo.isDir() || folderInfo.isSymLink()) return;
  static const QRegularExpression written(QStringLiteral(R"(^UCPicture\d+\.tmp$)"));
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink() || !entry.isFile()) continue;
    if (!written.match(entry.fileName()).hasMatch()) continue;
    QFile::remove(entry.filePath());
  }
}

}  // namespace lorvane
