/*
 * Builds a logo banner with title and version labels, a stretched shade label along the bottom and
 * its own copy of the shade image. With no resize handling, each part stays where the constructor
 * puts it.
 */
#include "web/UCLogo.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "Version.h"
#include "base/ErrorReporter.h"
#include "web/FormLayout.h"

namespace lorvane {

// Row 8 has t = 1, so it is exactly the dark colour (24, 52, 82).
QImage UCLogo::BorderShade() {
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

UCLogo::UCLogo(QWidget* parent) : QWidget(parent) {
  try {
    SetBackColour(this, Qt::white);
    resize(ScreenPixels(6210), ScreenPixels(1200));

    lblCaption1 = new QLabel(kAppTitle, this);
    lblCaption1->setObjectName("lblCaption1");
    SetFont(lblCaption1, "Verdana", 24, true, true);
    QPalette palette = lblCaption1->palette();
    palette.setColor(QPalette::WindowText, ColourFromBgr(0x00B9954F));
    lblCaption1->setPalette(palette);
    lblCaption1->adjustSize();
    MoveInTwips(lblCaption1, 90, 0);

    lblProductVersion = new QLabel(kVersionMark, this);
    lblProductVersion->setObjectName("lblProductVersion");
    SetFont(lblProductVersion, "Arial", 12, true);
    lblProductVersion->adjustSize();
    MoveInTwips(lblProductVersion, 5460, 120);

    imgBorderBottom = new QLabel(this);
    imgBorderBottom->setObjectName("imgBorderBottom");
    imgBorderBottom->setScaledContents(true);
    imgBorderBottom->setPixmap(QPixmap::fromImage(BorderShade()));
    // Spans -270 to -270 + 6525 = 6255 across and 1005 to 1215 down, past the 6210 x 1200 banner
    // on three sides; the banner clips what overhangs.
    PlaceInTwips(imgBorderBottom, -270, 1005, 6525, 210);
  } catch (...) {
    // Any step after the one that threw is skipped, so the labels it would have made stay null.
    ReportError("UserControl_Initialize", "UCLogo");
  }
}

}  // namespace lorvane
