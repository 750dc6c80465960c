/*
 * Builds, in memory, a placeable Windows metafile that carries one 24-bit device-independent
 * bitmap. The bitmap is serialised first. The records then set the window origin and extent to the
 * image's pixel size, run one StretchDIB that copies the bitmap, and end the file. Finally, the
 * placeable header with its checksum and the standard metafile header are put in front, sized from
 * the records. LittleEndian is a small appender that writes 16- and 32-bit values low byte first.
 */
#include "drawing/WmfWriter.h"

#include <QtEndian>

#include "platform/AppError.h"

namespace lorvane {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint16 kSetWindowOrg = 0x020B;
constexpr quint16 kSetWindowExt = 0x020C;
constexpr quint16 kStretchDib = 0x0F43;
constexpr quint32 kSrcCopy = 0x00CC0020;
// The metafile's coordinates and extents are signed 16-bit, so no side may exceed this.
constexpr int kMaxCoordinate = 32767;

class LittleEndian {
 public:
  // Values wider than 16 bits keep only their low 16 bits.
  void u16(quint32 v) {
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(v), b);
    out.append(b, 2);
  }
  // Negative values are written as their 16-bit two's complement.
  void i16(int v) { u16(static_cast<quint16>(static_cast<qint16>(v))); }
  void u32(quint32 v) {
    char b[4];
    qToLittleEndian<quint32>(v, b);
    out.append(b, 4);
  }
  QByteArray out;
};

}  // namespace

QByteArray bitmapMetafile(const QImage& image, int dpi) {
  if (image.isNull()) throw AppError(errnum::kGeneric, QStringLiteral("There is no picture to write"));
  const int w = image.width();
  const int h = image.height();
  if (w > kMaxCoordinate || h > kMaxCoordinate)
    throw AppError(errnum::kGeneric, QStringLiteral("The picture is too large for a metafile"));
  // The dpi goes into a 16-bit header field, so anything outside 1..65535 falls back to 96.
  if (dpi <= 0 || dpi > 0xFFFF) dpi = 96;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

  // The device-independent bitmap: 24 bits, rows bottom-up, each padded to
  // four bytes, in blue-green-red order.
  const int rowBytes = (w * 3 + 3) & ~3;
  LittleEndian dib;
  dib.out.reserve(40 + static_cast<qsizetype>(rowBytes) * h);
  dib.u32(40);
  dib.u32(static_cast<quint32>(w));
  dib.u32(static_cast<quint32>(h));
  dib.u16(1);   // planes
  dib.u16(24);  // bits per pixel
  dib.u32(0);   // no compression
  dib.u32(static_cast<quint32>(rowBytes * h));
  // Inches to metres: 96 dpi gives 3779 pixels per metre, written for both axes.
  const quint32 pixelsPerMetre = static_cast<quint32>(dpi * 39.37);
  dib.u32(pixelsPerMetre);
  dib.u32(pixelsPerMetre);
  dib.u32(0);
  dib.u32(0);
  QByteArray row(rowBytes, '\0');
  // Bottom-up rows with red and blue swapped, as the bitmap format stores them; the padding bytes
  // stay zero.
  for (int y = h - 1; y >= 0; --y) {
    const uchar* src = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      row[x * 3] = static_cast<char>(src[x * 3 + 2]);
      row[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
      row[x * 3 + 2] = static_cast<char>(src[x * 3]);
    }
    dib.out.append(row);
  }

  // Records, sizes in 16-bit words.
  LittleEndian records;
  records.u32(5);
  records.u16(kSetWindowOrg);
  records.i16(0);
  records.i16(0);
  records.u32(5);
  records.u16(kSetWindowExt);
  records.i16(h);
  records.i16(w);
  // The record's size in 16-bit words: 6 bytes of size and function, 4 of raster operation, 2 of
  // colour usage and 8 coordinates of 2 bytes, plus the bitmap. The bitmap is 40 bytes plus whole
  // 4-byte rows, so the total is always even.
  const quint32 stretchWords = static_cast<quint32>((6 + 4 + 2 + 8 * 2 + dib.out.size()) / 2);
  records.u32(stretchWords);
  records.u16(kStretchDib);
  records.u32(kSrcCopy);
  records.u16(0);  // colours are RGB values
  records.i16(h);  // source height, width, y, x
  records.i16(w);
  records.i16(0);
  records.i16(0);
  records.i16(h);  // destination height, width, y, x
  records.i16(w);
  records.i16(0);
  records.i16(0);
  records.out.append(dib.out);
  // The end record is 3 words: its size and a zero function.
  records.u32(3);  // end of file
  records.u16(0);

  LittleEndian file;
  // Placeable header: bounds in metafile units, `dpi` units to the inch.
  file.u32(kPlaceableKey);
  file.u16(0);
  file.i16(0);
  file.i16(0);
  file.i16(w);
  file.i16(h);
  file.u16(static_cast<quint32>(dpi));
  file.u32(0);
  quint16 checksum = 0;
  // The checksum is the XOR of the ten 16-bit words written so far, the whole placeable header
  // before the checksum itself.
  for (int i = 0; i < 10; ++i)
    checksum ^= qFromLittleEndian<quint16>(file.out.constData() + i * 2);
  file.u16(checksum);
  // Metafile header.
  const quint32 headerWords = 9;
  file.u16(1);  // in memory
  file.u16(headerWords);
  file.u16(0x0300);
  file.u32(headerWords + static_cast<quint32>(records.out.size() / 2));
  file.u16(0);  // no objects
  file.u32(stretchWords);
  file.u16(0);
  file.out.append(records.out);
  return file.out;
}

}  // namespace lorvane
