#include "windowkit/ProgressMeter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"

namespace lorvane {

namespace {

constexpr double kCellWidth = 100;   // twips per character
constexpr double kCellHeight = 240;

double toPx(double twips) { return twips / kTwipsPerScreenPixel; }

// A fill picture, 465 twips high: a light edge at the top, a dark one at the
// bottom and a flat colour between, stretched to the bar.
QImage fillPicture(int widthPx, QColor light, QColor flat, QColor dark) {
  QImage image(widthPx, TwipsToPixels(465, kTwipsPerScreenPixel), QImage::Format_RGB32);
  image.fill(flat);
  for (int x = 0; x < widthPx; ++x) {
    for (int y : {0, 1}) image.setPixelColor(x, y, light);
    for (int y : {image.height() - 2, image.height() - 1}) image.setPixelColor(x, y, dark);
  }
  return image;
}

QRgb inverse(QRgb pixel) {
  std::int16_t red = 0, green = 0, blue = 0;
  // The pixel as a &H00BBGGRR colour.
  ColorToRGB(static_cast<std::int32_t>(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16)), red, green, blue);
  return qRgb(255 - red, 255 - green, 255 - blue);
}

}  // namespace

const QImage& ProgressMeter::filledPicture() {
  static const QImage image = fillPicture(TwipsToPixels(15, kTwipsPerScreenPixel), QColor(96, 140, 210),
                                          QColor(40, 88, 170), QColor(24, 56, 120));
  return image;
}

const QImage& ProgressMeter::emptyPicture() {
  static const QImage image = fillPicture(TwipsToPixels(30, kTwipsPerScreenPixel), QColor(250, 250, 250),
                                          QColor(228, 230, 234), QColor(196, 198, 204));
  return image;
}

ProgressMeter::ProgressMeter(QWidget* parent) : QWidget(parent) { setObjectName("ProgressMeter"); }

void ProgressMeter::resizeEvent(QResizeEvent*) { resetImage(); }

void ProgressMeter::resetImage() {
  guarded("resetImage", "ProgressMeter", [&] {
    meterImage_ = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    meterImage_.fill(Qt::white);
    setProgress(0);
  });
}

void ProgressMeter::setProgress(double percentDone) {
  guarded("setProgress", "ProgressMeter", [&] {
    if (meterImage_.isNull()) resetImage();
    const double percent = percentDone > 100 ? 100 : std::trunc(percentDone);
    const double width = meterImage_.width() * kTwipsPerScreenPixel;
    const double height = meterImage_.height() * kTwipsPerScreenPixel;
    double filled = width * percent / 100;
    if (filled == 0) filled = 15;  // a sliver shows the bar is there

    QPainter p(&meterImage_);
    p.drawImage(QRectF(0, 0, toPx(filled), toPx(height)), filledPicture(),
                QRectF(0, 0, toPx(15), filledPicture().height()));
    p.drawImage(QRectF(toPx(filled), 0, toPx(width - filled + 15), toPx(height)), emptyPicture());

    // Character by character, each in the inverse of the bar under the
    // middle of its cell, so it reads on the done and the open part alike.
    text_ = formatNumber(percent) + "%";
    QFont font("Arial", 10, QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    const QFontMetricsF metrics(font, &meterImage_);
    const double top = height / 2 - kCellHeight / 2;
    double left = width / 2 - kCellWidth / 2 * text_.size();
    for (const QChar ch : text_) {
      const int cx = TwipsToPixels(left + kCellWidth / 2, kTwipsPerScreenPixel);
      const int cy = TwipsToPixels(top + kCellHeight / 2, kTwipsPerScreenPixel);
      QRgb under = qRgb(255, 255, 255);
      if (meterImage_.valid(cx, cy)) under = meterImage_.pixel(cx, cy);
      p.setPen(QColor(inverse(under)));
      p.drawText(QPointF(toPx(left), toPx(top) + metrics.ascent()), QString(ch));
      left += kCellWidth;
    }
    p.end();
    update();
  });
}

void ProgressMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, meterImage_);
}

}  // namespace lorvane
