/*
 * Draws the toolbar pictures with QPainter on a 32 by 32 grid and makes the buttons that show
 * them. drawPicture paints one named picture, and drawIcon paints it four times (normal and
 * disabled, each at pixel densities 1 and 2) into one QIcon. makeToolbarButton hands that icon to
 * a ToolButton as two fixed 32 by 32 pixmaps with a caption, while makePictureButton gives it to a
 * plain QToolButton. The caption helpers read and write the caption on both kinds of button.
 */
#include "app/ToolbarButton.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include "windowkit/ToolButton.h"

namespace lorvane {

namespace {

// Colours for an enabled picture; a disabled one swaps ink and accent for greys but keeps the
// white paper.
const QColor kInk(10, 36, 106);
const QColor kPaper(255, 255, 255);
const QColor kAccent(86, 130, 196);

// A page with its top-right corner folded in, drawn with the caller's pen. The fold is 30% of the
// width: for a width of 18 the corner is cut 5.4 along the top and 5.4 down the side, and the two
// lines mark the fold's inner edges.
void drawSheet(QPainter& p, QRectF r) {
  const double fold = r.width() * 0.3;
  QPainterPath path;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// All coordinates are on the 32 by 32 grid. A name not listed here draws nothing, so its pixmap
// stays transparent.
void drawPicture(QPainter& p, const QString& name, bool disabled) {
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = disabled ? QColor(150, 150, 150) : kInk;
  const QColor accent = disabled ? QColor(190, 190, 190) : kAccent;
  p.setPen(QPen(ink, 1.6));
  p.setBrush(Qt::NoBrush);
  if (name == "new") {
    drawSheet(p, QRectF(7, 3, 18, 25));
    p.setPen(QPen(accent, 2.5));
    p.drawLine(QPointF(22, 20), QPointF(30, 20));
    p.drawLine(QPointF(26, 16), QPointF(26, 24));
  } else if (name == "open") {
    p.setBrush(accent.lighter(150));
    p.drawRect(QRectF(3, 9, 24, 18));
    p.setBrush(accent);
    QPolygonF flap({QPointF(7, 14), QPointF(30, 14), QPointF(26, 27), QPointF(3, 27)});
    p.drawPolygon(flap);
  } else if (name == "save") {
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.drawRect(QRectF(8, 18, 16, 10));
  } else if (name == "refresh") {
    p.setPen(QPen(accent, 3));
    p.drawArc(QRectF(6, 6, 20, 20), 30 * 16, 280 * 16);
    p.setBrush(accent);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({QPointF(22, 3), QPointF(29, 11), QPointF(20, 12)}));
  } else if (name == "picture" || name == "image") {
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 6, 26, 20));
    p.setBrush(accent);
    p.drawPolygon(QPolygonF({QPointF(5, 24), QPointF(13, 13), QPointF(19, 20), QPointF(22, 16), QPointF(27, 24)}));
    p.setBrush(QColor(240, 190, 60));
    p.drawEllipse(QPointF(23, 11), 2.5, 2.5);
    if (name == "image") {
      p.setBrush(accent);
      p.drawRect(QRectF(20, 20, 10, 10));
    }
  } else if (name == "text") {
    QFont f("Serif", 20, QFont::Bold);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "A");
    p.setPen(QPen(accent, 2));
    p.drawLine(QPointF(6, 29), QPointF(26, 29));
  } else if (name == "barcode") {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Even entries are bars and odd entries are gaps, and each step also adds 1 of space. From x =
    // 4 this gives six bars, the last at 30 with width 2, so it ends exactly at the grid's right
    // edge.
    const double widths[] = {2, 1, 1, 3, 1, 2, 1, 1, 3, 1, 2, 1};
    double x = 4;
    for (int i = 0; i < 12; ++i) {
      if (i % 2 == 0) p.drawRect(QRectF(x, 6, widths[i], 20));
      x += widths[i] + 1;
    }
  } else if (name == "preview" || name == "pagesetup") {
    drawSheet(p, QRectF(5, 3, 18, 25));
    if (name == "preview") {
      p.setPen(QPen(accent, 2.5));
      p.drawEllipse(QPointF(19, 18), 6, 6);
      p.drawLine(QPointF(23.5, 22.5), QPointF(29, 28));
    } else {
      p.setPen(QPen(accent, 1));
      // Page setup shows a sheet of 4 rows by 2 columns of small labels.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) p.drawRect(QRectF(8 + c * 7, 9 + r * 4.5, 5.5, 3.5));
    }
  } else if (name == "print") {
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));
  } else if (name == "close") {
    p.setPen(QPen(QColor(170, 40, 40), 3.5));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
  } else if (name == "zoomin" || name == "zoomout" || name == "actualsize") {
    p.setPen(QPen(ink, 2));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.drawLine(QPointF(20, 20), QPointF(29, 29));
    if (name == "actualsize") {
      QFont f("Sans", 7, QFont::Bold);
      p.setFont(f);
      p.drawText(QRectF(4, 4, 18, 18), Qt::AlignCenter, "1:1");
    } else {
      p.drawLine(QPointF(8, 13), QPointF(18, 13));
      if (name == "zoomin") p.drawLine(QPointF(13, 8), QPointF(13, 18));
    }
  } else if (name == "first" || name == "prev" || name == "next" || name == "last") {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // "first" and "prev" point left. "first" and "last" add a bar at the end they point to.
    const bool back = name == "first" || name == "prev";
    QPolygonF arrow = back ? QPolygonF({QPointF(22, 7), QPointF(22, 25), QPointF(10, 16)})
                           : QPolygonF({QPointF(10, 7), QPointF(10, 25), QPointF(22, 16)});
    p.drawPolygon(arrow);
    if (name == "first") p.drawRect(QRectF(6, 7, 3, 18));
    if (name == "last") p.drawRect(QRectF(23, 7, 3, 18));
  } else if (name == "custom") {
    p.setPen(ink);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, "...");
  }
}

QIcon drawIcon(const QString& name) {
  QIcon icon;
  // Drawn for ordinary and high-density screens alike.
  for (bool disabled : {false, true}) {
    for (qreal density : {1.0, 2.0}) {
      QPixmap pm(QSize(32, 32) * density);
      pm.setDevicePixelRatio(density);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      drawPicture(p, name, disabled);
      // The painter must finish before the pixmap is copied into the icon.
      p.end();
      icon.addPixmap(pm, disabled ? QIcon::Disabled : QIcon::Normal);
    }
  }
  return icon;
}

}  // namespace

// Each call draws the picture again, because nothing is cached.
QIcon toolbarIcon(const QString& name) { return drawIcon(name); }

QAbstractButton* makeToolbarButton(QWidget* parent, const QString& objectName, const QString& caption,
                                   const QIcon& icon) {
  auto* button = new ToolButton(parent);
  button->setObjectName(objectName);
  // The disabled pixmap comes from the icon's Disabled mode, which drawIcon fills with the grey
  // drawing.
  button->setIcon(icon.pixmap(QSize(32, 32)));
  button->setDisabledIcon(icon.pixmap(QSize(32, 32), QIcon::Disabled));
  button->setCaption(caption);
  return button;
}

QString toolbarCaption(const QAbstractButton* button) {
  // A ToolButton keeps its caption apart from its text. Any other button uses its text, and a null
  // button gives an empty string.
  if (const auto* hover = qobject_cast<const ToolButton*>(button)) return hover->Caption();
  return button ? button->text() : QString();
}

// A null button is ignored.
void setToolbarCaption(QAbstractButton* button, const QString& caption) {
  if (auto* hover = qobject_cast<ToolButton*>(button))
    hover->setCaption(caption);
  else if (button)
    button->setText(caption);
}

QAbstractButton* makePictureButton(QWidget* parent, const QString& objectName, const QIcon& icon,
                                   const QString& toolTip) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(icon);
  // The 32 by 32 picture is shown scaled to 20 by 20. Filling the background lets the blue-grey
  // Button colour show behind it.
  button->setIconSize(QSize(20, 20));
  button->setToolTip(toolTip);
  button->setAutoFillBackground(true);
  QPalette pal = button->palette();
  pal.setColor(QPalette::Button, QColor(196, 204, 221));
  button->setPalette(pal);
  return button;
}

}  // namespace lorvane
