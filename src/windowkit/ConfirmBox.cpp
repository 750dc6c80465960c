/*
 * Implements the OK/Cancel question box whose "Don't show this message again" tick is stored under
 * the "Message" section, keyed by the category. ask either shows the box modally or, when the
 * category's setting holds any value, sets result() to the caller's default without showing
 * anything. confirm and decline end the dialog and store the tick. confirmOkCancel wraps
 * construct, ask and result into one call.
 */
#include "windowkit/ConfirmBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "Version.h"
#include "windowkit/ThemeColours.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "windowkit/ScreenPointer.h"

namespace lorvane {

namespace {
const char* const kSection = "Message";

// Converts each of the four twips values to pixels on its own, with the same twips-per-pixel
// factor.
QRect twipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left, kTwipsPerScreenPixel), TwipsToPixels(top, kTwipsPerScreenPixel),
               TwipsToPixels(width, kTwipsPerScreenPixel), TwipsToPixels(height, kTwipsPerScreenPixel));
}
}  // namespace

ConfirmBox::ConfirmBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("ConfirmBox");
  setWindowTitle(kAppTitle);
  setModal(true);
  const QColor back = SurfaceColour(QColor(233, 234, 238));
  QPalette pal = palette();
  SetSurface(pal, QPalette::Window, back);
  setPalette(pal);
  setAutoFillBackground(true);
  // Only the size is fixed here; ask centres the window before it shows.
  setFixedSize(twipsRect(0, 0, 6465, 3645).size());

  messageView_ = new QPlainTextEdit(this);
  messageView_->setObjectName("messageView");
  messageView_->setReadOnly(true);
  messageView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  messageView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  messageView_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont captionFont("MS Sans Serif", 12);
  captionFont.setStyleHint(QFont::SansSerif);
  messageView_->setFont(captionFont);
  messageView_->setGeometry(twipsRect(0, 0, 6435, 2775));

  dontAskAgainBox_ = new QCheckBox("Don't show this message again", this);
  dontAskAgainBox_->setObjectName("dontAskAgainBox");
  // Right edge where the layout puts it; as wide as its caption needs.
  QRect dontAsk = twipsRect(3780, 2880, 2595, 285);
  // right() + 1 is the exclusive right edge. A box laid out 173 pixels wide whose caption needs
  // 200 keeps its right edge and starts 27 pixels further left. It never gets narrower than the
  // layout width.
  dontAsk.setLeft(dontAsk.right() + 1 - std::max(dontAsk.width(), dontAskAgainBox_->sizeHint().width()));
  dontAskAgainBox_->setGeometry(dontAsk);

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(twipsRect(3660, 3270, 1305, 345));
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);

  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setGeometry(twipsRect(5115, 3270, 1305, 345));
  cancelButton_->setAutoDefault(false);

  // The buttons go through confirm and decline rather than accept and reject, so the tick is
  // stored on either answer.
  connect(okButton_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { decline(); });

  // A loaded window answers Cancel until OK is pressed.
  setResult(QDialog::Rejected);
}

void ConfirmBox::ask(const QString& messageText, const QString& suppressionKey, ConfirmAnswer whenSuppressed) {
  // Clears an hourglass the caller left on, whether or not the box shows.
  SetScreenMousePointer(MousePointer::Default);
  QString text = messageText;
  text.replace("\r\n", "\n");
  messageView_->setPlainText(text);
  // Kept for saveSuppression, which runs only after the user answers.
  category_ = suppressionKey;

  // Only an unset or empty setting shows the box; any stored value, such as the "1" written by
  // saveSuppression, suppresses it.
  if (readSetting(kSection, suppressionKey, QString()).isEmpty()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame(QPoint(), size());
      // Centred on the primary screen's available area. With no primary screen, the window keeps
      // its position.
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
    okButton_->setFocus();
    // After runModal, result() holds what confirm, decline or closeEvent set.
    runModal(*this);
    return;
  }

  // For example, ConfirmAnswer::Cancel gives Rejected here, even if the tick was stored when OK
  // was pressed.
  setResult(whenSuppressed == ConfirmAnswer::OK ? QDialog::Accepted : QDialog::Rejected);
}

void ConfirmBox::confirm() {
  saveSuppression();
  done(QDialog::Accepted);
}

void ConfirmBox::decline() {
  done(QDialog::Rejected);
  saveSuppression();
}

void ConfirmBox::saveSuppression() {
  // The tick is stored whichever button is pressed. Later requests of that category then get the
  // caller's default, not the button that was pressed.
  if (dontAskAgainBox_->isChecked()) writeSetting(kSection, category_, QStringLiteral("1"));
}

void ConfirmBox::keyPressEvent(QKeyEvent* event) {
  // Esc is the Cancel button, with the check box it carries; only the close
  // box leaves without saving anything.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // click() runs decline, so Esc stores the tick just as the Cancel button does.
    cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ConfirmBox::closeEvent(QCloseEvent* event) {
  // Closing from the title bar answers Cancel and saves nothing.
  setResult(QDialog::Rejected);
  QDialog::closeEvent(event);
}

bool confirmOkCancel(const QString& messageText, const QString& suppressionKey, ConfirmAnswer whenSuppressed) {
  // A fresh box for each question, so no result or tick carries over from an earlier one.
  ConfirmBox box;
  box.ask(messageText, suppressionKey, whenSuppressed);
  return box.result() == QDialog::Accepted;
}

}  // namespace lorvane
