/*
 * Draws a round help icon, a pale disc with a navy outline and a bold centred "?". On a press it
 * hands its stored text to one hook shared by all icons, and turns any exception from that hook
 * into an error report.
 */
#include "items/HelpIcon.h"

#include <QMouseEvent>
#include <QPainter>

#include "shell/services/ErrorReporter.h"

namespace lorvane {

HelpIcon::HelpIcon(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

std::function<void(const QString&)>& HelpIcon::showHelpHook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

void HelpIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QColor(0, 0, 128));
  p.setBrush(QColor(255, 255, 225));
  p.drawEllipse(disc);
  QFont font = p.font();
  font.setBold(true);
  // The glyph is two thirds of the icon's height, at least 6 px, so a 30 px icon gets a 20 px
  // glyph.
  font.setPixelSize(std::max(6, height() * 2 / 3));
  p.setFont(font);
  p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
}

void HelpIcon::mousePressEvent(QMouseEvent* event) {
  // The owning item has relayed the press already; the event stops here.
  event->accept();
  try {
    if (showHelpHook()) showHelpHook()(info_);
  } catch (...) {
    ReportError(QStringLiteral("UserControl_MouseDown"), QStringLiteral("UCHelp"));
  }
}

}  // namespace lorvane
