/*
 * Runs the "New Label" dialog: four tabbed lists of label templates, of which Custom holds one
 * "New Document" entry, Tower and Redfern are filled from the catalogue in name order, and Marlow
 * is left empty and hidden. Showing the dialog, and each later window activation, restores the tab
 * and the 1-based row saved under "Templates"; OK saves them again before accepting. The caller
 * reads the choice through SelectedItem and SelectedValues, which give the selected row's ten
 * value columns, or ten "0"s on the Custom tab. The close box is ignored; OK, Cancel, Esc and a
 * double click in a list are the only ways out.
 */
#include "pagesetup/NewLabelGallery.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "windowkit/ThemeColours.h"
#include "pagesetup/LabelStockCatalogue.h"
#include "platform/Numbers.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"

namespace lorvane {

namespace {

constexpr const char* kModule = "NewLabelGallery";
// Data role on column 0 holding each entry's 1-based catalogue number, which differs from its row
// once the list is sorted by name.
constexpr int kCatalogueNumberRole = Qt::UserRole + 1;

// Tab 1 (Marlow) is hidden by restoreLastChoice, so a saved 1 is not accepted as a tab.
bool isShownTab(int tab) { return tab == 0 || tab == 2 || tab == 3; }

}  // namespace

NewLabelGallery::NewLabelGallery(QWidget* parent) : QDialog(parent) {
  setObjectName("NewLabelGallery");
  setWindowTitle("New Label");
  // No close box: OK, Cancel, Enter, Esc and a double click are the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(ScreenPixels(9165), ScreenPixels(7560));
  setAutoFillBackground(true);
  QPalette pal = palette();
  SetSurface(pal, QPalette::Window, SurfaceColour(QColor(233, 234, 238)));
  setPalette(pal);

  stockTabs_ = new QTabWidget(this);
  stockTabs_->setObjectName("stockTabs");
  stockTabs_->setGeometry(ScreenPixels(30), ScreenPixels(30), ScreenPixels(9135) - 2, ScreenPixels(6945));
  const char* captions[4] = {"Custom Template", "Marlow Templates", "Tower Templates", "Redfern Templates"};
  const char* names[4] = {"customList", "marlowList", "towerList", "redfernList"};
  for (int i = 0; i < 4; ++i) {
    auto* list = new QTreeWidget;
    list->setObjectName(names[i]);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    // Mouse events reach the viewport, not the tree widget, so the double-click filter is set
    // there.
    list->viewport()->installEventFilter(this);
    lists_[i] = list;
    stockTabs_->addTab(list, captions[i]);
  }
  // Moving to another tab selects an entry on it if none is selected and gives it the focus.
  connect(stockTabs_, &QTabWidget::currentChanged, this, [this] { focusCurrentList(); });

  okButton_ = new QPushButton("OK", this);
  okButton_->setObjectName("okButton");
  okButton_->setGeometry(ScreenPixels(6330), ScreenPixels(7110), ScreenPixels(1305), ScreenPixels(345));
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  connect(okButton_, &QPushButton::clicked, this, [this] { confirmChoice(); });

  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("cancelButton");
  cancelButton_->setGeometry(ScreenPixels(7785), ScreenPixels(7110), ScreenPixels(1305), ScreenPixels(345));
  cancelButton_->setAutoDefault(false);
  connect(cancelButton_, &QPushButton::clicked, this, [this] { cancelChoice(); });

  fillStockLists();
}

QTreeWidget* NewLabelGallery::list(StockTab tab) const {
  const int index = static_cast<int>(tab);
  // An index outside 0..3, such as the -1 of a tab widget with no tabs, gives nullptr, which every
  // caller checks for.
  return index >= 0 && index < 4 ? lists_[index] : nullptr;
}

void NewLabelGallery::fillStockLists() {
  guarded("fillStockLists", kModule, [&] {
    // Until OK accepts, the dialog's result reads as Rejected.
    setResult(QDialog::Rejected);

    QTreeWidget* custom = list(StockTab::Custom);
    custom->clear();
    custom->setColumnCount(1);
    custom->setHeaderLabels({""});
    custom->setColumnWidth(0, ScreenPixels(9015) - 4);
    custom->setIconSize(QSize(33, 39));
    auto* blank = new QTreeWidgetItem(custom, QStringList{"New Document"});
    blank->setIcon(0, QPixmap::fromImage(DrawBlankDocument()));
    blank->setData(0, kCatalogueNumberRole, 1);

    QTreeWidget* tower = list(StockTab::Tower);
    buildStockList(tower, StockTab::Tower);
    // The Tower list starts on the last stock it was given.
    for (int i = 0; i < tower->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = tower->topLevelItem(i);
      // Every row is compared with the name of the Tower table's last entry, so that stock becomes
      // current; after the name sort it need not be the last row.
      if (item->text(0) == QLatin1String(StocksOf(StockTab::Tower).back().name)) tower->setCurrentItem(item);
    }
    buildStockList(list(StockTab::Redfern), StockTab::Redfern);
  });
}

void NewLabelGallery::buildStockList(QTreeWidget* list, StockTab tab) {
  list->clear();
  const QStringList headers = StockColumnHeaders();
  // Columns 1..10 carry the ten values, and SelectedValues reads them back by those column
  // numbers.
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHeaderLabels(headers);
  list->setWordWrap(true);
  list->setIconSize(QSize(130, 180));
  list->setColumnWidth(0, ScreenPixels(4400));
  list->setColumnWidth(1, ScreenPixels(2000));
  list->setColumnWidth(2, ScreenPixels(2000));
  list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  list->headerItem()->setTextAlignment(2, Qt::AlignCenter);
  // The eight value columns are carried but not shown.
  for (int c = 3; c < headers.size(); ++c) list->setColumnHidden(c, true);

  // Entries go in name order; each keeps the picture of its catalogue place.
  for (const LabelStock* stock : SortedStocksOf(tab)) {
    QStringList texts{QString::fromLatin1(stock->name)};
    texts << stock->texts();
    auto* item = new QTreeWidgetItem(list, texts);
    item->setTextAlignment(1, Qt::AlignCenter);
    item->setTextAlignment(2, Qt::AlignCenter);
    item->setIcon(0, QPixmap::fromImage(DrawStockSheet(*stock)));
    item->setData(0, kCatalogueNumberRole, stock->number);
  }
}

StockTab NewLabelGallery::selectedTab() const { return static_cast<StockTab>(stockTabs_->currentIndex()); }

QTreeWidgetItem* NewLabelGallery::SelectedItem() const {
  QTreeWidget* current = list(selectedTab());
  if (!current) return nullptr;
  const QList<QTreeWidgetItem*> selected = current->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

QStringList NewLabelGallery::SelectedValues() const {
  QStringList values;
  const StockTab tab = selectedTab();
  QTreeWidgetItem* item = (tab == StockTab::Tower || tab == StockTab::Redfern) ? SelectedItem() : nullptr;
  // Always ten texts: from columns 1..10 of the selected row, or "0" for each when the Custom tab
  // is open or nothing is selected.
  for (int i = 1; i <= 10; ++i) values << (item ? item->text(i) : QStringLiteral("0"));
  return values;
}

void NewLabelGallery::chooseEntry(QTreeWidget* list, int position) {
  if (!list || list->topLevelItemCount() == 0) return;
  // Positions are 1-based rows; any position out of range falls back to the first row, for example
  // 40 in a 39-row list.
  if (position < 1 || position > list->topLevelItemCount()) position = 1;
  QTreeWidgetItem* item = list->topLevelItem(position - 1);
  list->setCurrentItem(item);
  item->setSelected(true);
  list->scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void NewLabelGallery::restoreLastChoice() {
  guarded("restoreLastChoice", kModule, [&] {
    stockTabs_->setTabVisible(0, true);
    stockTabs_->setTabVisible(1, false);
    stockTabs_->setTabVisible(2, true);
    stockTabs_->setTabVisible(3, true);

    // A stored tab that is hidden or unknown falls back to the custom tab.
    int tab = static_cast<int>(RoundToLong(leadingNumber(readSetting("Templates", "LastSelectedTab", "0"))));
    // The stored text is read as a number and rounded before the check, with "0" used when nothing
    // is stored.
    if (!isShownTab(tab)) tab = 0;
    // setCurrentIndex emits currentChanged, which calls focusCurrentList, only on a real change;
    // when the tab is already current it is called directly.
    if (stockTabs_->currentIndex() != tab)
      stockTabs_->setCurrentIndex(tab);
    else
      focusCurrentList();

    const int position = static_cast<int>(RoundToLong(leadingNumber(readSetting("Templates", "LastSelectedItem", "1"))));
    chooseEntry(list(static_cast<StockTab>(tab)), position);
  });
}

void NewLabelGallery::confirmChoice() {
  guarded("confirmChoice", kModule, [&] {
    const StockTab tab = selectedTab();
    writeSetting("Templates", "LastSelectedTab", QString::number(static_cast<int>(tab)));
    QTreeWidget* current = list(tab);
    QTreeWidgetItem* item = SelectedItem();
    // The saved position is the row in the name-sorted list, plus one; with no selection, 1 is
    // saved.
    const int position = (current && item) ? current->indexOfTopLevelItem(item) + 1 : 1;
    writeSetting("Templates", "LastSelectedItem", QString::number(position));
    QDialog::accept();
  });
}

void NewLabelGallery::cancelChoice() {
  QDialog::reject();
}

void NewLabelGallery::focusCurrentList() {
  guarded("focusCurrentList", kModule, [&] {
    QTreeWidget* current = list(selectedTab());
    if (!current) return;
    // A list seen for the first time offers its first entry, so that OK
    // always has a stock to hand over.
    if (current->selectedItems().isEmpty() && current->topLevelItemCount() > 0) {
      // Prefers the current item, such as the Tower stock set in fillStockLists, over the first
      // row.
      QTreeWidgetItem* item = current->currentItem() ? current->currentItem() : current->topLevelItem(0);
      current->setCurrentItem(item);
      item->setSelected(true);
    }
    current->setFocus();
  });
}

bool NewLabelGallery::event(QEvent* e) {
  // The activation that follows showEvent is skipped, because showEvent has just restored the
  // choice. Each later activation, such as returning from another window, restores the saved tab
  // and row again.
  if (e->type() == QEvent::WindowActivate) {
    if (restoredOnShow_)
      restoredOnShow_ = false;
    else
      restoreLastChoice();
  }
  return QDialog::event(e);
}

void NewLabelGallery::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  restoredOnShow_ = true;
  restoreLastChoice();
}

// The title-bar close and system close requests are refused, so a choice ends only through OK,
// Cancel, Esc or a double click.
void NewLabelGallery::closeEvent(QCloseEvent* e) { e->ignore(); }

void NewLabelGallery::reject() {
  // Esc cancels only while Cancel may be used.
  if (cancelButton_->isEnabled()) cancelChoice();
}

bool NewLabelGallery::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    // A double click anywhere in a list's viewport, empty space included, confirms the current
    // selection and is consumed.
    for (QTreeWidget* l : lists_) {
      if (l && watched == l->viewport()) {
        confirmChoice();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, e);
}

}  // namespace lorvane
