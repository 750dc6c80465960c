/*
 * Builds the white logo banner in twips: a title label, a version label, and a label that
 * stretches a small generated shade image along the bottom. resizeEvent keeps that shade as wide
 * as the banner.
 */
#include "web/LogoBanner.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "windowkit/ThemeColours.h"
#include "Version.h"
#include "base/ErrorReporter.h"
#include "web/FormLayout.h"

namespace lorvane {

// Row 0 is the fixed top colour. Rows 1 to 8 blend light into dark with t = (y - 1) / 7; row 4
// gets red 132 + (24 - 132) * 3/7 = 85.7, rounded to 86.
QImage LogoBanner::borderShade() {
  QImage shade(2, 9, QImage::Format_RGB32);
  const QColor top(82, 113, 148);
  const QColor light(132, 158, 189);  // the row under the top one
  const QColor dark(24, 52, 82);      // the bottom row
  for (int x = 0; x < 2; ++x) shade.setPixelColor(x, 0, top);
  for (int y = 1; y < 9; ++y) {
    const double t = (y - 1) / 7.0;
    const QColor c(qRound(light.red() + (dark.red() - light.red()) * t),
                   qRound(light.green() + (dark.green() - light.green()) * t),
                   qRound(light.blue() + (dark.blue() - light.blue()) * t));
    for (int x = 0; x < 2; ++x) shade.setPixelColor(x, y, c);
  }
  return shade;
}

LogoBanner::LogoBanner(QWidget* parent) : QWidget(parent) {
  guarded("LogoBanner", "LogoBanner", [&] {
    // The banner is the program's white logo strip on any desktop.
    QPalette white = this->palette();
    SetSurface(white, QPalette::Window, Qt::white);
    setPalette(white);
    // Without auto-fill, the white palette is not painted and the parent's background shows
    // through.
    setAutoFillBackground(true);
    resize(ScreenPixels(6210), ScreenPixels(1200));

    titleLabel = new QLabel(kAppTitle, this);
    titleLabel->setObjectName("titleLabel");
    SetFont(titleLabel, "Verdana", 24, true, true);
    QPalette palette = titleLabel->palette();
    palette.setColor(QPalette::WindowText, ColourFromBgr(0x00B9954F));
    titleLabel->setPalette(palette);
    titleLabel->adjustSize();
    MoveInTwips(titleLabel, 90, 0);

    versionLabel = new QLabel(kVersionMark, this);
    versionLabel->setObjectName("versionLabel");
    SetFont(versionLabel, "Arial", 12, true);
    versionLabel->adjustSize();
    MoveInTwips(versionLabel, 5460, 120);

    bottomShade = new QLabel(this);
    bottomShade->setObjectName("bottomShade");
    bottomShade->setScaledContents(true);
    bottomShade->setPixmap(QPixmap::fromImage(borderShade()));
    // 1005 + 195 = 1200, so the shade ends exactly at the banner's bottom edge.
    PlaceInTwips(bottomShade, 0, 1005, 6210, 195);
  });
}

void LogoBanner::resizeEvent(QResizeEvent*) {
  // bottomShade is still null when the constructor first resizes the banner. Only x and width
  // follow the banner; y and height stay as placed.
  if (bottomShade) bottomShade->setGeometry(0, bottomShade->y(), width(), bottomShade->height());
}

}  // namespace lorvane
