#pragma once

#include <QDialog>
#include <QString>

#include "platform/Log.h"  // MaskSecrets

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

class UCLogo;

// Shows an unexpected error and offers to send a report of it to the web
// server, with an optional e-mail address or telephone number to answer to.
class frmReportErrorBox : public QDialog {
  Q_OBJECT
 public:
  explicit frmReportErrorBox(QWidget* parent = nullptr);

  // The full report text, lines joined by "<BR>"; sent as "Error".
  QString m_FullErrorDescription;
  // Shown on the frame by Shift + right click; the same report text.
  QString fraErrorTag;

  // The description and the question shown in the frame.
  void setErrorDescription(const QString& text);
  // The module the error arose in; sent as "Module".
  void setModuleName(const QString& name);
  const QString& ModuleName() const { return moduleName_; }

  UCLogo* UCLogo1 = nullptr;
  QGroupBox* fraError = nullptr;
  QLabel* lblErrorDescription = nullptr;
  QLabel* lblCaption = nullptr;
  QLineEdit* txtContactDetail = nullptr;
  QPushButton* cmdYes = nullptr;
  QPushButton* cmdNo = nullptr;

  void cmdYes_Click();  // Report
  void cmdNo_Click();   // Cancel

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString moduleName_;
};

// Makes the error reporter show its reports in frmReportErrorBox. Start-up
// calls it once.
void installErrorReportWindow();

}  // namespace lorvane
