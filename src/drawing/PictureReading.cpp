#include "drawing/PictureReading.h"

#include <Magick++.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/ImageLibrary.h"
#include "platform/AppError.h"
#include "platform/AppPaths.h"
#include "platform/Twips.h"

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

}  // namespace

// Beside the classic endings, whatever the image reader reads (png, tiff,
// jpeg and the like) is taken by its extension.
bool acceptedPicturePath(const QString& path) {
  if (acceptedEndings().contains(path.right(3).toLower())) return true;
  const qsizetype dot = path.lastIndexOf('.');
  if (dot < 0 || path.indexOf('/', dot) >= 0) return false;
  static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
  return formats.contains(path.mid(dot + 1).toLower().toLatin1());
}

QImage PicturePlaceholder() {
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

LoadedPicture placeholderPicture() {
  const QImage image = PicturePlaceholder();
  return {image, QSizeF(image.width() * kTwipsPerScreenPixel, image.height() * kTwipsPerScreenPixel), true};
}

LoadedPicture readPictureFile(const QString& path) {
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

QImage pictureFor(const QString& location, std::vector<ItemNotice>& notices) {
  try {
    if (!acceptedPicturePath(location)) return PicturePlaceholder();
    const QFileInfo file(location);
    if (!file.exists() || file.isDir()) return PicturePlaceholder();
    try {
      return readPictureFile(location).image;
    } catch (const PictureRefused& refused) {
      addItemNotice(notices, {ItemNotice::Kind::RefusedPicture, location, messageFailure(refused.text)});
      return PicturePlaceholder();
    }
  } catch (...) {
    addItemNotice(notices, {ItemNotice::Kind::Failure, QString(),
                            failureFromCurrentException(QStringLiteral("PictureLocation"), kModule)});
    return QImage();
  }
}

QString TempPicturePath(int index) {
  return AppPaths::tempFolder() + QStringLiteral("/UCPicture") + QString::number(index) + QStringLiteral(".tmp");
}

void DeleteTempPictures() {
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
