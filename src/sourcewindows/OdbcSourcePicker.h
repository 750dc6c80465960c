#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QMenuBar;
class QPushButton;
class QTreeWidget;

namespace lorvane {

// The ODBC data-source picker. The caller loads it, calls fillSourceList with the
// name to preselect, shows it through runModal and reads chosenSource(): the
// chosen name after OK, or what fillSourceList stored after Cancel.
class OdbcSourcePicker : public QDialog {
  Q_OBJECT
 public:
  explicit OdbcSourcePicker(QWidget* parent = nullptr);

  const QString& chosenSource() const { return chosenSource_; }

  QTreeWidget* sourceList() const { return sourceList_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QAction* addSourceAction() const { return addSourceAction_; }
  QAction* refreshListAction() const { return refreshListAction_; }

  // Lists the data sources and preselects `nameToSelect` (case counts), or
  // when it is empty the name held in chosenSource(); a non-empty name is
  // kept there.
  void fillSourceList(const QString& nameToSelect);
  // OK and a double click: the selected name becomes chosenSource() and the window
  // hides; nothing happens without a selection.
  void confirmChoice();
  void cancelDialog();
  // Starts the ODBC data source administrator and returns at once.
  void startOdbcAdministrator();
  void refreshSourceList();

  // Starts a program without waiting for it; true when it started. The
  // system's own until a test hands in another.
  void setProgramStarter(std::function<bool(const QString& program)> starter) { programStarter_ = std::move(starter); }

 protected:
  void reject() override;

 private:
  QString chosenSource_;
  QTreeWidget* sourceList_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QAction* addSourceAction_ = nullptr;
  QAction* refreshListAction_ = nullptr;
  std::function<bool(const QString& program)> programStarter_;
};

}  // namespace lorvane
