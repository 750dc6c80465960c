#pragma once

#include <QDialog>

#include "platform/Consent.h"
#include "windowkit/ShownUserWindows.h"

class QPlainTextEdit;
class QPushButton;

namespace lorvane {

class Project;

// Asks the user whether the open project may reach what it names beyond
// its own rows: the driver or data source, host, port, database and user
// of an ODBC connection with the statement it runs (the password masked),
// or a file that is not one of the project's own, and why. The statement
// opens scrolled to where what runs of it begins. "Allow" (Alt+A) answers
// yes; "Don't Allow" is the default button, and Escape or closing the
// window answer no as well.
class ConsentWindow : public QDialog {
  Q_OBJECT
 public:
  explicit ConsentWindow(const ConsentRequest& request, QWidget* parent = nullptr);

  QPushButton* allowButton() const { return allowButton_; }
  QPushButton* dontAllowButton() const { return dontAllowButton_; }
  // The statement shown, or null when there is none.
  QPlainTextEdit* statementBox() const { return statementBox_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  qsizetype statementStart_ = 0;
  QPushButton* allowButton_ = nullptr;
  QPushButton* dontAllowButton_ = nullptr;
  QPlainTextEdit* statementBox_ = nullptr;
};

// The program's windows for the layers below them: the shared ones, with
// the consent window over the active window asking for the project
// start-up made. Start-up installs them first thing, before the project is
// made; until it is handed over, the working copy's folder counts.
class ProgramWindows : public ShownUserWindows {
 public:
  bool allow(const ConsentRequest& request) override;
  QString projectFile() const override;
  void setProject(const Project* project) { project_ = project; }

 private:
  const Project* project_ = nullptr;
};

}  // namespace lorvane
