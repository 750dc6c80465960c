/*
 * Converts twips to device pixels from a paint device's logical dpi or from the primary screen's,
 * taking 15 twips per pixel (a 96-dpi screen) whenever the dpi is zero or unknown; every pixel
 * conversion ends in TwipsToPixels.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include "platform/Numbers.h"

namespace lorvane {

double TwipsPerPixelX(const QPaintDevice& device) {
  const int dpi = device.logicalDpiX();
  return dpi > 0 ? kTwipsPerInch / dpi : kTwipsPerScreenPixel;
}

double TwipsPerPixelY(const QPaintDevice& device) {
  const int dpi = device.logicalDpiY();
  return dpi > 0 ? kTwipsPerInch / dpi : kTwipsPerScreenPixel;
}

namespace {

double screenTwipsPerPixel(bool horizontal) {
  // The cast fails when there is no GUI application, and then no screen is asked for.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen) return kTwipsPerScreenPixel;
  // The screen's dpi may be fractional and is rounded first: 144.0 gives 10 twips per pixel.
  const int dpi = qRound(horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
  return dpi > 0 ? kTwipsPerInch / dpi : kTwipsPerScreenPixel;
}

}  // namespace

double ScreenTwipsPerPixelX() { return screenTwipsPerPixel(true); }
double ScreenTwipsPerPixelY() { return screenTwipsPerPixel(false); }

int TwipsToPixels(double twips, double twipsPerPixel) {
  // A rate of zero or less would divide to infinity. At 15 twips per pixel, 22.5 twips is 1.5 and
  // gives 2 pixels, while 37.5 twips is 2.5 and also gives 2.
  if (twipsPerPixel <= 0) twipsPerPixel = kTwipsPerScreenPixel;
  return static_cast<int>(RoundHalfEven(twips / twipsPerPixel));
}

int ScreenPixels(double twips) { return TwipsToPixels(twips, kTwipsPerScreenPixel); }

int TwipsToPixelsX(double twips, const QPaintDevice& device) { return TwipsToPixels(twips, TwipsPerPixelX(device)); }
int TwipsToPixelsY(double twips, const QPaintDevice& device) { return TwipsToPixels(twips, TwipsPerPixelY(device)); }

}  // namespace lorvane
