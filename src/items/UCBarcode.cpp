/*
 * A barcode item on a label: each setting is kept in a field for its getter and passed on to a
 * barcode engine, which builds and draws the symbol. Sizes are in twips; MyResize and MyZoomResize
 * lay out an engine rectangle inset in the item and a border rectangle. checkIfValid compares the
 * engine's minimum width with the room available, and when the symbol cannot be shown it covers
 * the item with a coloured strip carrying a caption and a help icon. RedrawBarcode renders the
 * engine into a cached image that paintEvent copies under a grey border, and GeneratePicture draws
 * onto other devices for CopyToClipboard and printing. Each method catches its own errors and
 * reports them under the module name.
 */
#include "items/UCBarcode.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <climits>
#include <cmath>

#include "items/ItemDrawing.h"
#include "items/ItemHooks.h"
#include "platform/AppError.h"
#include "platform/Numbers.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "web/HelpIcon.h"

namespace lorvane {

namespace {

// Module name given to the base class and to every ReportError call in this file.
const QString kModule = QStringLiteral("UCBarcode");

// Symbology codes the item treats specially.
constexpr long kEan13 = 0;
// PDF417, Data Matrix and QR Code are the two-dimensional types; GetBarcodeMinPixels gives 0 for
// them when the text has fewer than two characters.
constexpr long kPdf417 = 24;
constexpr long kDataMatrix = 30;
constexpr long kQrCode = 33;

// Overlay colours, 0x00BBGGRR.
constexpr long kRed = 0x000000FF;
// In checkIfValid, red marks a PDF417 that cannot be built or a value that is too long, orange too
// little room, and blue a text the engine will not show.
constexpr long kOrange = 0x000080FF;
constexpr long kBlue = 0x00FF0000;

// These long texts become the help icon's information; checkIfValid puts short captions on the
// strip.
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

// Side of the square help icon in twips; unlike its offset of 15 x zoom, it does not scale with
// zoom.
constexpr double kHelpIconTwips = 270;
constexpr long kBorderColour = 0x00C0C0C0;

// Unpacks 0x00BBGGRR with the low byte as red; the top byte is ignored. kOrange 0x000080FF gives
// red 255, green 128, blue 0.
QColor ToQColor(long colour) {
  const auto c = static_cast<unsigned long>(colour);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// A number as the user may write it: blanks around, a sign, digits with
// thousands separators, a decimal point, an exponent.
bool IsNumeric(const QString& text) {
  // Accepts "1,234.5", ".5" and "-2e3", but not "", "abc" or a lone sign; commas may stand
  // anywhere after the first digit, so "1,,2" passes too.
  static const QRegularExpression number(
      QStringLiteral(R"(^\s*[+-]?(\d[\d,]*(\.\d*)?|\.\d+)([eEdD][+-]?\d+)?\s*$)"));
  return number.match(text).hasMatch();
}

// Zoom is both a divisor and a factor for sizes here; a zero zoom throws, so the caller's catch
// reports it instead of working with infinities.
double CurrentZoom() {
  const double z = SessionState::ZoomFactor;
  if (z == 0) throw AppError(11, QStringLiteral("Division by zero"));
  return z;
}

// Twips to whole device pixels for painting; refuses what no device takes.
int ToPixels(double twips, double twipsPerPixel) {
  // Rounds half to even: 37.5 twips at 15 twips per pixel is 2.5, which gives 2. A result that is
  // not finite or is beyond half of INT_MAX throws an overflow error.
  if (twipsPerPixel == 0) throw AppError(11, QStringLiteral("Division by zero"));
  const double px = RoundHalfEven(twips / twipsPerPixel);
  if (!std::isfinite(px) || std::fabs(px) > INT_MAX / 2) throw AppError(6, QStringLiteral("Overflow"));
  return static_cast<int>(px);
}

}  // namespace

UCBarcode::UCBarcode(QWidget* parent) : ItemControl(kModule, parent) {
  setMoveRelay(MoveRelay::LeftButtonOnly, true);
  // paintEvent fills every pixel itself, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);

  // The strip, its centred white caption and the help icon stay hidden until ShowErrorButton
  // places and shows them.
  picMsg_ = new QWidget(this);
  picMsg_->setAutoFillBackground(true);
  picMsg_->hide();
  lblMsg_ = new QLabel(picMsg_);
  lblMsg_->setAlignment(Qt::AlignCenter);
  lblMsg_->setWordWrap(true);
  QPalette labelPalette = lblMsg_->palette();
  labelPalette.setColor(QPalette::WindowText, Qt::white);
  lblMsg_->setPalette(labelPalette);
  // The caption font stays at 6.75 pt, whatever the item's font or zoom.
  QFont captionFont(QStringLiteral("Small Fonts"));
  captionFont.setPointSizeF(6.75);
  lblMsg_->setFont(captionFont);
  helpIcon_ = new HelpIcon(this);
  helpIcon_->hide();

  // The strip and caption relay all mouse events (RelayAll) to the item, so an item covered by a
  // message can still be handled; the help icon relays with RelayDown.
  relayMouseFrom(picMsg_, RelayAll, QStringLiteral("picMsg"));
  relayMouseFrom(lblMsg_, RelayAll, QStringLiteral("lblMsg"));
  relayMouseFrom(helpIcon_, RelayDown, QStringLiteral("HelpIcon"));
}

UCBarcode::~UCBarcode() = default;

// --- settings ------------------------------------------------------------

void UCBarcode::setAlignment(long value) {
  // None of these setters redraws; the new value is only seen after RefreshAndValidateBarcode.
  alignment_ = value;
  engine_.setAlignment(value);
}

void UCBarcode::setBarcodeType(long value) {
  barcodeType_ = value;
  engine_.setSymbology(value);
}

void UCBarcode::setOrientation(long value) {
  orientation_ = value;
  engine_.setRotation(value);
}

void UCBarcode::setECLevel(long value) {
  ecLevel_ = value;
  engine_.setErrorCorrectionLevel(value);
}

// fontSize_ holds the zoomed size, so this gives points at 100 %: 12 at zoom 1.5 gives 8. Returns
// 0 after reporting a zero zoom.
double UCBarcode::FontSize() const {
  try {
    return fontSize_ / CurrentZoom();
  } catch (...) {
    ReportError(QStringLiteral("FontSize"), kModule);
    return 0;
  }
}

// Takes points at 100 %: 8 at zoom 1.5 stores 12 and sets the engine font to 12. A size of zero or
// less is stored but not passed to the font.
void UCBarcode::setFontSize(double value) {
  try {
    fontSize_ = value * CurrentZoom();
    if (fontSize_ > 0) engine_.Font().setPointSizeF(fontSize_);
  } catch (...) {
    ReportError(QStringLiteral("FontSize"), kModule);
  }
}

// The value is already zoomed, so it is stored as it is.
void UCBarcode::setFontZoomSize(double value) {
  fontSize_ = value;
  if (value > 0) engine_.Font().setPointSizeF(value);
}

void UCBarcode::setFontType(const QString& value) {
  try {
    fontType_ = value;
    // Bold and italic are applied again after the family changes, and the size is sent again
    // through FontSize and setFontSize, which leaves fontSize_ as it was.
    QFont& font = engine_.Font();
    font.setFamily(value);
    font.setBold(bold_);
    font.setItalic(italic_);
    // A fresh item has no size yet: nothing to send again.
    if (fontSize_ / CurrentZoom() > 0) setFontSize(FontSize());
  } catch (...) {
    ReportError(QStringLiteral("FontType"), kModule);
  }
}

void UCBarcode::setBold(bool value) {
  bold_ = value;
  engine_.Font().setBold(value);
}

void UCBarcode::setItalic(bool value) {
  italic_ = value;
  engine_.Font().setItalic(value);
}

void UCBarcode::setStrikethrough(bool value) {
  strikethrough_ = value;
  engine_.Font().setStrikeOut(value);
}

void UCBarcode::setUnderline(bool value) {
  underline_ = value;
  engine_.Font().setUnderline(value);
}

void UCBarcode::setForeColor(long value) {
  foreColor_ = value;
  engine_.setForeColor(value);
}

void UCBarcode::setBackColor(long value) {
  backColor_ = value;
  engine_.setBackColor(value);
}

void UCBarcode::setShowText(bool value) {
  showText_ = value;
  engine_.setShowReadableText(value);
}

// Any non-zero value, such as a checked box's state, turns the readable text on.
void UCBarcode::setChkShowText(int value) { setShowText(value != 0); }

void UCBarcode::setAllowFullScalling(bool value) {
  allowFullScaling_ = value;
  // The engine takes full scaling as 1 or 0.
  engine_.setFullScaling(value ? 1 : 0);
}

// FieldValue is the stored value that Caption returns, and BarcodeValue is the value encoded;
// checkIfValid hands trueCaption_ to the engine. Both have "<CR>" turned into line breaks.
void UCBarcode::setTrueCaption(const QString& FieldValue, const QString& BarcodeValue) {
  displayText_ = setCharacters(FieldValue);
  trueCaption_ = setCharacters(BarcodeValue);
}

// Line breaks go back to "<CR>" and the result is cut to 255 characters.
QString UCBarcode::Caption() const { return getCharacters(displayText_).left(255); }

// The marker is matched in any case: "a<cr>b" becomes "a", CR LF, "b".
QString UCBarcode::setCharacters(const QString& text) const {
  try {
    static const QRegularExpression marker(QStringLiteral("<CR>"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.replace(marker, QStringLiteral("\r\n"));
  } catch (...) {
    ReportError(QStringLiteral("setCharacters"), kModule);
    return QString();
  }
}

// Only CR LF pairs become "<CR>"; a lone LF or CR stays as it is.
QString UCBarcode::getCharacters(const QString& text) const {
  try {
    QString result = text;
    return result.replace(QStringLiteral("\r\n"), QStringLiteral("<CR>"));
  } catch (...) {
    ReportError(QStringLiteral("getCharacters"), kModule);
    return QString();
  }
}

// --- geometry ------------------------------------------------------------

void UCBarcode::realSizeSet() { MyResize(); }
void UCBarcode::zoomedSizeSet() { MyZoomResize(); }

// For real sizes the inset and border width scale with zoom: at zoom 2 the engine sits 30 twips in
// and the border is 2 pixels wide.
void UCBarcode::MyResize() {
  try {
    const double z = CurrentZoom();
    layOutEngine(15 * z, z);
  } catch (...) {
    ReportError(QStringLiteral("MyResize"), kModule);
  }
}

// Zoomed sizes take a plain 15-twip inset and a 1-pixel border.
void UCBarcode::MyZoomResize() {
  try {
    layOutEngine(15, 1);
  } catch (...) {
    ReportError(QStringLiteral("MyZoomResize"), kModule);
  }
}

// The engine sits `inset` inside the item on every side, but is never less
// than 30 twips either way; the border is drawn `borderWidth` pixels wide.
void UCBarcode::layOutEngine(double inset, double borderWidth) {
  const double W = storedWidth_;
  const double H = storedHeight_;
  // Written as !(x > 0), this also stops NaN; the layout keeps its last state until both sizes are
  // positive.
  if (!(W > 0) || !(H > 0)) return;
  double w = W - 2 * inset;
  double h = H - 2 * inset;
  // On a 600 x 300 item with inset 15 the engine gets 15, 15, 570, 270; on a 50 x 50 item w would
  // be 20 and becomes 30, reaching past the item's edge.
  if (!(w > 30)) w = 30;
  if (!(h > 30)) h = 30;
  engineRect_ = QRectF(inset, inset, w, h);
  borderWidth_ = static_cast<int>(RoundHalfEven(borderWidth));
  // The border rectangle is shortened by borderWidth on the right and bottom.
  borderRect_ = QRectF(0, 0, W - borderWidth, H - borderWidth);
  update();
}

// With zero sizes layOutEngine returns early, leaving the layout as it was until new sizes are
// stored.
void UCBarcode::ClearSizeVariables() {
  storedHeight_ = 0;
  storedWidth_ = 0;
}

// Converts a twips rectangle to widget pixels at the screen's twips per pixel.
void UCBarcode::placeElement(QWidget* element, const QRectF& twips) {
  const double tx = screenTwipsPerPixelX();
  const double ty = screenTwipsPerPixelY();
  element->setGeometry(TwipsToPixels(twips.left(), tx), TwipsToPixels(twips.top(), ty),
                       TwipsToPixels(twips.width(), tx), TwipsToPixels(twips.height(), ty));
}

// Each resize validates and redraws, so the message and picture follow the new size.
void UCBarcode::windowResized() { RefreshAndValidateBarcode(); }

// --- validation ----------------------------------------------------------

long UCBarcode::GetBarcodeMinPixels() {
  // A result of 0 means the engine will not show the text: a two-dimensional type with fewer than
  // two characters, or EAN-13 with a non-numeric text. The engine's current text is used, so
  // callers set it first (checkIfValid does).
  const QString& text = engine_.Text();
  const long symbology = engine_.Symbology();
  const bool twoDimensional = symbology == kPdf417 || symbology == kQrCode || symbology == kDataMatrix;
  if (text.size() < 2 && twoDimensional) return 0;
  if (symbology == kEan13 && !IsNumeric(text)) return 0;
  return engine_.MinimumWidthPixels();
}

void UCBarcode::checkIfValid() {
  try {
    // A zero zoom is set to 1 here so the divisions below can go ahead.
    if (SessionState::ZoomFactor == 0) SessionState::ZoomFactor = 1;
    engine_.setText(trueCaption_);
    // The minimum in twips: 100 pixels at 15 twips per pixel is 1500.
    const double minimum = screenTwipsPerPixelX() * static_cast<double>(GetBarcodeMinPixels());
    // With orientation 0 or 1800 the symbol's length runs along the width; with any other value it
    // runs along the height.
    const bool alongWidth = orientation_ == 0 || orientation_ == 1800;
    // engineRect_ is zoomed, so it is divided back: 3000 twips at zoom 2 gives 1500, equal to the
    // minimum above, so it fits.
    const double available = (alongWidth ? engineRect_.width() : engineRect_.height()) / CurrentZoom();
    // A minimum of 1 twip or less counts as a refusal by the engine. A PDF417 refusal is checked
    // first and has its own message; then lack of room; then the engine's too-long flag; then any
    // other refusal.
    if (minimum <= 1 && barcodeType_ == kPdf417) {
      errorMessage_ = QString::fromLatin1(kPdf417Message);
      ShowErrorButton(QStringLiteral("Rows or Cols too Small"), kRed);
    } else if (available < minimum) {
      errorMessage_ = QString::fromLatin1(kTooSmallMessage);
      ShowErrorButton(QStringLiteral("Barcode too Small"), kOrange);
    } else if (minimum <= 1 && engine_.LastValueTooLong()) {
      // "Enter more data" would tell the opposite of the truth here.
      errorMessage_ = QString::fromLatin1(kTooLongMessage);
      ShowErrorButton(QStringLiteral("Value too long"), kRed);
    } else if (minimum <= 1) {
      errorMessage_ = QString::fromLatin1(kCannotShowMessage);
      ShowErrorButton(QStringLiteral("Unable to display, enter more data"), kBlue);
    } else {
      hideError();
    }
  } catch (...) {
    ReportError(QStringLiteral("checkIfValid"), kModule);
  }
}

void UCBarcode::hideError() {
  picMsg_->hide();
  errorMessage_.clear();
  helpIcon_->hide();
  errorShown_ = false;
}

// The icon sits 15 x zoom twips from the top-left corner, and the strip covers the whole stored
// size in the given colour.
void UCBarcode::ShowErrorButton(const QString& caption, long colour) {
  try {
    const double z = CurrentZoom();
    helpIcon_->setInfo(errorMessage_);
    helpRect_ = QRectF(15 * z, 15 * z, kHelpIconTwips, kHelpIconTwips);
    placeElement(helpIcon_, helpRect_);
    helpIcon_->show();

    QPalette palette = picMsg_->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    picMsg_->setPalette(palette);
    const QRectF overlay(0, 0, storedWidth_, storedHeight_);
    placeElement(picMsg_, overlay);
    picMsg_->show();
    errorColour_ = colour;
    errorShown_ = true;

    // The caption is centred in the strip right of the icon, 15 x z twips
    // clear on either side.
    const double left = helpRect_.left() + helpRect_.width() + 15 * z;
    // For an overlay 3000 twips wide at zoom 1: the icon covers 15 to 285, the caption starts at
    // 300 and is 2685 wide, ending 15 twips short of the edge.
    double width = RoundHalfEven((overlay.width() - 30 * z) - (helpRect_.width() + helpRect_.left()));
    if (width < 0) width = 0;
    captionRect_ = QRectF(left, 0, width, overlay.height());
    lblMsg_->setText(caption);
    placeElement(lblMsg_, captionRect_);
    // The strip was shown after the icon, so the icon is raised to stay clickable above it.
    helpIcon_->raise();
  } catch (...) {
    ReportError(QStringLiteral("ShowErrorButton"), kModule);
  }
}

// Empty while no message is shown.
QString UCBarcode::errorCaption() const { return errorShown_ ? lblMsg_->text() : QString(); }

// checkIfValid hands trueCaption_ to the engine first, so the redraw encodes the current value;
// the picture is redrawn even when a message covers it.
bool UCBarcode::RefreshAndValidateBarcode() {
  try {
    checkIfValid();
    return RedrawBarcode();
  } catch (...) {
    ReportError(QStringLiteral("RefreshAndValidateBarcode"), kModule);
    return false;
  }
}

// --- painting ------------------------------------------------------------

void UCBarcode::PaintBarcode(QPainter& painter, int x, int y, int width, int height) {
  // The rectangle is in the pixels of the painter's device.
  DrawBarcodeItem(painter, engine_, QRect(x, y, width, height));
}

bool UCBarcode::RedrawBarcode() {
  try {
    engine_.Refresh();
    // Drawn at the screen's own pixel density, so bars stay sharp on a
    // high-density screen; painting on it still counts in widget pixels.
    const qreal density = devicePixelRatioF();
    // At least 1 x 1, so the image is never null: a 200 x 100 widget at density 2 gets a 400 x 200
    // image.
    const QSize size = (QSizeF(this->size().expandedTo(QSize(1, 1))) * density).toSize();
    // The image is made again only when its size or density changes; otherwise it is refilled.
    if (picture_.size() != size || picture_.devicePixelRatio() != density) {
      picture_ = QImage(size, QImage::Format_RGB32);
      picture_.setDevicePixelRatio(density);
    }
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    PaintBarcode(painter, ToPixels(engineRect_.left(), tx), ToPixels(engineRect_.top(), ty),
                 ToPixels(engineRect_.width(), tx), ToPixels(engineRect_.height(), ty));
    painter.end();
    update();
    return true;
  } catch (...) {
    ReportError(QStringLiteral("RedrawBarcode"), kModule);
    return false;
  }
}

// The white fill shows where the image does not reach, as before the first redraw, when picture_
// is null.
void UCBarcode::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, picture_);
  if (borderShown_) {
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    // At zoom below 0.5 the border width rounds to 0, and it is still drawn 1 pixel wide.
    const int w = std::max(1, borderWidth_);
    const QRect outline(TwipsToPixels(borderRect_.left(), tx), TwipsToPixels(borderRect_.top(), ty),
                        TwipsToPixels(borderRect_.width(), tx), TwipsToPixels(borderRect_.height(), ty));
    // Inside the outline, as a shape's border is drawn.
    const QRect inner = outline.adjusted(0, 0, -w, -w);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::NoBrush);
    const QColor grey = ToQColor(kBorderColour);
    // Four strips of width w: top, bottom, left, right. For a 100 x 50 outline and w 2 they are
    // (0,0,100,2), (0,48,100,2), (0,0,2,50) and (98,0,2,50), together covering the outline
    // exactly.
    p.fillRect(QRect(inner.left(), inner.top(), inner.width() + w, w), grey);
    p.fillRect(QRect(inner.left(), inner.bottom() + 1, inner.width() + w, w), grey);
    p.fillRect(QRect(inner.left(), inner.top(), w, inner.height() + w), grey);
    p.fillRect(QRect(inner.right() + 1, inner.top(), w, inner.height() + w), grey);
  }
}

bool UCBarcode::GeneratePicture(QPaintDevice& DestObject, double XTwips, double YTwips, double dTwipsPerPixelX,
                                double dTwipsPerPixelY, qint32 lLeftPrinterMargin, qint32 lTopPrinterMargin) {
  try {
    // An empty text counts as success with nothing drawn.
    if (engine_.Text().isEmpty()) return true;
    QPainter painter(&DestObject);
    // Another painter is already at work on the target (a printer page).
    if (!painter.isActive()) throw AppError(errnum::kGeneric, QStringLiteral("The drawing target cannot be painted on"));
    return GeneratePicture(painter, XTwips, YTwips, dTwipsPerPixelX, dTwipsPerPixelY, lLeftPrinterMargin,
                           lTopPrinterMargin);
  } catch (...) {
    ReportError(QStringLiteral("GeneratePicture"), kModule);
    return false;
  }
}

// X and Y become target pixels, less the margins in printer pixels: X 1440 at 2.4 twips per pixel
// is 600, and a 240-twip margin on that printer is 100, so drawing starts at 500.
bool UCBarcode::GeneratePicture(QPainter& DestObject, double XTwips, double YTwips, double dTwipsPerPixelX,
                                double dTwipsPerPixelY, qint32 lLeftPrinterMargin, qint32 lTopPrinterMargin) {
  try {
    if (engine_.Text().isEmpty()) return true;
    double leftMargin = 0;
    double topMargin = 0;
    // Margins are converted only when either one is positive; otherwise both stay 0.
    if (lLeftPrinterMargin > 0 || lTopPrinterMargin > 0) {
      // The margins are the printer's, so they go by the printer's pixels:
      // those of the target when it is the printer.
      const QPaintDevice* device = DestObject.device();
      const bool printer = device && device->devType() == QInternal::Printer;
      const double px = printer ? TwipsPerPixelX(*device) : dTwipsPerPixelX;
      const double py = printer ? TwipsPerPixelY(*device) : dTwipsPerPixelY;
      if (px == 0 || py == 0) throw AppError(11, QStringLiteral("Division by zero"));
      leftMargin = lLeftPrinterMargin / px;
      topMargin = lTopPrinterMargin / py;
    }
    if (dTwipsPerPixelX == 0 || dTwipsPerPixelY == 0) throw AppError(11, QStringLiteral("Division by zero"));
    // ToPixels with 1 only rounds and checks the range. The size comes from engineRect_, converted
    // at the target's twips per pixel.
    PaintBarcode(DestObject, ToPixels(XTwips / dTwipsPerPixelX - leftMargin, 1),
                 ToPixels(YTwips / dTwipsPerPixelY - topMargin, 1), ToPixels(engineRect_.width(), dTwipsPerPixelX),
                 ToPixels(engineRect_.height(), dTwipsPerPixelY));
    return true;
  } catch (...) {
    ReportError(QStringLiteral("GeneratePicture"), kModule);
    return false;
  }
}

// The clipboard is cleared first, so it stays empty when drawing fails. The image is the engine
// rectangle in screen pixels, at least 1 x 1, on the palette's base colour.
void UCBarcode::CopyToClipboard() {
  try {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    const double tx = screenTwipsPerPixelX();
    const double ty = screenTwipsPerPixelY();
    QImage picSave(std::max(1, ToPixels(engineRect_.width(), tx)), std::max(1, ToPixels(engineRect_.height(), ty)),
                   QImage::Format_RGB32);
    picSave.fill(QApplication::palette().color(QPalette::Base));
    if (!GeneratePicture(picSave, 0, 0, tx, ty, 0, 0)) return;
    auto* data = new QMimeData;
    data->setImageData(picSave);
    // The text is the encoded value, not the stored caption; the clipboard takes ownership of the
    // QMimeData.
    data->setText(engine_.Text());
    clipboard->setMimeData(data);
  } catch (...) {
    ReportError(QStringLiteral("CopyToClipboard"), kModule);
  }
}

// Only repaints; the cached picture is not drawn again.
void UCBarcode::BorderVisible(bool bShow) {
  borderShown_ = bShow;
  update();
}

// --- sizes and copies -----------------------------------------------------

void UCBarcode::ResetSize() {
  // Needs at least 2 pixels. 100 pixels at 15 twips per pixel gives 101 x 15 + 30 = 1545 twips,
  // set as the width for orientation 0 or 1800 and as the height otherwise; zoom is not applied
  // here.
  try {
    const long n = GetBarcodeMinPixels();
    if (n < 2) return;
    const double length = static_cast<double>(n + 1) * screenTwipsPerPixelX() + 30;
    if (orientation_ == 0 || orientation_ == 1800) {
      setMyWidth(length);
    } else {
      setMyHeight(length);
    }
  } catch (...) {
    ReportError(QStringLiteral("ResetSize"), kModule);
  }
}

// 100 pixels at 15 twips per pixel and zoom 2 gives 1500 + 60 = 1560, rounded half to even; 0
// after an error.
qint32 UCBarcode::GetMinWidth() {
  try {
    const double twips = screenTwipsPerPixelX() * static_cast<double>(GetBarcodeMinPixels()) + 30 * CurrentZoom();
    return static_cast<qint32>(RoundHalfEven(twips));
  } catch (...) {
    ReportError(QStringLiteral("GetMinWidth"), kModule);
    return 0;
  }
}

// The encoded value is looked up from Caption, which is cut to 255 characters. setFontType applies
// the copy's old bold and italic, so setBold and setItalic must follow it. Geometry is set last,
// then the copy is raised, redrawn and shown.
void UCBarcode::ReplicateBarcode(UCBarcode& NewObject) {
  try {
    NewObject.setBarcodeType(BarcodeType());
    NewObject.setAlignment(Alignment());
    NewObject.setSourceType(SourceType());
    const QString caption = Caption();
    NewObject.setTrueCaption(caption, GetFirstDBEntry(caption));
    NewObject.setECLevel(ECLevel());
    NewObject.setFontSize(FontSize());
    NewObject.setFontType(FontType());
    NewObject.setBold(Bold());
    NewObject.setItalic(Italic());
    NewObject.setStrikethrough(Strikethrough());
    NewObject.setUnderline(Underline());
    NewObject.setForeColor(ForeColor());
    NewObject.setBackColor(BackColor());
    NewObject.setShowText(ShowText());
    NewObject.setAllowFullScalling(AllowFullScalling());
    NewObject.setOrientation(Orientation());
    NewObject.setMyWidth(MyWidth());
    NewObject.setMyHeight(MyHeight());
    NewObject.setMyTop(MyTop());
    NewObject.setMyLeft(MyLeft());
    NewObject.raise();
    NewObject.RefreshAndValidateBarcode();
    NewObject.show();
  } catch (...) {
    ReportError(QStringLiteral("ReplicateBarcode"), kModule);
  }
}

}  // namespace lorvane
