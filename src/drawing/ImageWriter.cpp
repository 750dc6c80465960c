#include "drawing/ImageWriter.h"

#include <Magick++.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "Version.h"
#include "drawing/ImageLibrary.h"
#include "drawing/WmfWriter.h"
#include "platform/AppError.h"
#include "base/ErrorReporter.h"  // WriteFailureText
#include "platform/SafeFiles.h"

namespace lorvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The label as opaque pixels: a transparent part shows white, as on paper.
QImage opaque(const QImage& picture) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
  QImage out(picture.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, picture);
  return out;
}

// 24-bit pixels, rows of exactly width x 3 bytes.
std::vector<unsigned char> packedRgb(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const size_t rowBytes = static_cast<size_t>(rgb.width()) * 3;
  std::vector<unsigned char> pixels(rowBytes * static_cast<size_t>(rgb.height()));
  for (int y = 0; y < rgb.height(); ++y)
    std::copy_n(rgb.constScanLine(y), rowBytes, pixels.data() + rowBytes * static_cast<size_t>(y));
  return pixels;
}

// Encodes the pixels in one of the raster formats; throws the library's
// error when it cannot.
QByteArray encodeRaster(const QImage& image, const QString& fileType, std::int32_t dpiX, std::int32_t dpiY) {
  ensureImageLibrary();
  const std::vector<unsigned char> pixels = packedRgb(image);
  Magick::Image out(static_cast<size_t>(image.width()), static_cast<size_t>(image.height()), "RGB",
                    Magick::CharPixel, pixels.data());
  out.quiet(true);
  out.type(Magick::TrueColorType);
  out.depth(8);
  if (fileType == QLatin1String("GIF")) {
    out.quantizeColors(256);
    out.quantizeDither(false);
    out.quantize();
    out.resolutionUnits(Magick::UndefinedResolution);
  } else {
    // Dots per inch; the formats that count per metre get dpi x 39.37.
    out.resolutionUnits(Magick::PixelsPerInchResolution);
    out.density(Magick::Geometry(static_cast<size_t>(std::max(dpiX, 1)), static_cast<size_t>(std::max(dpiY, 1))));
  }
  out.magick(fileType.toStdString());
  Magick::Blob blob;
  out.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.length()));
}

}  // namespace

QString linkRefusal(const QString& path) {
  return "\"" + path + "\" is a link to another file: " + kAppTitle + " does not write through links.";
}

ImageFileOutcome writeImageFileQuietly(const QImage& picture, const QString& targetPath, const QString& fileType,
                                       std::int32_t dpiX, std::int32_t dpiY) {
  ImageFileOutcome outcome;
  try {
    if (picture.isNull() || picture.width() == 0) return outcome;
    QImage pixels = opaque(picture);
    QString lastError;
    bool status = true;

    // The image appears under its name only when it is whole; a link put
    // in its place is refused, never written through.
    ReplacementFile file(targetPath);
    const bool opened = file.open();
    if (file.targetIsLink()) {
      outcome.messages << linkRefusal(targetPath);
      return outcome;
    }
    const auto full = [&file] { return file.errorCode() == ENOSPC || file.errorCode() == EDQUOT; };
    // A full disk takes every image after this one too: one message ends
    // the run, where each label would tell it again.
    const auto diskFull = [&] {
      outcome.diskFull = true;
      outcome.messages = {WriteFailureText(ENOSPC, QFileInfo(targetPath).absolutePath())};
      return outcome;
    };
    if (!opened && full()) return diskFull();
    if (!opened) {
      lastError = file.errorString();
      outcome.messages << QStringLiteral("Error: ") + lastError + kCrLf + QStringLiteral("Unable to save picture");
    }

    static const QStringList raster = {"BMP", "GIF", "PNG", "PCX", "TIFF", "TGA"};
    const bool known = fileType == QLatin1String("WMF") || raster.contains(fileType);
    if (known) {
      // Qt writes the formats it has straight into the file; the library
      // takes the others, and metafiles are our own.
      const QByteArray qtFormat = fileType.toLower().toLatin1();
      const bool byQt = fileType != QLatin1String("GIF") && fileType != QLatin1String("WMF") &&
                        QImageWriter::supportedImageFormats().contains(qtFormat);
      if (byQt) {
        // Dots per inch x 39.37 per metre.
        pixels.setDotsPerMeterX(qRound(std::max(dpiX, 1) * 39.37));
        pixels.setDotsPerMeterY(qRound(std::max(dpiY, 1) * 39.37));
        if (opened) {
          QImageWriter writer(&file.device(), qtFormat);
          errno = 0;
          status = writer.write(pixels);
          // The device says only that the write failed; the system says why.
          const int why = errno;
          if (!status && file.device().error() != QFileDevice::NoError &&
              (file.device().error() == QFileDevice::ResourceError || why == ENOSPC || why == EDQUOT))
            return diskFull();
          if (!status) lastError = writer.errorString();
        } else {
          status = false;
        }
      } else {
        QByteArray bytes;
        try {
          bytes = fileType == QLatin1String("WMF") ? bitmapMetafile(pixels, dpiX)
                                                    : encodeRaster(pixels, fileType, dpiX, dpiY);
        } catch (const Magick::Exception& e) {
          lastError = QString::fromLocal8Bit(e.what());
        } catch (const AppError& e) {
          lastError = e.description();
        }
        status = !bytes.isEmpty() && opened && file.write(bytes);
        if (!bytes.isEmpty() && opened && !status && full()) return diskFull();
        if (!bytes.isEmpty() && opened && !status) lastError = file.errorString();
      }
    }
    // A type the writer does not know leaves an empty file; an image that
    // failed leaves nothing.
    if (opened && status && !file.commit()) {
      if (full()) return diskFull();
      status = false;
      lastError = file.errorString();
    }
    if (!status) outcome.messages << QStringLiteral("Save Error: ") + lastError;
    outcome.written = true;
  } catch (...) {
    outcome.error = std::current_exception();
  }
  return outcome;
}

}  // namespace lorvane
