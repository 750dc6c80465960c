#include "web/ErrorReportDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include "windowkit/ThemeColours.h"
#include "Version.h"
#include "windowkit/Prompt.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "web/FormLayout.h"
#include "web/FormPost.h"
#include "web/LogoBanner.h"
#include "web/WebAddress.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {
const QColor kErrorRed = ColourFromBgr(0x000000C0);
}  // namespace

ErrorReportDialog::ErrorReportDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("ErrorReportDialog");
  setWindowTitle("Error Report");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  const QColor back = ColourFromBgr(0x00EEEAE9);
  SetBackColour(this, back);
  SetFont(this, "MS Sans Serif", 9.75);
  setFixedSize(ScreenPixels(6120), ScreenPixels(5925));

  logoBanner = new LogoBanner(this);
  logoBanner->setObjectName("logoBanner");
  // Across the window, not past its edge.
  logoBanner->setGeometry(0, 0, width(), ScreenPixels(1200));

  errorGroup = new QGroupBox("Runtime Error..", this);
  errorGroup->setObjectName("errorGroup");
  SetFont(errorGroup, "MS Sans Serif", 12, true);
  QPalette red = errorGroup->palette();
  red.setColor(QPalette::WindowText, ReadableText(red.color(QPalette::Window), kErrorRed));
  errorGroup->setPalette(red);
  PlaceInTwips(errorGroup, 120, 1320, 5850, 2310);
  errorGroup->installEventFilter(this);

  descriptionLabel = new QLabel(errorGroup);
  descriptionLabel->setObjectName("descriptionLabel");
  // Error texts come from anywhere (a project file among them): shown as
  // they are, never as markup.
  descriptionLabel->setTextFormat(Qt::PlainText);
  descriptionLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  descriptionLabel->setWordWrap(true);
  descriptionLabel->setPalette(red);
  PlaceInTwips(descriptionLabel, 180, 525, 5490, 1635);
  // Clicks on the text count as clicks on the frame.
  descriptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

  captionLabel = new QLabel(
      "If you want to be notified when this error is corrected, then supply us with either your email address or "
      "contact number",
      this);
  captionLabel->setObjectName("captionLabel");
  captionLabel->setWordWrap(true);
  // Two lines in a wide system font too, between the frame and the box.
  PlaceInTwips(captionLabel, 150, 3645, 5385, 780);

  contactBox = new QLineEdit(this);
  contactBox->setObjectName("contactBox");
  PlaceInTwips(contactBox, 210, 4440, 5265, 375);

  reportButton = new QPushButton("Report", this);
  reportButton->setObjectName("reportButton");
  reportButton->setDefault(true);
  PlaceInTwips(reportButton, 3180, 5400, 1305, 375);
  connect(reportButton, &QPushButton::clicked, this, &ErrorReportDialog::sendReport);

  cancelButton = new QPushButton("Cancel", this);
  cancelButton->setObjectName("cancelButton");
  cancelButton->setAutoDefault(false);
  PlaceInTwips(cancelButton, 4680, 5400, 1305, 375);
  connect(cancelButton, &QPushButton::clicked, this, &ErrorReportDialog::dismiss);

  contactBox->setFocus();
}

void ErrorReportDialog::setErrorDescription(const QString& text) {
  descriptionLabel->setText(MaskSecrets(text).replace("\r\n", "\n"));
}

void ErrorReportDialog::setModuleName(const QString& name) { moduleName_ = name; }

void ErrorReportDialog::sendReport() {
  const QString contact = contactBox->text();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  hide();

  FormPost client;
  // The answer is not looked at: a short one is all it takes.
  client.setAnswerLimit(4096);
  client.addField("Error", MaskSecrets(fullReportText));
  client.addField("Module", moduleName_);
  client.addField("ErrorLog", "");
  client.addField("Version", kVersionString);
  client.addField("User", "<BR>" + contact);
  client.addField("Type", kProductWord);
  if (client.connectTo(WebServerAddress())) {
    client.sendRequest(QStringLiteral("ReportABug%1.asp").arg(kVersionMark), "POST", true);
  }
  // The client may have reported an error of its own, which clears the cursor already.
  if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void ErrorReportDialog::dismiss() { hide(); }

void ErrorReportDialog::keyPressEvent(QKeyEvent* event) {
  // Y and N answer for the buttons, but not while the contact box has the
  // focus: an e-mail address or a name may hold those letters.
  const bool inContactBox = focusWidget() == contactBox;
  if (!inContactBox && event->key() == Qt::Key_Y) {
    sendReport();
    return;
  }
  if (!inContactBox && event->key() == Qt::Key_N) {
    dismiss();
    return;
  }
  // Esc does not cancel a report; only the Cancel button and the close box do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool ErrorReportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == errorGroup && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers mods =
        mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mouse->button() == Qt::RightButton && mods == Qt::ShiftModifier) {
      showMessageBox(MaskSecrets(detailsText), MessageButtons::OK, MessageIcon::None);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

namespace {

// The report window on screen, if any: a new report closes it first.
QPointer<ErrorReportDialog>& openReportWindow() {
  static QPointer<ErrorReportDialog> window;
  return window;
}

void showReportWindow(const ErrorReport& report) {
  auto* box = new ErrorReportDialog;
  QPointer<ErrorReportDialog> guard(box);
  openReportWindow() = box;
  applyAppIcon(box);
  box->fullReportText = MaskSecrets(report.fullText);
  box->detailsText = box->fullReportText;
  box->setErrorDescription(report.errorDescription);
  box->setModuleName(report.moduleName);
  box->errorGroup->setTitle(report.frameCaption);
  runModal(*box);
  if (guard) delete guard.data();
}

void closeReportWindow() {
  // A report raised while this window is busy (its own post failing) must
  // not delete it under its feet: hide it and let it go later.
  QPointer<ErrorReportDialog>& window = openReportWindow();
  if (!window) return;
  window->hide();
  window->deleteLater();
  window = nullptr;
}

}  // namespace

void connectErrorReportWindow(ErrorReporter& reporter) {
  // Direct: the report shows before ReportError returns, as its caller expects.
  QObject::connect(&reporter, &ErrorReporter::reportReady, &reporter, showReportWindow, Qt::DirectConnection);
  QObject::connect(&reporter, &ErrorReporter::reportStarting, &reporter, closeReportWindow, Qt::DirectConnection);
}

}  // namespace lorvane
