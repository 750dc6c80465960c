/*
 * A label item widget that shows a barcode. Its settings live in BarcodeValues and are sent whole
 * to the engine after every change. layOutEngine places the engine's rectangle inside the item's
 * stored size. checkIfValid compares the engine's minimum length with the room there and, when the
 * symbol cannot be shown, covers the item with a coloured overlay, a caption and an optional help
 * icon. RedrawBarcode paints the symbol into a cached image that paintEvent copies out, with an
 * optional grey border. paintOnto draws at print scale onto any painter, and the clipboard and
 * copy methods build on it. Stored values keep line breaks as "\r\n" and show them as the <CR>
 * marker.
 */
#include "items/BarcodeItem.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <climits>
#include <cmath>

#include "drawing/ItemDrawing.h"
#include "drawing/ItemKindDrawing.h"
#include "items/ItemHooks.h"
#include "platform/AppError.h"
#include "platform/Colours.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/ViewSettings.h"

namespace lorvane {

namespace {

const QString kModule = QStringLiteral("BarcodeItem");

// Overlay colours, 0x00BBGGRR.
constexpr long kRed = 0x000000FF;
constexpr long kOrange = 0x000080FF;
constexpr long kBlue = 0x00FF0000;

const char* const kPdf417Message =
    "The Data is too much, try to Decrease the Error Correctin Level for this barcode.";
const char* const kTooSmallMessage =
    "The Barcode is too Small for the amount of data to display, try to increase the size of the barcode or "
    "select another barcode type that can support a larger amount of data.";
const char* const kCannotShowMessage =
    "Unable to show Barcode, Possible reason is that the text you want to display is too short, try to enter "
    "more data.";

const char* const kTooLongMessage =
    "The value is too long for this barcode type, shorten it or select another barcode type that can hold more "
    "data.";

// The help icon's side in twips; unlike its position, it does not grow with the zoom.
constexpr double kHelpIconTwips = 270;
constexpr long kBorderColour = 0x00C0C0C0;

// Twips to whole device pixels for painting; refuses what no device takes.
int ToPixels(double twips, double twipsPerPixel) {
  if (twipsPerPixel == 0) throw AppError(11, QStringLiteral("Division by zero"));
  const double px = RoundHalfEven(twips / twipsPerPixel);
  if (!std::isfinite(px) || std::fabs(px) > INT_MAX / 2) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(px);
}

}  // namespace

BarcodeItem::BarcodeItem(QWidget* parent, const HelpIconMaker& helpIcon) : ItemWidget(kModule, parent) {
  // The item is moved only by the left button.
  setMoveRelay(MoveRelay::LeftButtonOnly, true);
  // paintEvent fills the whole widget before anything else, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  errorPanel_ = new QWidget(this);
  errorPanel_->setAutoFillBackground(true);
  errorPanel_->hide();
  errorLabel_ = new QLabel(errorPanel_);
  errorLabel_->setTextFormat(Qt::PlainText);
  errorLabel_->setAlignment(Qt::AlignCenter);
  errorLabel_->setWordWrap(true);
  QPalette labelPalette = errorLabel_->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::white);
  errorLabel_->setPalette(labelPalette);
  QFont captionFont(QStringLiteral("Small Fonts"));
  captionFont.setPointSizeF(6.75);
  errorLabel_->setFont(captionFont);
  // The maker may be empty or give no widget; every later use of the icon checks for that.
  if (helpIcon) helpIcon_ = helpIcon(this);
  if (helpIcon_.widget) helpIcon_.widget->hide();

  // Mouse events on the overlay and its caption, and presses on the help icon, are relayed to the
  // item.
  relayMouseFrom(errorPanel_, RelayAll, QStringLiteral("errorPanel"));
  relayMouseFrom(errorLabel_, RelayAll, QStringLiteral("errorLabel"));
  if (helpIcon_.widget) relayMouseFrom(helpIcon_.widget, RelayDown, QStringLiteral("helpIcon"));
}

BarcodeItem::~BarcodeItem() = default;

// --- settings ------------------------------------------------------------

BarcodeValues BarcodeItem::values() const {
  // The value comes back in its shown form, with <CR> markers and cut to 255 characters, and the
  // font size comes back unzoomed.
  BarcodeValues v = values_;
  v.value = Caption();
  v.font.points = fontSize();
  return v;
}

void BarcodeItem::setValues(const BarcodeValues& values, const QString& barcodeValue) {
  // The item's own id, index and place survive; only the settings are taken from `values`.
  guarded(QStringLiteral("setValues"), kModule, [&] {
    const qint64 id = values_.id;
    const qint32 index = values_.index;
    const ItemPlace place = values_.place;
    values_ = values;
    values_.id = id;
    values_.index = index;
    values_.place = place;
    // The stored value and the encoded text are kept apart: trueCaption_ is what the engine
    // encodes in checkIfValid.
    setValueTexts(values.value, barcodeValue);
    // The engine works in zoomed points: 8 points at zoom 1.5 is 12.
    zoomedFontSize_ = values.font.points * zoom();
    sendToEngine();
  });
}

// Every setter ends here, so the engine always gets the full current settings and the zoomed size.
void BarcodeItem::sendToEngine() { engine_.setSettings(symbolSettingsOf(values_, zoomedFontSize_)); }

void BarcodeItem::setAlignment(BarcodeAlignment value) {
  values_.alignment = value;
  sendToEngine();
}

void BarcodeItem::setBarcodeType(Symbology value) {
  values_.symbology = value;
  sendToEngine();
}

void BarcodeItem::setOrientation(BarcodeOrientation value) {
  values_.orientation = value;
  sendToEngine();
}

void BarcodeItem::setErrorCorrection(long value) {
  values_.errorCorrection = static_cast<qint32>(value);
  sendToEngine();
}

double BarcodeItem::fontSize() const {
  return guarded(QStringLiteral("FontSize"), kModule, 0.0, [&] {
    // The stored size is zoomed, so dividing by the zoom gives the size at 100 %.
    return zoomedFontSize_ / zoom();
  });
}

void BarcodeItem::setFontSize(double value) {
  guarded(QStringLiteral("FontSize"), kModule, [&] {
    zoomedFontSize_ = value * zoom();
    sendToEngine();
  });
}

void BarcodeItem::setZoomedFontSize(double value) {
  zoomedFontSize_ = value;
  sendToEngine();
}

void BarcodeItem::setFontType(const QString& value) {
  guarded(QStringLiteral("FontType"), kModule, [&] {
    values_.font.family = value;
    sendToEngine();
    // A fresh item has no size yet: nothing to send again.
    if (zoomedFontSize_ / zoom() > 0) setFontSize(fontSize());
  });
}

void BarcodeItem::setBold(bool value) {
  values_.font.bold = value;
  sendToEngine();
}

void BarcodeItem::setItalic(bool value) {
  values_.font.italic = value;
  sendToEngine();
}

void BarcodeItem::setStrikethrough(bool value) {
  values_.font.strikethrough = value;
  sendToEngine();
}

void BarcodeItem::setUnderline(bool value) {
  values_.font.underline = value;
  sendToEngine();
}

void BarcodeItem::setForeColor(long value) {
  values_.foreColor = static_cast<qint32>(value);
  sendToEngine();
}

void BarcodeItem::setBackColor(long value) {
  values_.backColor = static_cast<qint32>(value);
  sendToEngine();
}

void BarcodeItem::setShowsReadableText(bool value) {
  values_.showText = value;
  sendToEngine();
}

void BarcodeItem::setAllowFullScaling(bool value) {
  values_.fullScaling = value;
  sendToEngine();
}

void BarcodeItem::setValueTexts(const QString& storedValue, const QString& barcodeValue) {
  values_.value = setCharacters(storedValue);
  trueCaption_ = setCharacters(barcodeValue);
}

QString BarcodeItem::Caption() const { return getCharacters(values_.value).left(255); }

// The round trip also evens out the marker's case: "a<cr>b" becomes "a\r\nb" and then "a<CR>b",
// cut to 255 characters.
QString BarcodeItem::storedValueOf(const QString& entered) {
  return getCharacters(setCharacters(entered)).left(255);
}

QString BarcodeItem::setCharacters(const QString& text) {
  return guarded(QStringLiteral("setCharacters"), kModule, QString(), [&] {
    // Built once and matched in any case, so "<cr>" and "<Cr>" become line breaks too.
    static const QRegularExpression marker(QStringLiteral("<CR>"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.replace(marker, QStringLiteral("\r\n"));
  });
}

QString BarcodeItem::getCharacters(const QString& text) {
  return guarded(QStringLiteral("getCharacters"), kModule, QString(), [&] {
    QString result = text;
    return result.replace(QStringLiteral("\r\n"), QStringLiteral("<CR>"));
  });
}

// --- geometry ------------------------------------------------------------

void BarcodeItem::realSizeSet() { layOutForRealSize(); }
// At real size the inset and the border grow with the zoom (15 × z twips, z pixels); at zoomed
// size they stay at 15 twips and 1 pixel.
void BarcodeItem::zoomedSizeSet() { layOutForZoomedSize(); }

void BarcodeItem::layOutForRealSize() {
  guarded(QStringLiteral("layOutForRealSize"), kModule, [&] {
    const double z = zoom();
    layOutEngine(15 * z, z);
  });
}

void BarcodeItem::layOutForZoomedSize() {
  guarded(QStringLiteral("layOutForZoomedSize"), kModule, [&] {
    layOutEngine(15, 1);
  });
}

// The engine sits `inset` inside the item on every side, but is never less
// than 30 twips either way; the border is drawn `borderWidth` pixels wide.
void BarcodeItem::layOutEngine(double inset, double borderWidth) {
  const double W = storedWidth_;
  const double H = storedHeight_;
  // A size of zero (after ClearSizeVariables) or NaN leaves the last layout as it was.
  if (!(W > 0) || !(H > 0)) return;
  double w = W - 2 * inset;
  double h = H - 2 * inset;
  // A stored width of 40 with an inset of 15 gives 10, which is raised to 30, so the engine area
  // may spill past the item.
  if (!(w > 30)) w = 30;
  if (!(h > 30)) h = 30;
  engineRect_ = QRectF(inset, inset, w, h);
  // Rounded half to even: zoom 1.5 gives 2 pixels, and so does 2.5.
  borderWidth_ = static_cast<int>(RoundHalfEven(borderWidth));
  borderRect_ = QRectF(0, 0, W - borderWidth, H - borderWidth);
  update();
}

void BarcodeItem::ClearSizeVariables() {
  storedHeight_ = 0;
  storedWidth_ = 0;
}

// The twip rectangle is converted with the screen's own twips per pixel on each axis.
void BarcodeItem::placeElement(QWidget* element, const QRectF& twips) {
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  element->setGeometry(TwipsToPixels(twips.left(), tx), TwipsToPixels(twips.top(), ty),
                       TwipsToPixels(twips.width(), tx), TwipsToPixels(twips.height(), ty));
}

// A resize checks the room again and redraws, because the overlay and the symbol depend on the
// size.
void BarcodeItem::windowResized() { RefreshAndValidateBarcode(); }

// --- validation ----------------------------------------------------------

long BarcodeItem::GetBarcodeMinPixels() {
  // 0 when the value cannot be measured for this symbology, so the checks below treat it as
  // unmeasured.
  if (!MeasuresValue(engine_.symbology(), engine_.Text())) return 0;
  return engine_.MinimumWidthPixels();
}

void BarcodeItem::checkIfValid() {
  guarded(QStringLiteral("checkIfValid"), kModule, [&] {
    // checkIfValid divides by the zoom, so a zero zoom factor is first set to 1.
    if (viewSettings() && viewSettings()->zoomFactor() == 0) viewSettings()->setZoomFactor(1);
    engine_.setText(trueCaption_);
    // The minimum length in twips: 120 pixels at 15 twips per pixel needs 1800.
    const double minimum = screenTwipsPerPixelX() * static_cast<double>(GetBarcodeMinPixels());
    const bool alongWidth = values_.orientation == BarcodeOrientation::Degrees0 || values_.orientation == BarcodeOrientation::Degrees180;
    // Horizontal symbols need the width, rotated ones the height. Dividing by the zoom compares at
    // real size: 2000 twips at zoom 2 is 1000, too little for 1800.
    const double available = (alongWidth ? engineRect_.width() : engineRect_.height()) / zoom();
    const SymbologyTraits* traits = traitsOf(values_.symbology);
    // The order matters. A minimum of 1 or less means the engine measured nothing. For symbologies
    // where that means too much data, the error-correction text wins. Then comes too little room,
    // then a value the engine found too long, and only then the plea for more data.
    if (minimum <= 1 && traits && traits->unmeasuredIsTooMuchData) {
      errorMessage_ = QString::fromLatin1(kPdf417Message);
      showErrorOverlay(QStringLiteral("Rows or Cols too Small"), kRed);
    } else if (available < minimum) {
      errorMessage_ = QString::fromLatin1(kTooSmallMessage);
      showErrorOverlay(QStringLiteral("Barcode too Small"), kOrange);
    } else if (minimum <= 1 && engine_.lastValueTooLong()) {
      // "Enter more data" would tell the opposite of the truth here.
      errorMessage_ = QString::fromLatin1(kTooLongMessage);
      showErrorOverlay(QStringLiteral("Value too long"), kRed);
    } else if (minimum <= 1) {
      errorMessage_ = QString::fromLatin1(kCannotShowMessage);
      showErrorOverlay(QStringLiteral("Unable to display, enter more data"), kBlue);
    } else {
      hideError();
    }
  });
}

void BarcodeItem::hideError() {
  // Also clears errorMessage_, so a later overlay never shows an old help text.
  errorPanel_->hide();
  errorMessage_.clear();
  if (helpIcon_.widget) helpIcon_.widget->hide();
  errorShown_ = false;
}

void BarcodeItem::showErrorOverlay(const QString& caption, long colour) {
  guarded(QStringLiteral("showErrorOverlay"), kModule, [&] {
    const double z = zoom();
    // The icon's corner moves with the zoom (15 × z twips), but its size stays fixed.
    helpRect_ = QRectF(15 * z, 15 * z, kHelpIconTwips, kHelpIconTwips);
    if (helpIcon_.widget) {
      if (helpIcon_.setText) helpIcon_.setText(errorMessage_);
      placeElement(helpIcon_.widget, helpRect_);
      helpIcon_.widget->show();
    }

    QPalette palette = errorPanel_->palette();
    // The colour is 0x00BBGGRR and is converted for Qt here.
    palette.setColor(QPalette::Window, ColourFromBgr(colour));
    errorPanel_->setPalette(palette);
    // The overlay covers the whole stored size of the item, hiding the symbol.
    const QRectF overlay(0, 0, storedWidth_, storedHeight_);
    placeElement(errorPanel_, overlay);
    errorPanel_->show();
    errorColour_ = colour;
    errorShown_ = true;

    // The caption is centred in the strip right of the icon, 15 x z twips
    // clear on either side.
    const double left = helpRect_.left() + helpRect_.width() + 15 * z;
    double width = RoundHalfEven((overlay.width() - 30 * z) - (helpRect_.width() + helpRect_.left()));
    if (width < 0) width = 0;
    captionRect_ = QRectF(left, 0, width, overlay.height());
    errorLabel_->setText(caption);
    placeElement(errorLabel_, captionRect_);
    // The panel was shown after the icon, so without this the icon would sit under it.
    if (helpIcon_.widget) helpIcon_.widget->raise();
  });
}

// Empty whenever no overlay is up, even if the label still holds an old text.
QString BarcodeItem::errorCaption() const { return errorShown_ ? errorLabel_->text() : QString(); }

bool BarcodeItem::RefreshAndValidateBarcode() {
  return guarded(QStringLiteral("RefreshAndValidateBarcode"), kModule, false, [&] {
    // Checking first sets the engine's text to trueCaption_, which the redraw then draws.
    checkIfValid();
    return RedrawBarcode();
  });
}

// --- painting ------------------------------------------------------------

void BarcodeItem::PaintBarcode(QPainter& painter, int x, int y, int width, int height, const SymbolScale& scale) {
  DrawBarcodeItem(painter, engine_, QRect(x, y, width, height), scale);
}

SymbolScale BarcodeItem::symbolScale(double twipsPerPixelX, double twipsPerPixelY, bool exactLength) const {
  // The room the renderer gives the symbol on paper: the item less 15 twips
  // on every side.
  const double z = zoom();
  // A non-positive zoom or scale gives the default scale instead of dividing by it.
  if (!(z > 0) || !(twipsPerPixelX > 0) || !(twipsPerPixelY > 0)) return {};
  // The room on paper is the real size less 30 twips each way, at least 30: an item of 1500 × 600
  // gives 1470 × 570, with zoom / twips-per-pixel pixels to a twip.
  return {std::max(realWidth() - 30, 30.0), std::max(realHeight() - 30, 30.0), z / twipsPerPixelX,
          z / twipsPerPixelY, exactLength};
}

bool BarcodeItem::RedrawBarcode() {
  return guarded(QStringLiteral("RedrawBarcode"), kModule, false, [&] {
    engine_.Refresh();
    // Drawn at the screen's own pixel density, so bars stay sharp on a
    // high-density screen; painting on it still counts in widget pixels.
    const qreal density = devicePixelRatioF();
    // At least 1 × 1 widget pixels, times the density: 200 × 80 at 1.5 is 300 × 120. The image is
    // only reallocated when the size or the density changes.
    const QSize size = (QSizeF(this->size().expandedTo(QSize(1, 1))) * density).toSize();
    if (picture_.size() != size || picture_.devicePixelRatio() != density) {
      picture_ = QImage(size, QImage::Format_RGB32);
      picture_.setDevicePixelRatio(density);
    }
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // At every zoom the symbol is the zoom times as long as it prints.
    PaintBarcode(painter, ToPixels(engineRect_.left(), tx), ToPixels(engineRect_.top(), ty),
                 ToPixels(engineRect_.width(), tx), ToPixels(engineRect_.height(), ty), symbolScale(tx, ty, true));
    painter.end();
    update();
    return true;
  });
}

void BarcodeItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // White under the cached image, because the widget is opaque and the image may be smaller after
  // a resize.
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, picture_);
  if (borderShown_) {
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    const int w = std::max(1, borderWidth_);
    const QRect outline(TwipsToPixels(borderRect_.left(), tx), TwipsToPixels(borderRect_.top(), ty),
                        TwipsToPixels(borderRect_.width(), tx), TwipsToPixels(borderRect_.height(), ty));
    // Inside the outline, as a shape's border is drawn.
    const QRect inner = outline.adjusted(0, 0, -w, -w);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    const QColor grey = ColourFromBgr(kBorderColour);
    p.fillRect(QRect(inner.left(), inner.top(), inner.width() + w, w), grey);
    p.fillRect(QRect(inner.left(), inner.bottom() + 1, inner.width() + w, w), grey);
    p.fillRect(QRect(inner.left(), inner.top(), w, inner.height() + w), grey);
    p.fillRect(QRect(inner.right() + 1, inner.top(), w, inner.height() + w), grey);
  }
}

bool BarcodeItem::paintOnto(QPaintDevice& destination, double xTwips, double yTwips, double twipsPerPixelX,
                                double twipsPerPixelY, qint32 leftPrinterMargin, qint32 topPrinterMargin) {
  return guarded(QStringLiteral("paintOnto"), kModule, false, [&] {
    // With no text nothing is drawn, yet this counts as success.
    if (engine_.Text().isEmpty()) return true;
    QPainter painter(&destination);
    // Another painter is already at work on the target (a printer page).
    if (!painter.isActive()) throw AppError(errnum::kGeneric, QStringLiteral("The drawing target cannot be painted on"));
    return paintOnto(painter, xTwips, yTwips, twipsPerPixelX, twipsPerPixelY, leftPrinterMargin,
                           topPrinterMargin);
  });
}

bool BarcodeItem::paintOnto(QPainter& destination, double xTwips, double yTwips, double twipsPerPixelX,
                                double twipsPerPixelY, qint32 leftPrinterMargin, qint32 topPrinterMargin) {
  return guarded(QStringLiteral("paintOnto"), kModule, false, [&] {
    if (engine_.Text().isEmpty()) return true;
    double leftMargin = 0;
    double topMargin = 0;
    if (leftPrinterMargin > 0 || topPrinterMargin > 0) {
      // The margins are the printer's, so they go by the printer's pixels:
      // those of the target when it is the printer.
      const QPaintDevice* device = destination.device();
      const bool printer = device && device->devType() == QInternal::Printer;
      const double px = printer ? TwipsPerPixelX(*device) : twipsPerPixelX;
      const double py = printer ? TwipsPerPixelY(*device) : twipsPerPixelY;
      if (px == 0 || py == 0) throw AppError(11, QStringLiteral("Division by zero"));
      // The margins are twips, turned into pixels and taken off the position: 360 twips at 6 twips
      // per pixel is 60 pixels.
      leftMargin = leftPrinterMargin / px;
      topMargin = topPrinterMargin / py;
    }
    if (twipsPerPixelX == 0 || twipsPerPixelY == 0) throw AppError(11, QStringLiteral("Division by zero"));
    // xTwips / twipsPerPixelX is already in pixels, so a scale of 1 only rounds and range-checks
    // it.
    PaintBarcode(destination, ToPixels(xTwips / twipsPerPixelX - leftMargin, 1),
                 ToPixels(yTwips / twipsPerPixelY - topMargin, 1), ToPixels(engineRect_.width(), twipsPerPixelX),
                 ToPixels(engineRect_.height(), twipsPerPixelY), symbolScale(twipsPerPixelX, twipsPerPixelY, false));
    return true;
  });
}

void BarcodeItem::copyToClipboard() {
  guarded(QStringLiteral("copyToClipboard"), kModule, [&] {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // A picture of the engine area at screen scale, at least 1 × 1, on the palette's Base colour.
    QImage snapshot(std::max(1, ToPixels(engineRect_.width(), tx)), std::max(1, ToPixels(engineRect_.height(), ty)),
                   QImage::Format_RGB32);
    snapshot.fill(QApplication::palette().color(QPalette::Base));
    // When drawing fails, the clipboard stays empty from the clear above.
    if (!paintOnto(snapshot, 0, 0, tx, ty, 0, 0)) return;
    auto* data = new QMimeData;
    data->setImageData(snapshot);
    data->setText(engine_.Text());
    // The clipboard takes ownership of the mime data, which holds both the image and the encoded
    // text.
    clipboard->setMimeData(data);
  });
}

void BarcodeItem::setBorderShown(bool showBorder) {
  borderShown_ = showBorder;
  update();
}

// --- sizes and copies -----------------------------------------------------

void BarcodeItem::resetSize() {
  guarded(QStringLiteral("resetSize"), kModule, [&] {
    const long n = GetBarcodeMinPixels();
    // A minimum of fewer than 2 pixels leaves the size as it is.
    if (n < 2) return;
    // With 120 pixels at 15 twips per pixel the length is 121 × 15 + 30 = 1845 twips, set as the
    // width for horizontal symbols and as the height otherwise.
    const double length = static_cast<double>(n + 1) * screenTwipsPerPixelX() + 30;
    if (values_.orientation == BarcodeOrientation::Degrees0 || values_.orientation == BarcodeOrientation::Degrees180) {
      setRealWidth(length);
    } else {
      setRealHeight(length);
    }
  });
}

qint32 BarcodeItem::GetMinWidth() {
  return guarded(QStringLiteral("GetMinWidth"), kModule, 0, [&] {
    // With 120 pixels, 15 twips per pixel and zoom 2, this gives 1800 + 60 = 1860, rounded half to
    // even.
    const double twips = screenTwipsPerPixelX() * static_cast<double>(GetBarcodeMinPixels()) + 30 * zoom();
    return static_cast<qint32>(RoundHalfEven(twips));
  });
}

void BarcodeItem::copyBarcodeInto(BarcodeItem& other, const FieldValueLookup& fieldValues) {
  guarded(QStringLiteral("copyBarcodeInto"), kModule, [&] {
    // The copy shows the value taken from the first row for this item's caption, while keeping its
    // own id, index and place; it is then given this item's geometry, checked, redrawn and shown.
    other.setValues(values(), firstRowValue(fieldValues, Caption()));
    copyGeometryInto(other);
    other.RefreshAndValidateBarcode();
    other.show();
  });
}

}  // namespace lorvane
