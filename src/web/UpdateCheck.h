#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "windowkit/ConfirmBox.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace lorvane {

// Asks the web server for the number of the latest version. "" when the
// server cannot be reached or its answer is not a version number (digits
// and dots) in a successful reply.
QString checkForUpgrades();

// "Product Updates": asks whether the program checks for updates at every
// start. Accepted by OK, the default button (Return); checkChoiceBox then
// holds the choice (0 check, 1 never).
class UpdateCheckDialog : public QDialog {
  Q_OBJECT
 public:
  explicit UpdateCheckDialog(QWidget* parent = nullptr);

  QLabel* questionLabel = nullptr;
  QComboBox* checkChoiceBox = nullptr;
  QLabel* noteLabel = nullptr;
  QPushButton* okButton = nullptr;

  void acceptChoice();
};

// The OK/Cancel box with "Don't show this message again": shows `message`
// under `category` and returns true for OK. A suppressed category answers
// `whenSuppressed` without showing.
using OkCancelQuestion =
    std::function<bool(const QString& message, const QString& category, ConfirmAnswer whenSuppressed)>;

// The update steps of start-up: asks the preference "Check"/"Updates" on the
// first run, checks the server when the user chose to, and offers a newer
// version through `ask`. Returns true when the user accepted the offer: the
// download page is open and the program must end at once. Unexpected errors
// are left to start-up's own error handling.
bool runUpdateCheckAtStart(const OkCancelQuestion& ask);
// The same, asking through ConfirmBox.
bool runUpdateCheckAtStart();

// Start-up's update steps without holding up the start: the preference is
// asked at once (first run); the server is asked once the program's event
// loop runs, with the window up, and a newer version is offered then.
// Taking the offer opens the download page and ends the program.
void startUpdateCheck(const OkCancelQuestion& ask);
void startUpdateCheck();

}  // namespace lorvane
