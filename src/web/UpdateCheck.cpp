#include "web/UpdateCheck.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "windowkit/ThemeColours.h"
#include "Version.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "base/ErrorReporter.h"
#include "windowkit/ConfirmBox.h"
#include "web/FormLayout.h"
#include "web/FormPost.h"
#include "web/LaunchURL.h"
#include "web/WebAddress.h"

namespace lorvane {

namespace {

// Only a plain version number counts as an answer: a proxy's or server's
// error page must never look like a newer version.
bool looksLikeVersion(const QString& text) {
  static const QRegularExpression version("^[0-9]+(\\.[0-9]+)*$");
  return text.size() <= 32 && version.match(text).hasMatch();
}

}  // namespace

QString checkForUpgrades() {
  return guarded("checkForUpgrades", "UpdateCheck", QString(), [&] {
    FormPost client;
    // The answer is a version number: anything longer is no answer.
    client.setAnswerLimit(256);
    QString answer;
    long status = 0;
    if (client.connectTo(WebServerAddress())) {
      answer = client.sendRequest(QStringLiteral("CheckForUpgrade%1.asp").arg(kVersionMark), "POST", true);
      status = client.lastStatus();
    }
    answer = answer.trimmed();
    if (status < 200 || status > 299 || !looksLikeVersion(answer)) return QString();
    return answer;
  });
}

UpdateCheckDialog::UpdateCheckDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("UpdateCheckDialog");
  setWindowTitle("Product Updates");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);
  setFixedSize(ScreenPixels(5220), ScreenPixels(2115));

  questionLabel = new QLabel("Updates : ", this);
  questionLabel->setObjectName("questionLabel");
  questionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetFont(questionLabel, "MS Sans Serif", 8.25);
  // Right-aligned to end where the window's layout puts it, inside the window.
  PlaceInTwips(questionLabel, 0, 300, 1005, 315);

  checkChoiceBox = new QComboBox(this);
  checkChoiceBox->setObjectName("checkChoiceBox");
  checkChoiceBox->addItems({"Automatically check for updates on startup.", "Never check for updates."});
  SetFont(checkChoiceBox, "MS Sans Serif", 8.25);
  PlaceInTwips(checkChoiceBox, 1170, 300, 3855, 315);

  noteLabel = new QLabel(
      "Please note : If you want to check for updates, the software will connect to the internet.  "
      "Some firewall packages could see this as a possible threat.",
      this);
  noteLabel->setObjectName("noteLabel");
  noteLabel->setWordWrap(true);
  noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetFont(noteLabel, "MS Sans Serif", 8.25);
  SetReadableTextColour(noteLabel, QPalette::WindowText, Qt::black);
  PlaceInTwips(noteLabel, 1200, 750, 3765, 825);

  okButton = new QPushButton("OK", this);
  okButton->setObjectName("okButton");
  // Return answers the question as OK does, wherever the focus is.
  okButton->setDefault(true);
  PlaceInTwips(okButton, 3720, 1620, 1305, 345);
  connect(okButton, &QPushButton::clicked, this, &UpdateCheckDialog::acceptChoice);

  // The box is as wide as its longest choice in this system's font; the
  // window and its OK button make room for it.
  checkChoiceBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  if (checkChoiceBox->sizeHint().width() > checkChoiceBox->width()) {
    const int grow = checkChoiceBox->sizeHint().width() - checkChoiceBox->width();
    checkChoiceBox->resize(checkChoiceBox->sizeHint().width(), checkChoiceBox->height());
    okButton->move(okButton->x() + grow, okButton->y());
    setFixedSize(width() + grow, height());
  }

  // Setting up
  checkChoiceBox->setCurrentIndex(0);
}

void UpdateCheckDialog::acceptChoice() {
  done(QDialog::Accepted);
}

namespace {

// The preference steps: asks on the first run. True when the user chose to
// check at every start.
bool UpdatePreferenceAllowsCheck() {
  QString preference = readSetting("Check", "Updates", "");
  if (preference.isEmpty()) {
    UpdateCheckDialog window;
    runModal(window);
    // "0" check, "1" never; "" when the window was closed without OK.
    const bool chosen = window.result() == QDialog::Accepted;
    writeSetting("Check", "Updates", chosen ? QString::number(window.checkChoiceBox->currentIndex()) : QString());
    preference = readSetting("Check", "Updates", "");
  }
  return preference == "0";
}

// Offers `latest` when it is newer; true when the user took the offer and
// the download page is open.
bool OfferUpdate(const QString& latest, const OkCancelQuestion& ask) {
  const QString running = kVersionString;
  // A plain comparison of the texts, as the server has always been answered.
  if (QString::compare(latest, running, Qt::CaseSensitive) <= 0) return false;
  const QString message = QStringLiteral("There is an update of %1 %2 available, do you want to download it now")
                              .arg(kAppTitle, kVersionMark);
  if (!ask || !ask(message, "Upgrade", ConfirmAnswer::Cancel)) return false;
  showMessageBox(QStringLiteral("After you have downloaded the update, install it as the download page describes, "
                        "then start %1 again.")
             .arg(kAppTitle),
         MessageButtons::OK, MessageIcon::Information);
  LaunchURLInNewWindow(WebPageAddress(QStringLiteral("Upgrade%1.asp?V=%2").arg(kVersionMark, running)));
  return true;
}

OkCancelQuestion okCancelBox() {
  return [](const QString& message, const QString& category, ConfirmAnswer whenSuppressed) {
    return confirmOkCancel(message, category, whenSuppressed);
  };
}

}  // namespace

bool runUpdateCheckAtStart(const OkCancelQuestion& ask) {
  if (!UpdatePreferenceAllowsCheck()) return false;
  return OfferUpdate(checkForUpgrades(), ask);
}

void startUpdateCheck(const OkCancelQuestion& ask) {
  if (!UpdatePreferenceAllowsCheck()) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [ask] {
    guarded("checkForUpgrades", "UpdateCheck", [&] {
      if (OfferUpdate(checkForUpgrades(), ask)) QCoreApplication::exit(0);
    });
  });
}

void startUpdateCheck() { startUpdateCheck(okCancelBox()); }

bool runUpdateCheckAtStart() { return runUpdateCheckAtStart(okCancelBox()); }

}  // namespace lorvane
