/*
 * A text item renders its stored settings, its resolved text and its zoomed font size into a
 * bitmap, and a window mask cuts out the pixels of the key colour, so a background of -1 lets what
 * lies beneath show through. Each value setter except setBorderShown goes through setAndRedraw,
 * which stores the value and then rebuilds the bitmap and the mask. When the drawing code refuses
 * a font, the previous bitmap stays and fontRefused tells the user at most once every few minutes.
 * The font size is kept zoomed in fontZoomSize_ and converted back on the way out. paintOnto draws
 * the same text onto another device, and GetMinSize and resetSize fit the item to its text.
 */
#include "items/TextItem.h"

#include <QBitmap>
#include <QClipboard>
#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/ItemDrawing.h"
#include "drawing/ItemFonts.h"
#include "items/ItemHooks.h"
#include "platform/AppError.h"
#include "platform/Colours.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("TextItem");

}  // namespace

TextItem::TextItem(QWidget* parent) : ItemWidget(kModule, parent) {
  setMoveRelay(MoveRelay::AnyButton, true);
  // The default font until the owner sets one.
  if (auto family = ResolveFontFamily(QStringLiteral("Arial"))) font_.setFamily(*family);
  font_.setPointSizeF(8.25);
}

TextValues TextItem::initialValues() {
  TextValues values;
  values.backColor = 0;
  return values;
}

// The stored font.points is kept at 0, so the size is taken from fontZoomSize_ here and the
// returned values carry the unzoomed size.
TextValues TextItem::values() const {
  TextValues values = values_;
  values.font.points = fontSize();
  return values;
}

void TextItem::setValues(const TextValues& values, const QString& textValue) {
  setAndRedraw("setValues", [&] {
    // The zoomed size is read before values_ is overwritten, so it holds even when values refers
    // to values_ itself. From then on the size lives only in fontZoomSize_: font.points is zeroed
    // and the place cleared.
    const double zoomed = values.font.points * zoom();
    values_ = values;
    values_.place = {};
    values_.font.points = 0;
    resolvedText_ = textValue;
    fontZoomSize_ = zoomed;
  });
}

QString TextItem::formatDisplayText(const QString& text) const {
  return FormatItemNumber(text, values_.decimalPlaces, values_.partShown);
}

template <typename F>
void TextItem::setAndRedraw(const char* name, F&& store) {
  // An exception from store or from the redraw is handled by guarded under the given name.
  guarded(QString::fromLatin1(name), kModule, [&] {
    store();
    redrawText();
  });
}

void TextItem::setAlignment(TextAlignment value) {
  setAndRedraw("Alignment", [&] { values_.alignment = value; });
}
void TextItem::setWhichPartToShow(qint16 value) {
  setAndRedraw("WhichPartToShow", [&] { values_.partShown = value; });
}
void TextItem::setDecimalPlaces(const QString& places) {
  setAndRedraw("DecimalPlaces", [&] { values_.decimalPlaces = places; });
}
void TextItem::setWordWrap(qint16 value) {
  setAndRedraw("WordWrap", [&] { values_.wordWrap = value; });
}
void TextItem::setValueTexts(const QString& storedValue, const QString& textValue) {
  setAndRedraw("setValueTexts", [&] {
    values_.value = storedValue;
    resolvedText_ = textValue;
  });
}

double TextItem::fontSize() const {
  // With zoom 2 and fontZoomSize_ 16.5 this returns 8.25; on an exception guarded gives 0.0.
  return guarded(QStringLiteral("FontSize"), kModule, 0.0, [&] {
    return fontZoomSize_ / zoom();
  });
}
void TextItem::setFontSize(double Value) {
  // setFontSize takes unzoomed points, while setZoomedFontSize takes them already zoomed.
  setAndRedraw("FontSize", [&] { fontZoomSize_ = Value * zoom(); });
}
void TextItem::setZoomedFontSize(double Value) {
  setAndRedraw("setZoomedFontSize", [&] { fontZoomSize_ = Value; });
}
void TextItem::setFontType(const QString& Value) {
  setAndRedraw("FontType", [&] { values_.font.family = Value; });
}
void TextItem::setBold(bool Value) {
  setAndRedraw("Bold", [&] { values_.font.bold = Value; });
}
void TextItem::setItalic(bool Value) {
  setAndRedraw("Italic", [&] { values_.font.italic = Value; });
}
void TextItem::setStrikethrough(bool Value) {
  setAndRedraw("Strikethrough", [&] { values_.font.strikethrough = Value; });
}
void TextItem::setUnderline(bool Value) {
  setAndRedraw("Underline", [&] { values_.font.underline = Value; });
}
void TextItem::setForeColor(qint32 Value) {
  setAndRedraw("ForeColor", [&] { values_.foreColor = Value; });
}
void TextItem::setBackColor(qint32 Value) {
  setAndRedraw("BackColor", [&] { values_.backColor = Value; });
}

int TextItem::textFlags() const { return TextItemFlags(values_.alignment, values_.wordWrap); }

QString TextItem::drawnText() const {
  return TextItemShownText(resolvedText_, values_.decimalPlaces, values_.partShown);
}

QFont TextItem::itemFont(const QFont& base) const {
  const ItemFont& f = values_.font;
  return ApplyItemFont(base, f.family, fontZoomSize_, f.bold, f.italic, f.strikethrough, f.underline);
}

void TextItem::fontRefused() {
  // A missing or unparsable stored time counts as 1900-01-01, so the first refusal is always told.
  const QString last = readSetting(QStringLiteral("Err"), QStringLiteral("FontType"), QStringLiteral("1900-01-01"));
  QDateTime then = QDateTime::fromString(last, Qt::ISODate);
  if (!then.isValid()) then = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
  const QDateTime now = QDateTime::currentDateTime();
  // Minute boundaries passed between the two, seconds ignored.
  auto minuteOf = [](const QDateTime& t) {
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
  };
  // A last time of 10:00:50 and a now of 10:01:10 give 1, so no message is shown; at 10:02:05 the
  // count is 2, the message shows and the time is stored. A stored time later than now gives a
  // negative count and no message.
  const qint64 minutes = minuteOf(then).secsTo(minuteOf(now)) / 60;
  if (minutes > 1) {
    showMessageBox(QStringLiteral("Unsuported font type"), MessageButtons::OK, MessageIcon::Information);
    writeSetting(QStringLiteral("Err"), QStringLiteral("FontType"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  }
}

void TextItem::redrawText() {
  try {
    // The font comes first: a refused one leaves the previous image.
    QFont font = itemFont(font_);
    // font_ takes the new font before anything is drawn, so GetMinSize and paintEvent measure with
    // it.
    font_ = font;
    // A backColor of -1 fills the image with the key colour, and updateMask makes that colour
    // see-through.
    const QColor back = ColourFromBgr(values_.backColor == -1 ? kKeyColour : values_.backColor);
    // A zero or negative zoomed size leaves a null image, so the mask keeps at most the border.
    const int right = TwipsToPixels(zoomedWidth(), screenTwipsPerPixelX());
    const int bottom = TwipsToPixels(zoomedHeight(), screenTwipsPerPixelY());
    QImage image;
    if (right > 0 && bottom > 0) {
      image = QImage(right, bottom, QImage::Format_RGB32);
      image.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
      image.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
      image.fill(back);
      QPainter painter(&image);
      // Smoothed glyph edges would leave a fringe of the key colour.
      if (values_.backColor == -1) font.setStyleStrategy(QFont::NoAntialias);
      // The last field is -1 because the image is already filled; the outer rectangle is passed
      // empty.
      const TextLook look{drawnText(), values_.alignment, values_.wordWrap, font, values_.foreColor, -1};
      DrawTextItem(painter, look, QRect(), QRect(0, 0, right, bottom));
    }
    image_ = image;
    updateMask();
    update();
  } catch (const AppError& e) {
    // A refused font arrives as an invalid-property-value error. It goes to fontRefused rather
    // than the error report, and image_ keeps its previous bitmap.
    if (e.number() == QString::number(errnum::kInvalidPropertyValue)) {
      fontRefused();
      return;
    }
    ReportError(QStringLiteral("redrawText"), kModule);
  } catch (...) {
    ReportError(QStringLiteral("redrawText"), kModule);
  }
}

void TextItem::updateMask() {
  // Exactly the key-colour pixels are see-through: the border, when shown,
  // belongs to the item.
  const QSize size = geometry().size();
  QRegion region;
  if (!image_.isNull()) {
    const QImage keyMask =
        image_.createMaskFromColor(ColourFromBgr(kKeyColour).rgb(), Qt::MaskInColor);
    region = QRegion(QBitmap::fromImage(keyMask));
    // Text drawn at a higher density reaches a little past the glyphs of
    // the picture; what lies beyond them is not painted, so showing it is
    // harmless.
    if (devicePixelRatioF() > 1)
      for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
        region += region.translated(step);
  }
  // A one-pixel ring along the edge is added, so the border stays visible and clickable over
  // see-through text.
  if (borderVisible_ && size.width() > 0 && size.height() > 0) {
    const QRect r(0, 0, size.width(), size.height());
    region += QRegion(r).subtracted(QRegion(r.adjusted(1, 1, -1, -1)));
  }
  // With an empty region the mouse passes through to what lies beneath, and paintEvent draws
  // nothing.
  seeThroughEverywhere_ = region.isEmpty();
  // An empty mask would mean no mask at all.
  setAttribute(Qt::WA_TransparentForMouseEvents, seeThroughEverywhere_);
  if (seeThroughEverywhere_) {
    clearMask();
  } else {
    setMask(region);
  }
}

void TextItem::paintEvent(QPaintEvent*) {
  if (seeThroughEverywhere_) return;
  QPainter painter(this);
  if (!image_.isNull() && devicePixelRatioF() > 1) {
    // On a high-density screen the picture of the text would be blown up;
    // the same text is drawn at the screen's own resolution instead.
    QFont font = font_;
    // A transparent background is not filled and is drawn without antialiasing, as in redrawText;
    // otherwise the area the size of the image takes the background colour.
    if (values_.backColor == -1) font.setStyleStrategy(QFont::NoAntialias);
    else painter.fillRect(QRect(QPoint(0, 0), image_.size()), ColourFromBgr(values_.backColor));
    painter.setFont(font);
    painter.setPen(ColourFromBgr(values_.foreColor));
    const QRect room(QPoint(0, 0), image_.size());
    // TextThatCanShow cuts the text to what fits in the room with this alignment and wrapping.
    painter.drawText(room, textFlags(),
                     TextThatCanShow(drawnText(), QFontMetricsF(font, this), room.size(), values_.alignment,
                                     values_.wordWrap));
  } else if (!image_.isNull()) {
    painter.drawImage(0, 0, image_);
  }
  if (borderVisible_) {
    painter.setPen(ColourFromBgr(0x00C0C0C0));
    painter.setBrush(Qt::NoBrush);
    // Subtracting 1 from the width and height keeps the one-pixel pen on the ring that updateMask
    // leaves visible.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  }
}

// The bitmap follows the item's zoomed size, so it is rebuilt.
void TextItem::windowResized() { redrawText(); }

void TextItem::setBorderShown(bool showBorder) {
  guarded(QStringLiteral("setBorderShown"), kModule, [&] {
    borderVisible_ = showBorder;
    // The border ring is part of the mask region, so the mask is rebuilt.
    updateMask();
    update();
  });
}

bool TextItem::paintOnto(QPainter& destination, qint32 X, qint32 Y, double twipsPerPixelX, double twipsPerPixelY,
                             qint32 leftPrinterMargin, qint32 topPrinterMargin) {
  try {
    // The subtraction is done in 64 bits, so a result outside 32 bits is caught as error 6 rather
    // than wrapping.
    const qint64 left = qint64(X) - leftPrinterMargin;
    const qint64 top = qint64(Y) - topPrinterMargin;
    if (left < INT32_MIN || left > INT32_MAX || top < INT32_MIN || top > INT32_MAX)
      throw AppError(6, QStringLiteral("Overflow"));
    // The negated test also refuses a scale that is NaN.
    if (!(twipsPerPixelX > 0) || !(twipsPerPixelY > 0)) throw AppError(11, QStringLiteral("Division by zero"));
    const double x0 = static_cast<double>(left);
    const double y0 = static_cast<double>(top);
    auto px = [](double twips, double tpp) { return static_cast<int>(RoundHalfEven(twips / tpp)); };

    const QRectF box = windowRect();
    const int l = px(x0, twipsPerPixelX), t = px(y0, twipsPerPixelY);
    // The outer box spans the whole window, while the text rectangle stops 30 twips short at the
    // right and bottom. X 1500, margin 300 and 15 twips per pixel give l = 80; a zoomed width of
    // 900 gives r = round(2070 / 15) = 138, so the text is 58 pixels wide. A text rectangle with
    // no area is passed empty.
    const int boxRight = px(x0 + box.width(), twipsPerPixelX), boxBottom = px(y0 + box.height(), twipsPerPixelY);
    font_ = itemFont(font_);
    // The drawing font starts from the destination's own font, so it suits that device.
    const TextLook look{drawnText(),       values_.alignment, values_.wordWrap, itemFont(destination.font()),
                        values_.foreColor, values_.backColor};
    const int r = px(x0 + zoomedWidth() - 30, twipsPerPixelX);
    const int b = px(y0 + zoomedHeight() - 30, twipsPerPixelY);
    const QRect textRect = r > l && b > t ? QRect(l, t, r - l, b - t) : QRect();
    DrawTextItem(destination, look, QRect(l, t, boxRight - l, boxBottom - t), textRect);
    return true;
  } catch (const AppError& e) {
    // A refused font returns false after the limited notice; any other failure is reported and
    // also returns false.
    if (e.number() == QString::number(errnum::kInvalidPropertyValue)) {
      fontRefused();
      return false;
    }
    ReportError(QStringLiteral("paintOnto"), kModule);
    return false;
  } catch (...) {
    ReportError(QStringLiteral("paintOnto"), kModule);
    return false;
  }
}

void TextItem::GetMinSize(double& width, double& height) {
  guarded(QStringLiteral("GetMinSize"), kModule, [&] {
    double widest = 0;
    double total = 0;
    if (!resolvedText_.isEmpty()) {
      const QFontMetrics metrics(font_, this);
      // Lines are split on CR LF only, and each is measured as it is formatted for display.
      const QStringList lines = resolvedText_.split(QStringLiteral("\r\n"));
      for (const QString& line : lines) {
        const QString shown = formatDisplayText(line);
        // The width is the widest line and the height is the sum of the line heights, in twips,
        // measured with the zoomed font_. Dividing by zoom gives unzoomed sizes: with zoom 2, a
        // widest line of 1200 twips gives 600. Empty text gives 0 by 0.
        const double w = metrics.horizontalAdvance(shown) * screenTwipsPerPixelX();
        total += metrics.height() * screenTwipsPerPixelY();
        if (w > widest) widest = w;
      }
    }
    const double z = zoom();
    width = widest / z;
    height = total / z;
  });
}

void TextItem::resetSize() {
  guarded(QStringLiteral("resetSize"), kModule, [&] {
    // The size comes from the text and its font alone; no events run here
    // (input let in could delete the item half way).
    double width = 0, height = 0;
    GetMinSize(width, height);
    const double z = zoom();
    // The 30-twip inset is added at the current zoom.
    setRealWidth(z * 30 + width);
    setRealHeight(z * 30 + height);
  });
}

void TextItem::copyToClipboard() {
  guarded(QStringLiteral("copyToClipboard"), kModule, [&] {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of data. It carries the stored value, not the resolved text,
    // plus the bitmap when there is one.
    auto* data = new QMimeData;
    if (!image_.isNull()) data->setImageData(image_);
    data->setText(values_.value);
    clipboard->setMimeData(data);
  });
}

void TextItem::copyInto(TextItem& other, const FieldValueLookup& fieldValues) {
  guarded(QStringLiteral("copyInto"), kModule, [&] {
    // The copy gets these values with the font size restored, and the text that the first row of
    // fieldValues gives for the stored value. This item is then hidden, leaving the copy in view.
    other.setValues(values(), firstRowValue(fieldValues, values_.value));
    copyGeometryInto(other);
    other.show();
    hide();
  });
}

}  // namespace lorvane
