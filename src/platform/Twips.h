#pragma once

class QPaintDevice;

namespace lorvane {

// Every stored length is twips at 100 % zoom in a double.
inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerMm = 56.7;
inline constexpr double kTwipsPerScreenPixel = 15.0;  // a 96-dpi screen

// Twips per device pixel of a paint device (1440 / its dots per inch).
double TwipsPerPixelX(const QPaintDevice& device);
double TwipsPerPixelY(const QPaintDevice& device);
// The same for the primary screen, as a window on it measures it; a 96-dpi
// screen without one.
double ScreenTwipsPerPixelX();
double ScreenTwipsPerPixelY();

// Twips to whole device pixels: divide by the twips per pixel and round
// halves to even.
int TwipsToPixels(double twips, double twipsPerPixel);
int TwipsToPixelsX(double twips, const QPaintDevice& device);
int TwipsToPixelsY(double twips, const QPaintDevice& device);
// Window layouts are drawn up in twips on a 96-dpi screen: whole pixels
// there, halves to even.
int ScreenPixels(double twips);

inline double MmToTwips(double mm) { return mm * kTwipsPerMm; }
inline double InchToTwips(double in) { return in * kTwipsPerInch; }
inline double ScreenPixelsToTwips(double px) { return px * kTwipsPerScreenPixel; }

}  // namespace lorvane
