/*
 * A round "?" icon that paints a drawn picture, clips itself to a circle and holds one fixed size.
 * Pressing it raises mousePressed, then opens a modal HelpDialog showing the text given to
 * setInfo.
 */
#include "web/HelpIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegion>

#include "windowkit/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "base/MouseCodes.h"
#include "web/FormLayout.h"
#include "web/HelpDialog.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {
const char* const kModule = "HelpIcon";
constexpr int kSide = 18;  // pixels: 270 twips
}  // namespace

QPixmap HelpIcon::Picture() {
  QPixmap picture(kSide, kSide);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  // The light centre at (7, 6) sits above and left of the middle at 9, so the ball looks lit from
  // the upper left. Past radius 11, the dark colour fills the rest.
  QRadialGradient shade(QPointF(7, 6), 11);
  shade.setColorAt(0, QColor(110, 160, 230));
  shade.setColorAt(1, QColor(20, 70, 160));
  p.setPen(QColor(15, 50, 120));
  p.setBrush(shade);
  p.drawEllipse(QRectF(0.5, 0.5, kSide - 1, kSide - 1));
  QFont font("Arial");
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, "?");
  return picture;
}

HelpIcon::HelpIcon(QWidget* parent) : QWidget(parent) {
  guarded("HelpIcon", kModule, [&] {
    setFixedSize(kSide, kSide);
    // Outside the circle the icon lets clicks and the background through.
    setMask(QRegion(0, 0, kSide, kSide, QRegion::Ellipse));
    setCursor(Qt::PointingHandCursor);
  });
}

void HelpIcon::setInfo(const QString& text) {
  guarded("Info", kModule, [&] {
    info_ = text;
  });
}

void HelpIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, Picture());
}

void HelpIcon::resizeEvent(QResizeEvent* event) {
  guarded("resizeEvent", kModule, [&] {
    // Any other size is undone at once; the follow-up resize stops here because the size then
    // matches.
    if (size() != QSize(kSide, kSide)) resize(kSide, kSide);
    QWidget::resizeEvent(event);
  });
}

void HelpIcon::mousePressEvent(QMouseEvent* event) {
  guarded("mousePressEvent", kModule, [&] {
    emit mousePressed(mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()),
                   ScreenPixelsToTwips(event->position().x()), ScreenPixelsToTwips(event->position().y()));
    // The window lives on this frame, parented to the icon's top window, and runModal returns only
    // once it has closed. Each press therefore builds a fresh window with the current text.
    HelpDialog help(window());
    applyAppIcon(&help);
    help.helpTextBox->setPlainText(info_);
    runModal(help);
  });
}

}  // namespace lorvane
