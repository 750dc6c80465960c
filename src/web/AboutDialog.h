#pragma once

#include <QDate>
#include <QDialog>

class QLabel;
class QPushButton;

namespace lorvane {

class LogoBanner;

// The about box: banner, version line, notice with the current year, and
// links to the support mailbox and the web site.
class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  // `today` fixes the date the notice shows (tests); by default the day the box opens.
  explicit AboutDialog(QWidget* parent = nullptr, QDate today = QDate::currentDate());

  // The labels 0 (version line), 4 (web site), 5 (notice) and 6 (e-mail);
  // nullptr for the others.
  QLabel* captionLabel(int index) const;
  LogoBanner* logoBanner = nullptr;
  QPushButton* closeButton = nullptr;

  // The version line: "Lorvane (Version : 3.1.0)" for version 3.1.0.
  static QString versionLine();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* captions_[7] = {};
};

// Opens the about box modally and unloads it when it is closed.
void showAbout(QWidget* parent = nullptr);

}  // namespace lorvane
