/*
 * Asks an OK/Cancel question with a "Don't show this message again" box, and keeps the answer in
 * the tag: "1" for OK, empty for anything else. SetMessage loads the text and category, then
 * either shows the window modally or, when the category's setting under "Message" is not empty,
 * answers at once with the caller's default. OK, Cancel and Esc save the suppression when the box
 * is ticked and then hide the window; the close box only clears the tag. ConfirmOKCancel runs the
 * whole sequence on a box of its own and reads the tag afterwards.
 */
#include "base/frmMessageBoxOKCancel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/Numbers.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ScreenPointer.h"

namespace lorvane {

namespace {
const char* const kSection = "Message";

// Converts each of the four twips values to screen pixels separately, so the layout below can be
// written in the same twips units as the window size.
QRect twipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPixels(left, kTwipsPerScreenPixel), TwipsToPixels(top, kTwipsPerScreenPixel),
               TwipsToPixels(width, kTwipsPerScreenPixel), TwipsToPixels(height, kTwipsPerScreenPixel));
}
}  // namespace

frmMessageBoxOKCancel::frmMessageBoxOKCancel(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmMessageBoxOKCancel");
  setWindowTitle(QString());
  setModal(true);
  const QColor back(233, 234, 238);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, back);
  setPalette(pal);
  setAutoFillBackground(true);
  // The window cannot be resized; the text box, check box and buttons are placed at fixed twips
  // positions inside this 6465 by 3645 area.
  setFixedSize(twipsRect(0, 0, 6465, 3645).size());

  txtCaption_ = new QPlainTextEdit(this);
  txtCaption_->setObjectName("txtCaption");
  txtCaption_->setReadOnly(true);
  txtCaption_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtCaption_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtCaption_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont captionFont("MS Sans Serif", 12);
  captionFont.setStyleHint(QFont::SansSerif);
  txtCaption_->setFont(captionFont);
  txtCaption_->setGeometry(twipsRect(0, 0, 6435, 2775));

  chkDontShow_ = new QCheckBox("Don't show this message again", this);
  chkDontShow_->setObjectName("chkDontShow");
  chkDontShow_->setGeometry(twipsRect(3780, 2880, 2595, 285));

  cmdApply_ = new QPushButton("OK", this);
  cmdApply_->setObjectName("cmdApply");
  cmdApply_->setGeometry(twipsRect(3660, 3270, 1305, 345));
  // With OK as the default button, Enter answers OK; Cancel is kept from ever becoming the default
  // when it has focus.
  cmdApply_->setDefault(true);
  cmdApply_->setAutoDefault(true);

  cmdCancel_ = new QPushButton("Cancel", this);
  cmdCancel_->setObjectName("cmdCancel");
  cmdCancel_->setGeometry(twipsRect(5115, 3270, 1305, 345));
  cmdCancel_->setAutoDefault(false);

  connect(cmdApply_, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // A loaded window answers Cancel until OK is pressed.
  tag_.clear();
}

void frmMessageBoxOKCancel::SetMessage(const QString& sMessage, const QString& sCat, const QString& sDefaultButton) {
  // Clears an hourglass the caller left on, whether or not the box shows.
  SetScreenMousePointer(MousePointer::Default);
  QString text = sMessage;
  // Turns each CR LF into a single newline, so no stray carriage return is shown in the plain text
  // box.
  text.replace("\r\n", "\n");
  txtCaption_->setPlainText(text);
  category_ = sCat;

  // An empty stored value means the category is not suppressed and the window is shown; any
  // non-empty value, not only "1", suppresses it.
  if (GetSetting(kSection, sCat, QString()).isEmpty()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect frame(QPoint(), size());
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
    cmdApply_->setFocus();
    ShowModal(*this);
    return;
  }

  // A suppressed request: "1" answers OK, "2" answers Cancel, and any other default leaves the tag
  // as the constructor left it, empty, which is also Cancel.
  const double answer = Val(sDefaultButton);
  if (answer == 1)
    tag_ = QStringLiteral("1");
  else if (answer == 2)
    tag_.clear();
}

// The tag is set before the window hides, so whoever reads Tag once the window is gone sees OK.
void frmMessageBoxOKCancel::cmdApply_Click() {
  tag_ = QStringLiteral("1");
  saveSuppression();
  hide();
}

void frmMessageBoxOKCancel::cmdCancel_Click() {
  hide();
  saveSuppression();
}

void frmMessageBoxOKCancel::saveSuppression() {
  if (chkDontShow_->isChecked()) SaveSetting(kSection, category_, QStringLiteral("1"));
}

void frmMessageBoxOKCancel::keyPressEvent(QKeyEvent* event) {
  // Esc is the Cancel button, with the check box it carries; only the close
  // box leaves without saving anything.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    cmdCancel_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmMessageBoxOKCancel::closeEvent(QCloseEvent* event) {
  // Closing from the title bar answers Cancel and saves nothing.
  tag_.clear();
  QDialog::closeEvent(event);
}

// The box lives on the stack: SetMessage returns either after the modal showing or at once for a
// suppressed category, and the tag is read before the box is destroyed.
bool ConfirmOKCancel(const QString& sMessage, const QString& sCat, const QString& sDefaultButton) {
  frmMessageBoxOKCancel box;
  box.SetMessage(sMessage, sCat, sDefaultButton);
  return box.Tag() == QLatin1String("1");
}

}  // namespace lorvane
