/*
 * Measures colour contrast with the WCAG relative luminance and uses it to choose colours that
 * read. A preferred colour is kept when it stands out enough; otherwise it is blended step by step
 * towards black or white. The palette helpers write a back colour together with the text role
 * painted on it, and on a dark desktop the desktop's own surface colour replaces the designed one.
 */
#include "windowkit/ThemeColours.h"

#include <QGuiApplication>
#include <QWidget>
#include <cmath>

namespace lorvane {

namespace {

double channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
  const QColor rgb = c.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QPalette::ColorRole textRoleOn(QPalette::ColorRole role) {
  switch (role) {
    case QPalette::Base:
    case QPalette::AlternateBase: return QPalette::Text;
    case QPalette::Button: return QPalette::ButtonText;
    case QPalette::ToolTipBase: return QPalette::ToolTipText;
    case QPalette::Highlight: return QPalette::HighlightedText;
    default: return QPalette::WindowText;
  }
}

// share is a's weight, so mixed(black, white, 0.25) gives (0.75, 0.75, 0.75); alpha always comes
// out opaque.
QColor mixed(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * share + b.redF() * (1 - share)),
                          static_cast<float>(a.greenF() * share + b.greenF() * (1 - share)),
                          static_cast<float>(a.blueF() * share + b.blueF() * (1 - share)));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The 0.05 keeps the ratio finite for black: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool DesktopIsDark(const QPalette& palette) {
  return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

bool DesktopIsDark() { return DesktopIsDark(QGuiApplication::palette()); }

QColor SurfaceColour(const QColor& designed, QPalette::ColorRole role) {
  return DesktopIsDark() ? QGuiApplication::palette().color(role) : designed;
}

QColor ReadableText(const QColor& back, const QColor& preferred, double contrast) {
  if (ContrastRatio(back, preferred) >= contrast) return preferred;
  // Lighter or darker in its own hue (a red warning stays red), as far as
  // black or white if need be.
  const QColor black(Qt::black), white(Qt::white);
  // On a tie, black is chosen.
  const QColor target = ContrastRatio(back, black) >= ContrastRatio(back, white) ? black : white;
  // Step 1 is 10% target and 90% preferred, and step 10 is the target itself, so the last return
  // is reached only when even black or white falls short.
  for (int step = 1; step <= 10; ++step) {
    const QColor c = mixed(target, preferred, step / 10.0);
    if (ContrastRatio(back, c) >= contrast) return c;
  }
  return target;
}

QColor MarkColour(const QColor& preferred, std::initializer_list<QColor> beside, double contrast) {
  const auto standsOut = [&](const QColor& c) {
    double least = 21;
    // With nothing beside it, least stays 21, so preferred is returned for any asked contrast up
    // to 21.
    for (const QColor& b : beside) least = std::min(least, ContrastRatio(c, b));
    return least;
  };
  if (standsOut(preferred) >= contrast) return preferred;
  const QColor black(Qt::black), white(Qt::white);
  const QColor target = standsOut(black) >= standsOut(white) ? black : white;
  for (int step = 1; step <= 20; ++step) {
    const QColor c = mixed(target, preferred, step / 20.0);
    if (standsOut(c) >= contrast) return c;
  }
  return target;
}

void SetSurface(QPalette& palette, QPalette::ColorRole role, const QColor& back) {
  const QPalette::ColorRole textRole = textRoleOn(role);
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, role, back);
    // Active comes first, so the later groups read the already adjusted Active text. That text
    // reads on back and comes back unchanged, before Disabled dims it to 55% text and 45% back.
    const QColor text = ReadableText(back, palette.color(QPalette::Active, textRole));
    palette.setColor(group, textRole, group == QPalette::Disabled ? mixed(text, back, 0.55) : text);
  }
  // Only Base and AlternateBase map to Text, and setColor without a group sets the placeholder in
  // every group.
  if (textRole == QPalette::Text) palette.setColor(QPalette::PlaceholderText, mixed(palette.color(QPalette::Text), back, 0.55));
}

void SetReadableTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour, double contrast) {
  QPalette palette = widget->palette();
  const QPalette::ColorRole backRole = role == QPalette::Text         ? QPalette::Base
                                       : role == QPalette::ButtonText ? QPalette::Button
                                                                      : QPalette::Window;
  // No group is given, so the text changes in every group, disabled included.
  palette.setColor(role, ReadableText(palette.color(backRole), colour, contrast));
  widget->setPalette(palette);
}

void SetBackColourThemed(QWidget* widget, const QColor& designed) {
  QPalette palette = widget->palette();
  SetSurface(palette, QPalette::Window, SurfaceColour(designed, QPalette::Window));
  widget->setPalette(palette);
  // Without auto fill, the Window colour set above is not painted behind the widget.
  widget->setAutoFillBackground(true);
}

}  // namespace lorvane
