#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "pagesetup/LabelStockCatalogue.h"

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace lorvane {

// The "New Label" gallery: a modal window that lists the built-in label
// stocks on tabs and answers with the chosen one. The caller may disable
// Cancel before showing it, shows it through runModal, then reads result()
// (Accepted when confirmed), selectedTab() and SelectedValues().
class NewLabelGallery : public QDialog {
  Q_OBJECT
 public:
  explicit NewLabelGallery(QWidget* parent = nullptr);

  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QTabWidget* stockTabs() const { return stockTabs_; }
  // The list of a tab (Marlow's is never shown).
  QTreeWidget* list(StockTab tab) const;

  // The current tab: Custom, Tower or Redfern.
  StockTab selectedTab() const;
  // The chosen entry of the current tab's list, or null.
  QTreeWidgetItem* SelectedItem() const;
  // The ten value texts of the chosen entry; ten "0" on the custom tab.
  QStringList SelectedValues() const;

  // Shows the tabs and restores the tab and entry last confirmed.
  void restoreLastChoice();
  // Remembers the choice, answers "1" and hides the window.
  void confirmChoice();
  void cancelChoice();
  // The list of the new current tab takes the focus.
  void focusCurrentList();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void fillStockLists();
  void buildStockList(QTreeWidget* list, StockTab tab);
  void chooseEntry(QTreeWidget* list, int position);

  QTabWidget* stockTabs_ = nullptr;
  QTreeWidget* lists_[4] = {};
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  bool restoredOnShow_ = false;
};

}  // namespace lorvane
