#pragma once

#include <QColor>
#include <QPalette>
#include <initializer_list>

class QWidget;

namespace lorvane {

// True when the desktop's colours are dark: light text on dark windows.
bool DesktopIsDark(const QPalette& palette);
bool DesktopIsDark();

// The back colour of a surface the program paints in `designed`: that colour
// on a light desktop; on a dark one the desktop's own colour for `role`, so
// the surface and the desktop's text colours go together.
QColor SurfaceColour(const QColor& designed, QPalette::ColorRole role = QPalette::Window);

// A text colour that reads on `back`: `preferred` when it stands out enough
// from it, else `preferred` taken towards black or white, whichever stands
// out more from `back`.
// Text standing out less than 4.5 times is hard to read; a greyed caption
// asks for less.
QColor ReadableText(const QColor& back, const QColor& preferred, double contrast = 4.5);

// A colour that marks a state (a chosen option) and stands out at least
// `contrast` times from every colour it lies beside: `preferred`, or it taken
// towards black or white, whichever stands out more from them.
QColor MarkColour(const QColor& preferred, std::initializer_list<QColor> beside, double contrast = 3);

// The contrast of two colours as the ratio of their relative luminances,
// from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Sets `role` of `palette` to `back` and the text role painted on it
// (WindowText on Window, Text on Base, ButtonText on Button, ToolTipText on
// ToolTipBase) to a colour that reads on it; disabled text stays dimmer.
void SetSurface(QPalette& palette, QPalette::ColorRole role, const QColor& back);

// Sets `widget`'s `role` (WindowText, Text ...) to `colour`, or to a
// variant of it that reads on the colour the text is painted on.
void SetReadableTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour,
                           double contrast = 4.5);

// Paints `widget`'s background in SurfaceColour(designed) with readable text.
void SetBackColourThemed(QWidget* widget, const QColor& designed);

}  // namespace lorvane
