#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>

namespace lorvane::test {

// The smallest rectangle holding every pixel of `image` that differs from
// `background`; empty when there is none.
inline QRect InkBounds(const QImage& image, QColor background) {
  const QRgb bg = background.rgb() | 0xFF000000u;
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) | 0xFF000000u) == bg) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The smallest rectangle holding every pixel of `image` darker than mid grey;
// empty when there is none.
inline QRect DarkInkBounds(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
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
