#include "windowkit/ToolButton.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "base/MouseCodes.h"
#include "windowkit/ThemeColours.h"

namespace lorvane {

namespace {

const char* const kModule = "ToolButton";

// &H00BBGGRR colours, as the gradient splits them with ColorToRGB.
constexpr std::int32_t kGradientTop = 0x00E4D5CC;     // RGB(204, 213, 228)
constexpr std::int32_t kGradientBottom = 0x00DBC9C2;  // RGB(194, 201, 219), 230 twips above the bottom
const QColor kBand(169, 180, 200);
const QColor kFrameBorder(10, 36, 106);
const QColor kHoverFill(182, 189, 210);
const QColor kPressedFill(133, 146, 181);
const QColor kCaptionCopy(204, 213, 228);

constexpr double kBandHeight = 230;  // twips
constexpr double kTwips = kTwipsPerScreenPixel;

QFont captionFont() {
  QFont font("Small Fonts");
  font.setPointSizeF(6.75);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

float twipsOf(double pixels) { return static_cast<float>(pixels * kTwips); }

QRectF pixelsOf(const QRectF& twips) {
  return QRectF(twips.x() / kTwips, twips.y() / kTwips, twips.width() / kTwips, twips.height() / kTwips);
}

}  // namespace

ToolButton::ToolButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName("ToolButton");
  // Tab reaches it and Space presses it; a click leaves the focus where it is.
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hoverTimer_ = new QTimer(this);
  hoverTimer_->setInterval(1);
  connect(hoverTimer_, &QTimer::timeout, this, [this] { watchCursor(); });
  hoverTimer_->start();
  restoreCaptionColour();
  layoutContents();
}

QSize ToolButton::sizeHint() const {
  return QSize(TwipsToPixels(1155, kTwips), TwipsToPixels(885, kTwips));
}

// ---- properties ------------------------------------------------------------

void ToolButton::setCaption(const QString& newCaption) {
  guarded("Caption", kModule, [&] {
    caption_ = newCaption;
    setAccessibleName(newCaption);
    emit propertyChanged("Caption");
    layoutContents();
  });
}

void ToolButton::setIcon(const QPixmap& newPicture) {
  guarded("Icon", kModule, [&] {
    icon_ = newPicture;
    emit propertyChanged("Icon");
    layoutContents();
  });
}

void ToolButton::setDisabledIcon(const QPixmap& newPicture) {
  guarded("disabledIcon", kModule, [&] {
    disabledIcon_ = newPicture;
    emit propertyChanged("DisabledIcon");
    update();
  });
}

void ToolButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() != QEvent::EnabledChange || readingProperties_) return;
  guarded("Enabled", kModule, [&] {
    if (isEnabled()) {
      // The look only; background and frame stay as they are.
      restoreCaptionColour();
      // The watch rested while the button was disabled; let it look again.
      if (!hoverTimer_->isActive()) hoverTimer_->start();
    } else {
      drawNormal();
      greyCaption();
    }
    emit propertyChanged("Enabled");
  });
}

void ToolButton::applySavedProperties(const QVariantMap& bag) {
  guarded("applySavedProperties", kModule, [&] {
    // The flag only: the look is what it was.
    readingProperties_ = true;
    setEnabled(bag.value("Enabled", true).toBool());
    readingProperties_ = false;
    caption_ = bag.value("Caption", QStringLiteral("Label")).toString();
    setAccessibleName(caption_);
    icon_ = bag.value("Icon").value<QPixmap>();
    disabledIcon_ = bag.value("DisabledIcon").value<QPixmap>();
    layoutContents();
  });
}

QVariantMap ToolButton::savedProperties() const {
  QVariantMap bag;
  guarded("savedProperties", kModule, [&] {
    if (!isEnabled()) bag.insert("Enabled", false);
    if (caption_ != QLatin1String("Label")) bag.insert("Caption", caption_);
    if (!icon_.isNull()) bag.insert("Icon", icon_);
    if (!disabledIcon_.isNull()) bag.insert("DisabledIcon", disabledIcon_);
  });
  return bag;
}

// ---- mouse -------------------------------------------------------------------
// Qt sends no mouse events to a disabled button, so none of these runs then.

void ToolButton::mouseMoveEvent(QMouseEvent* event) {
  if (!hoverTimer_->isActive()) hoverTimer_->start();
  emit mouseMoved(mouseButtonCode(event->buttons()), mouseShiftCode(event->modifiers()), twipsOf(event->position().x()),
                 twipsOf(event->position().y()));
}

void ToolButton::mousePressEvent(QMouseEvent* event) {
  afterDoubleClick_ = false;
  pressButton(mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()), twipsOf(event->position().x()),
                        twipsOf(event->position().y()));
}

void ToolButton::mouseDoubleClickEvent(QMouseEvent*) {
  // The second press of a double click: a plain left press at the origin.
  afterDoubleClick_ = true;
  guarded("mouseDoubleClickEvent", kModule, [&] { pressButton(1, 0, 0, 0); });
}

void ToolButton::pressButton(int button, int shift, float x, float y) {
  guarded("pressButton", kModule, [&] {
    state_ = Pressed;
    drawPressed();
    emit mousePressed(button, shift, x, y);
  });
}

void ToolButton::mouseReleaseEvent(QMouseEvent* event) {
  guarded("mouseReleaseEvent", kModule, [&] {
    state_ = Hover;
    drawHover();
    emit mouseReleased(mouseButtonCode(event->button()), mouseShiftCode(event->modifiers()), twipsOf(event->position().x()),
                 twipsOf(event->position().y()));
  });
  // One click per double click: the release after it clicks nothing.
  const bool click = event->button() == Qt::LeftButton && !afterDoubleClick_ && rect().contains(event->position().toPoint());
  afterDoubleClick_ = false;
  if (!click) return;
  guarded("click", kModule, [&] {
    emit Click();
    emit clicked(false);
  });
}

// ---- keys --------------------------------------------------------------------

void ToolButton::keyReleaseEvent(QKeyEvent* event) {
  // Space clicks it as the mouse does: its owner hears Click as well.
  const bool click = !event->isAutoRepeat() && event->key() == Qt::Key_Space && isDown();
  QAbstractButton::keyReleaseEvent(event);
  if (click) guarded("click", kModule, [&] { emit Click(); });
}

void ToolButton::focusInEvent(QFocusEvent* event) {
  QAbstractButton::focusInEvent(event);
  update();
}

void ToolButton::focusOutEvent(QFocusEvent* event) {
  QAbstractButton::focusOutEvent(event);
  update();
}

// ---- cursor watch ----------------------------------------------------------

void ToolButton::watchCursor() {
  guarded("watchCursor", kModule, [&] {
    if (!isEnabled()) {
      // Nothing to watch until the button is enabled again.
      hoverTimer_->stop();
      return;
    }
    const QPoint at = mapFromGlobal(QCursor::pos());
    // Both far edges count as inside.
    const bool inside = at.x() >= 0 && at.x() <= width() && at.y() >= 0 && at.y() <= height();
    if (!inside) {
      cursorLeft();
    } else if (state_ == Normal) {
      drawHover();
      state_ = Hover;
    }
  });
}

void ToolButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  // Where the cursor position is known only over our own windows, the watch
  // could miss a cursor that left the window over the button's edge.
  if (isEnabled() && hoverTimer_->isActive()) guarded("watchCursor", kModule, [&] { cursorLeft(); });
}

void ToolButton::cursorLeft() {
  drawNormal();
  hoverTimer_->stop();
  state_ = Normal;
}

// ---- drawing ---------------------------------------------------------------

void ToolButton::resizeEvent(QResizeEvent*) {
  guarded("resizeEvent", kModule, [&] {
    drawNormal();
    // Placed again too: a button sized after its caption was set keeps the
    // caption and picture centred.
    layoutContents();
  });
}

void ToolButton::drawNormal() {
  guarded("drawNormal", kModule, [&] {
    drawBackground();
    removeBorder();
    repaint();
  });
}

void ToolButton::drawHover() {
  guarded("drawHover", kModule, [&] { drawBorder(kHoverFill); });
}

void ToolButton::drawPressed() {
  guarded("drawPressed", kModule, [&] { drawBorder(kPressedFill); });
}

void ToolButton::drawBackground() {
  guarded("drawBackground", kModule, [&] {
    background_ = QImage(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    background_.fill(kBand);
    const double w = width() * kTwips;
    const double h = height() * kTwips;
    std::int16_t topRed = 0, topGreen = 0, topBlue = 0, lowRed = 0, lowGreen = 0, lowBlue = 0;
    ColorToRGB(kGradientTop, topRed, topGreen, topBlue);
    ColorToRGB(kGradientBottom, lowRed, lowGreen, lowBlue);
    const double g = h - kBandHeight;
    const double stepRed = (lowRed - topRed) / g;
    const double stepGreen = (lowGreen - topGreen) / g;
    const double stepBlue = (lowBlue - topBlue) / g;

    // One line per twip, each in whole device pixels; the last line drawn
    // into a pixel row gives that row its colour.
    QPainter p(&background_);
    const auto line = [&](double y, const QColor& colour) {
      p.fillRect(QRectF(0, TwipsToPixels(y, kTwips), w / kTwips, 1), colour);
    };
    double red = topRed, green = topGreen, blue = topBlue;
    const double gradientEnd = RoundHalfEven(g);
    for (double y = 0; y <= gradientEnd; y += 1) {
      line(y, QColor(static_cast<int>(RoundHalfEven(red)), static_cast<int>(RoundHalfEven(green)),
                     static_cast<int>(RoundHalfEven(blue))));
      red += stepRed;
      green += stepGreen;
      blue += stepBlue;
    }
    for (double y = gradientEnd; y <= RoundHalfEven(h); y += 1) line(y, kBand);
    p.end();

    if (isEnabled()) restoreCaptionColour();
  });
}

void ToolButton::drawBorder(const QColor& fill) {
  guarded("drawBorder", kModule, [&] {
    frameFill_ = fill;
    frameVisible_ = true;
    update();
  });
}

void ToolButton::removeBorder() {
  guarded("removeBorder", kModule, [&] {
    frameVisible_ = false;
    update();
  });
}

void ToolButton::restoreCaptionColour() {
  guarded("restoreCaptionColour", kModule, [&] {
    disabledLook_ = false;
    update();
  });
}

void ToolButton::greyCaption() {
  guarded("greyCaption", kModule, [&] {
    disabledLook_ = true;
    update();
  });
}

void ToolButton::layoutContents() {
  guarded("layoutContents", kModule, [&] {
    const double w = width() * kTwips;
    const double h = height() * kTwips;
    const QSizeF picture = icon_.isNull() ? QSizeF() : icon_.deviceIndependentSize() * kTwips;
    pictureRect_ = QRectF(w / 2 - picture.width() / 2, 0.08 * h, picture.width(), picture.height());
    // The caption sizes itself to its text.
    const QFontMetricsF metrics(captionFont(), this);
    const double cw = metrics.horizontalAdvance(caption_) * kTwips;
    const double ch = metrics.height() * kTwips;
    captionRect_ = QRectF(w / 2 - cw / 2, 0.77 * h, cw, ch);
    update();
  });
}

void ToolButton::paintEvent(QPaintEvent*) {
  try {
    QPainter p(this);
    if (background_.size() != size()) drawBackground();
    p.drawImage(0, 0, background_);

    // Held down by Space it looks pressed; with the focus it shows the frame
    // the cursor would light, so the keyboard sees where it is.
    const bool keyDown = isDown() && state_ != Pressed;
    const bool framed = frameVisible_ || keyDown || hasFocus();
    const QColor fill = keyDown ? kPressedFill : frameVisible_ ? frameFill_ : kHoverFill;
    if (framed && width() > 4 && height() > 4) {
      const QRect frame(2, 2, width() - 4, height() - 4);
      // Filled rather than stroked, so the border keeps to the frame's edge
      // on a high-density screen too.
      p.fillRect(frame, kFrameBorder);
      p.fillRect(frame.adjusted(1, 1, -1, -1), fill);
      if (hasFocus() && width() > 10 && height() > 10) {
        // The focus's own mark: a dotted line inside the frame.
        QPen dots(kFrameBorder, 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame.adjusted(2, 2, -3, -3));
      }
    }

    const QPixmap& picture = disabledLook_ ? disabledIcon_ : icon_;
    if (!picture.isNull()) p.drawPixmap(pixelsOf(pictureRect_), picture, QRectF(picture.rect()));

    p.setFont(captionFont());
    const QFontMetricsF metrics(captionFont(), this);
    const QRectF caption = pixelsOf(captionRect_);
    p.setPen(kCaptionCopy);
    p.drawText(caption.topLeft() + QPointF(20 / kTwips, 15 / kTwips + metrics.ascent()), caption_);
    // The system's grey text, darker where a dark desktop's grey is too
    // light for this button's own light face.
    p.setPen(disabledLook_
                 ? ReadableText(kBand, QApplication::palette().color(QPalette::Disabled, QPalette::WindowText), 2.5)
                 : QColor(Qt::black));
    p.drawText(caption.topLeft() + QPointF(0, metrics.ascent()), caption_);
  } catch (...) {
    // Painting reports nothing: a report would paint again.
  }
}

}  // namespace lorvane
