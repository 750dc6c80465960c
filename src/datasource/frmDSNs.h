#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QMenuBar;
class QPushButton;
class QTreeWidget;

namespace lorvane {

// The ODBC data-source picker. The caller loads it, calls FillDSNs with the
// name to preselect, shows it through ShowModal and reads Tag(): the chosen
// name after OK, or what FillDSNs stored after Cancel.
class frmDSNs : public QDialog {
  Q_OBJECT
 public:
  explicit frmDSNs(QWidget* parent = nullptr);

  const QString& Tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

  QTreeWidget* lstDSN() const { return lstDSN_; }
  QPushButton* cmdApply() const { return cmdApply_; }
  QPushButton* cmdCancel() const { return cmdCancel_; }
  QAction* mnuAddDSN() const { return mnuAddDSN_; }
  QAction* mnuRefresh() const { return mnuRefresh_; }

  // Lists the data sources and preselects `sItemToSelect` (case counts), or
  // when it is empty the name held in the Tag; a non-empty name is kept in
  // the Tag.
  void FillDSNs(const QString& sItemToSelect);
  // OK and a double click: the selected name becomes the Tag and the window
  // hides; nothing happens without a selection.
  void cmdApply_Click();
  void cmdCancel_Click();
  // Starts the ODBC data source administrator and returns at once.
  void mnuAddDSN_Click();
  void mnuRefresh_Click();

  // Starts a program without waiting for it; true when it started. Tests
  // put in their own.
  static std::function<bool(const QString& program)>& programStarter();

 protected:
  void reject() override;

 private:
  QString tag_;
  QTreeWidget* lstDSN_ = nullptr;
  QPushButton* cmdApply_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QAction* mnuAddDSN_ = nullptr;
  QAction* mnuRefresh_ = nullptr;
};

}  // namespace lorvane
