#pragma once

#include <QDialog>
#include <QString>

#include "platform/Log.h"  // MaskSecrets

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lorvane {

class ErrorReporter;

class LogoBanner;

// Shows an unexpected error and offers to send a report of it to the web
// server, with an optional e-mail address or telephone number to answer to.
class ErrorReportDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ErrorReportDialog(QWidget* parent = nullptr);

  // The full report text, lines joined by "<BR>"; sent as "Error".
  QString fullReportText;
  // Shown on the frame by Shift + right click; the same report text.
  QString detailsText;

  // The description and the question shown in the frame.
  void setErrorDescription(const QString& text);
  // The module the error arose in; sent as "Module".
  void setModuleName(const QString& name);
  const QString& ModuleName() const { return moduleName_; }

  LogoBanner* logoBanner = nullptr;
  QGroupBox* errorGroup = nullptr;
  QLabel* descriptionLabel = nullptr;
  QLabel* captionLabel = nullptr;
  QLineEdit* contactBox = nullptr;
  QPushButton* reportButton = nullptr;
  QPushButton* cancelButton = nullptr;

  void sendReport();  // Report
  void dismiss();   // Cancel

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString moduleName_;
};

// Makes `reporter` show its reports in ErrorReportDialog. Start-up calls it
// once for the program's reporter.
void connectErrorReportWindow(ErrorReporter& reporter);

}  // namespace lorvane
