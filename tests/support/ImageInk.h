#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>

namespace lorvane::test {

// The smallest rectangle holding every pixel of `image` whose colour passes
// `isInk`; empty when there is none.
template <typename IsInk>
QRect InkBoundsWhere(const QImage& image, IsInk isInk) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!isInk(image.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels that differ from `background` (alpha ignored).
inline QRect InkBounds(const QImage& image, QColor background) {
  const QRgb bg = background.rgb() | 0xFF000000u;
  return InkBoundsWhere(image, [bg](QRgb pixel) { return (pixel | 0xFF000000u) != bg; });
}

// Pixels of `colour` (alpha ignored).
inline QRect BoundsOfColour(const QImage& image, QColor colour) {
  const QRgb want = colour.rgb() | 0xFF000000u;
  return InkBoundsWhere(image, [want](QRgb pixel) { return (pixel | 0xFF000000u) == want; });
}

// Pixels darker than mid grey.
inline QRect DarkInkBounds(const QImage& image) {
  return InkBoundsWhere(image, [](QRgb pixel) { return qGray(pixel) < 128; });
}

// A white image of w x h pixels at 96 dpi (15 twips per pixel).
inline QImage WhiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

}  // namespace lorvane::test
