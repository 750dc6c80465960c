#include "web/frmReportErrorBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "Version.h"
#include "platform/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/SmallRoutines.h"
#include "web/FormLayout.h"
#include "web/HTTPClass.h"
#include "web/UCLogo.h"
#include "web/WebAddress.h"

namespace lorvane {

namespace {
const QColor kErrorRed = ColourFromBgr(0x000000C0);
}  // namespace

frmReportErrorBox::frmReportErrorBox(QWidget* parent) : QDialog(parent) {
  setObjectName("frmReportErrorBox");
  setWindowTitle(" ");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const QColor back = ColourFromBgr(0x00EEEAE9);
  SetBackColour(this, back);
  SetFont(this, "MS Sans Serif", 9.75);
  setFixedSize(ScreenPixels(6120), ScreenPixels(5925));

  UCLogo1 = new UCLogo(this);
  UCLogo1->setObjectName("UCLogo1");
  PlaceInTwips(UCLogo1, 0, 0, 6210, 1200);

  fraError = new QGroupBox("Runtime Error..", this);
  fraError->setObjectName("fraError");
  SetFont(fraError, "MS Sans Serif", 12, true);
  QPalette red = fraError->palette();
  red.setColor(QPalette::WindowText, kErrorRed);
  fraError->setPalette(red);
  PlaceInTwips(fraError, 120, 1320, 5850, 2310);
  fraError->installEventFilter(this);

  lblErrorDescription = new QLabel(fraError);
  lblErrorDescription->setObjectName("lblErrorDescription");
  lblErrorDescription->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblErrorDescription->setWordWrap(true);
  lblErrorDescription->setPalette(red);
  PlaceInTwips(lblErrorDescription, 180, 525, 5490, 1635);
  // Clicks on the text count as clicks on the frame.
  lblErrorDescription->setAttribute(Qt::WA_TransparentForMouseEvents);

  lblCaption = new QLabel(
      "If you want to be notified when this error is corrected, then supply us with either your email address or "
      "contact number",
      this);
  lblCaption->setObjectName("lblCaption");
  lblCaption->setWordWrap(true);
  PlaceInTwips(lblCaption, 150, 3810, 5385, 615);

  txtContactDetail = new QLineEdit(this);
  txtContactDetail->setObjectName("txtContactDetail");
  PlaceInTwips(txtContactDetail, 210, 4440, 5265, 375);

  cmdYes = new QPushButton("Report", this);
  cmdYes->setObjectName("cmdYes");
  cmdYes->setDefault(true);
  PlaceInTwips(cmdYes, 3180, 5400, 1305, 375);
  connect(cmdYes, &QPushButton::clicked, this, &frmReportErrorBox::cmdYes_Click);

  cmdNo = new QPushButton("Cancel", this);
  cmdNo->setObjectName("cmdNo");
  cmdNo->setAutoDefault(false);
  PlaceInTwips(cmdNo, 4680, 5400, 1305, 375);
  connect(cmdNo, &QPushButton::clicked, this, &frmReportErrorBox::cmdNo_Click);

  txtContactDetail->setFocus();
}

void frmReportErrorBox::setErrorDescription(const QString& text) {
  lblErrorDescription->setText(MaskSecrets(text).replace("\r\n", "\n"));
}

void frmReportErrorBox::setModuleName(const QString& name) { moduleName_ = name; }

void frmReportErrorBox::cmdYes_Click() {
  const QString contact = txtContactDetail->text();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  hide();

  HTTPClass client;
  // The answer is not looked at: a short one is all it takes.
  client.SetAnswerLimit(4096);
  client.Fields("Error", MaskSecrets(m_FullErrorDescription));
  client.Fields("Module", moduleName_);
  client.Fields("ErrorLog", "");
  client.Fields("Version", kVersionString);
  client.Fields("User", "<BR>" + contact);
  client.Fields("Type", kProductWord);
  if (client.OpenHTTP(WebServerAddress())) {
    client.SendRequest(QStringLiteral("ReportABug%1.asp").arg(kVersionMark), "POST", true);
  }
  // The client may have reported an error of its own, which clears the cursor already.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void frmReportErrorBox::cmdNo_Click() { hide(); }

void frmReportErrorBox::keyPressEvent(QKeyEvent* event) {
  // Y and N answer for the buttons, but not while the contact box has the
  // focus: an e-mail address or a name may hold those letters.
  const bool inContactBox = focusWidget() == txtContactDetail;
  if (!inContactBox && event->key() == Qt::Key_Y) {
    cmdYes_Click();
    return;
  }
  if (!inContactBox && event->key() == Qt::Key_N) {
    cmdNo_Click();
    return;
  }
  // Esc does not cancel a report; only the Cancel button and the close box do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool frmReportErrorBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fraError && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers mods =
        mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mouse->button() == Qt::RightButton && mods == Qt::ShiftModifier) {
      MsgBox(MaskSecrets(fraErrorTag), MsgButtons::OK, MsgIcon::None);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// The report window on screen, if any: a new report closes it first.
QPointer<frmReportErrorBox>& openReportWindow() {
  static QPointer<frmReportErrorBox> window;
  return window;
}

void showReportWindow(const ErrorReport& report) {
  auto* box = new frmReportErrorBox;
  QPointer<frmReportErrorBox> guard(box);
  openReportWindow() = box;
  LoadFormWithIcon(box);
  box->m_FullErrorDescription = MaskSecrets(report.fullText);
  box->fraErrorTag = box->m_FullErrorDescription;
  box->setErrorDescription(report.errorDescription);
  box->setModuleName(report.moduleName);
  box->fraError->setTitle(report.frameCaption);
  ShowModal(*box);
  if (guard) delete guard.data();
}

void closeReportWindow() {
  // A report raised while this window is busy (its own post failing) must
  // not delete it under its feet: hide it and let it go later.
  QPointer<frmReportErrorBox>& window = openReportWindow();
  if (!window) return;
  window->hide();
  window->deleteLater();
  window = nullptr;
}

}  // namespace

void installErrorReportWindow() {
  ErrorReporterHooks& hooks = errorReporterHooks();
  hooks.showReportWindow = showReportWindow;
  hooks.closeReportWindow = closeReportWindow;
}

}  // namespace lorvane
