/*
 * Builds the "Connection Settings" dialog with one tab page per source kind listed by
 * sourceTabs(). Each page is backed by a SourceTab object that builds, loads and saves that page
 * and handles its keys and focus. Edits go through autoSave to saveConnection, which has the
 * active page fill a DBConnectionRow and writes the row to the project database; success enables
 * Refresh Data and the grid. showImportedRows imports every row and shows up to 60,000 of them
 * with measured column widths. projectChanged is emitted for a visible save that alters the row,
 * and for an import that changes rows. An event filter on every child routes Enter and focus loss
 * to the pages.
 */
#include "sourcewindows/DataSourceDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

#include "windowkit/ThemeColours.h"
#include "datasource/engine/DataImport.h"
#include "datasource/engine/ImportedRowsPreview.h"
#include "datasource/engine/PreviewRowsModel.h"
#include "sourcewindows/SourceLists.h"
#include "datasource/engine/Refresh.h"
#include "sourcewindows/SequenceDialog.h"
#include "datasource/engine/SourceConsent.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "windowkit/Prompt.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "windowkit/BusyWindow.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "web/FormLayout.h"
#include "store/ProjectSchema.h"
#include "datasource/engine/SourceKinds.h"
#include "sourcewindows/SourceTab.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

// Each source-type tab holds its kind's number as tab data.
int tabOf(const QTabWidget* tabs, ConnectionKind kind) {
  // Answers -1 when no tab carries that kind.
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabBar()->tabData(i).toInt() == static_cast<int>(kind)) return i;
  return -1;
}
ConnectionKind kindOfTab(const QTabWidget* tabs, int index) {
  const QVariant data = tabs->tabBar()->tabData(index);
  // An index without tab data, such as -1 or an index past the end, maps to the kind value -1.
  return static_cast<ConnectionKind>(data.isValid() ? data.toInt() : -1);
}
// The grid shows at most this many rows; the import takes them all.
constexpr int kMaxGridRows = 60000;
// Sets the object name and hands the same pointer back, so a widget can be created and named in
// one expression.
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The sequence-file dialog stays loaded between uses, so its boxes keep
// what the user left in them.
SequenceDialog& sequenceDialog() {
  // The dialog has no parent and outlives each DataSourceDialog. If the dialog is deleted, the
  // QPointer turns null and a fresh dialog is made on the next call.
  static QPointer<SequenceDialog> dialog;
  if (!dialog) {
    dialog = new SequenceDialog;
    applyAppIcon(dialog);
  }
  return *dialog;
}

}  // namespace

DataSourceDialog::DataSourceDialog(Database* projectDb, QWidget* parent) : QDialog(parent), projectDb_(projectDb) {
  setObjectName("DataSourceDialog");
  setWindowTitle("Connection Settings");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
  // The colour constant is given in blue-green-red byte order.
  SetBackColour(this, ColourFromBgr(0x00EEEAE9));
  SetFont(this, "MS Sans Serif", 9.75);

  auto* menu = new QMenuBar(this);
  QMenu* tools = menu->addMenu("Tools");
  generateSequenceAction_ = tools->addAction("Generate Sequential Numbering Text File");

  auto* client = new QWidget(this);
  // The client area has a fixed size given in twips, and every child below is placed on it at
  // absolute twip positions.
  client->setFixedSize(ScreenPixels(8520), ScreenPixels(7170));
  statusBar_ = new QStatusBar(this);
  statusBar_->setSizeGripEnabled(false);
  statusPanel_ = new QLabel(statusBar_);
  statusPanel_->setTextFormat(Qt::PlainText);
  statusBar_->addWidget(statusPanel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(menu);
  layout->addWidget(client);
  layout->addWidget(statusBar_);

  sourceTypeTabs_ = named(new QTabWidget(client), "sourceTypeTabs");
  PlaceInTwips(sourceTypeTabs_, 0, 0, 8520, 3500);
  // tabs_ is filled in the same loop that adds the tabs, so tab index i and tabs_[i] always belong
  // to the same kind; tabAt relies on this.
  for (const SourceTabRow& kind : sourceTabs()) {
    auto* page = new QWidget;
    const int tab = sourceTypeTabs_->addTab(page, QString::fromLatin1(kind.title));
    sourceTypeTabs_->tabBar()->setTabData(tab, static_cast<int>(kind.kind));
    tabs_.push_back(kind.make(*this));
    tabs_.back()->build(page);
  }

  refreshDataButton_ = named(new QPushButton("Refresh Data", client), "refreshDataButton");
  refreshDataButton_->setToolTip("Preview the Refreshed data in the Grid Below");
  // Refresh Data stays disabled, and the grid hidden, until an auto-save succeeds.
  refreshDataButton_->setEnabled(false);
  PlaceInTwips(refreshDataButton_, 60, 3560, 1500, 360);
  dataGrid_ = named(new QTableView(client), "dataGrid");
  gridRows_ = new PreviewRowsModel(dataGrid_);
  dataGrid_->setModel(gridRows_);
  dataGrid_->horizontalHeader()->hide();
  dataGrid_->verticalHeader()->hide();
  dataGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PlaceInTwips(dataGrid_, 30, 3980, 8460, 2760);
  dataGrid_->hide();
  autoRefreshBox_ = named(new QCheckBox("Auto refresh data on every print.", client), "autoRefreshBox");
  PlaceInTwips(autoRefreshBox_, 120, 6800, 4000, 300);
  okButton_ = named(new QPushButton("OK", client), "okButton");
  PlaceInTwips(okButton_, 5760, 6760, 1260, 360);
  cancelButton_ = named(new QPushButton("Cancel", client), "cancelButton");
  PlaceInTwips(cancelButton_, 7140, 6760, 1260, 360);
  // No button is the default, so Enter is never taken by a button; enterPressed decides what Enter
  // does.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Only widgets that exist at this point get the event filter.
  connectHandlers();
  // The window sees every key before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());

  // Loading: the window is still hidden, so previews do nothing.
  loadConnection();
  clearGrid();
}

DataSourceDialog::~DataSourceDialog() = default;

template <typename F>
void DataSourceDialog::handle(const char* procedure, F&& body) {
  guarded(procedure, "DataSourceDialog", std::forward<F>(body));
}

void DataSourceDialog::connectHandlers() {
  // Switching tabs, including the switch loadConnection makes, runs an auto-save of the newly
  // active page.
  connect(sourceTypeTabs_, &QTabWidget::currentChanged, this, [this] { sourceTypeChanged(); });
  const std::pair<QPushButton*, void (DataSourceDialog::*)()> buttons[] = {
      {refreshDataButton_, &DataSourceDialog::refreshData},
      {okButton_, &DataSourceDialog::confirmChoice},
      {cancelButton_, &DataSourceDialog::cancelDialog},
  };
  for (const auto& [button, handler] : buttons)
    connect(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
  connect(generateSequenceAction_, &QAction::triggered, this,
          [this] { generateSequence(); });
  // Cancel cannot undo a change of the project.
  connect(this, &DataSourceDialog::projectChanged, this, [this] {
    // Loading happens while the window is hidden, so only changes made after the window is shown
    // disable Cancel.
    if (isVisible()) cancelButton_->setEnabled(false);
  });
}

SourceTab* DataSourceDialog::tabAt(int index) const {
  // An index of -1 or past the last page gives null, and callers then skip the page.
  return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<size_t>(index)].get() : nullptr;
}

// ---- saving and loading ----------------------------------------------------

bool DataSourceDialog::saveConnection(QString& errorText) {
  return guarded("saveConnection", "DataSourceDialog", false, [&] {
    const int index = sourceTypeTabs_->currentIndex();
    DBConnectionRow row;
    row.ConnectionType = kindOfTab(sourceTypeTabs_, index);
    row.AutoRefresh = autoRefreshBox_->isChecked() ? 1 : 0;
    SourceTab* tab = tabAt(index);
    // When the page's choice is incomplete, the stored row is left as it was and errorText says
    // why.
    if (!tab || !tab->save(row, errorText)) return false;
    Database& db = openProjectDatabase(projectDb_);
    // Loading the stored row rewrites it while the window is hidden; only
    // what the user changes counts as a change of the project.
    const bool changed = isVisible() && readConnection(db) != row;
    // The row is written even when nothing changed; only the signal depends on the comparison.
    writeConnection(db, row);
    if (changed) emit projectChanged();
    return true;
  });
}

void DataSourceDialog::autoSave() {
  handle("autoSave", [this] {
    QString error;
    // sourceSaved_ records whether the active page's choice is now the project's connection;
    // previewRefresh checks it.
    sourceSaved_ = saveConnection(error);
    if (sourceSaved_) {
      refreshDataButton_->setEnabled(true);
      dataGrid_->show();
    } else {
      refreshDataButton_->setEnabled(false);
      dataGrid_->hide();
      gridRows_->showEmpty(1, 0);
    }
  });
}

void DataSourceDialog::loadConnection() {
  handle("loadConnection", [this] {
    // Without a stored row, every control keeps the default it was built with.
    const std::optional<DBConnectionRow> stored = readConnection(openProjectDatabase(projectDb_));
    if (!stored) return;
    // Setting each control runs its handler, which may rewrite the row:
    // keep the stored values to read from.
    const DBConnectionRow row = *stored;
    const int index = tabOf(sourceTypeTabs_, row.ConnectionType);
    // The tab is chosen before the page loads, because the tab change triggers an auto-save that
    // may overwrite the row.
    sourceTypeTabs_->setCurrentIndex(index);
    autoRefreshBox_->setChecked(row.AutoRefresh != 0);
    if (SourceTab* tab = tabAt(index)) tab->load(row);
  });
}

// ---- the preview grid ------------------------------------------------------

void DataSourceDialog::clearGrid() {
  handle("clearGrid", [this] {
    gridRows_->showEmpty(2, 1);
    // The first column is set to zero width.
    dataGrid_->setColumnWidth(0, 0);
  });
}

void DataSourceDialog::showImportedRows() {
  // The import lets events through while it reads; a preview asked for
  // meanwhile is dropped.
  if (!isEnabled()) return;
  try {
    // The busy window lasts for the whole import and measuring, and ends even when an exception
    // leaves this function.
    BusyWindow busy(this);
    clearGrid();
    Database* db = projectDb_;
    // The active page records the user's choice before the rows are imported.
    if (SourceTab* tab = tabAt(sourceTypeTabs_->currentIndex())) tab->noteUsersChoice();
    // The callback holds a guarded pointer, so no text is written to a status label that has been
    // destroyed.
    const auto statusLine = [panel = QPointer<QLabel>(statusPanel_)](const QString& text) {
      if (panel) panel->setText(text);
    };
    const ImportOutcome outcome = importRows(projectDb_, ImportProgress::ConnectionStatus, ImportWhen::Always,
                                             ImportErrors::Told, statusLine);
    // Changed rows count as a project change, which disables Cancel while the window is visible.
    if (outcome.changedRows()) emit projectChanged();
    // The status line says which values came in empty.
    showImportMessages(outcome, true);
    if (outcome.imported() && db && db->tableExists(table::kDataSource)) {
      // The last two columns are the run's own marks.
      TextRows rows = readImportedRows(*db, kMaxGridRows);
      // Up to two columns are left out of the count, and never fewer than zero; a table with only
      // its two mark columns shows none.
      const int cols = std::max(0, rows.columnCount() - 2);
      QFont bold = font();
      bold.setBold(true);
      const QFontMetrics metrics(font()), boldMetrics(bold);
      // Converts a pixel width to twips, rounded half to even, plus 150 twips of padding.
      auto twipsOf = [](int pixels) { return static_cast<int>(RoundHalfEven(pixels * kTwipsPerScreenPixel)) + 150; };
      // Up to 60,000 rows are measured: plain texts add up the advance of
      // each character, measured once; others are measured whole.
      std::array<int, 0x300> advances;
      // The table holds one slot per UTF-16 code unit below 0x300, and -1 means that code unit has
      // not been measured yet.
      advances.fill(-1);
      auto advanceOf = [&](char16_t ch) {
        int& advance = advances[ch];
        if (advance < 0) advance = metrics.horizontalAdvance(QChar(ch));
        return advance;
      };
      auto textWidth = [&](const QString& text) {
        int sum = 0;
        for (const QChar ch : text) {
          // One character at or above 0x300 makes the whole text be measured in a single call
          // instead of summed per character.
          if (ch.unicode() >= advances.size()) return twipsOf(metrics.horizontalAdvance(text));
          sum += advanceOf(ch.unicode());
        }
        return twipsOf(sum);
      };
      // Most values are ASCII, measured where they lie.
      auto widthOf = [&](QByteArrayView utf8) {
        int sum = 0;
        for (const char byte : utf8) {
          // One byte at or above 0x80 means the value is not ASCII, so the whole value is decoded
          // and handed to textWidth.
          if (static_cast<unsigned char>(byte) >= 0x80) return textWidth(QString::fromUtf8(utf8));
          sum += advanceOf(static_cast<unsigned char>(byte));
        }
        return twipsOf(sum);
      };
      std::vector<int> widths(static_cast<size_t>(cols));
      for (int c = 0; c < cols; ++c)
        widths[static_cast<size_t>(c)] = twipsOf(boldMetrics.horizontalAdvance(rows.columns()[c]));
      for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < cols; ++c)
          widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], widthOf(rows.utf8(r, c)));
      // The rows are moved into the model and must not be used here afterwards; only the first
      // cols columns are shown.
      gridRows_->showRows(std::move(rows), cols, bold, palette().button());
      for (int c = 0; c < cols; ++c)
        dataGrid_->setColumnWidth(c, ScreenPixels(std::min(widths[static_cast<size_t>(c)], 4000)));
    }
  } catch (...) {
    ReportError("showImportedRows", "DataSourceDialog");
  }
}

void DataSourceDialog::previewRefresh() {
  // While the active tab's choice is incomplete, the project's connection is
  // another one (another tab's source): there is nothing of this tab to show.
  if (!isVisible() || !sourceSaved_) return;
  // The button stays disabled while the import runs. If the import throws, refreshData re-enables
  // it.
  refreshDataButton_->setEnabled(false);
  showImportedRows();
  refreshDataButton_->setEnabled(true);
}

void DataSourceDialog::refreshData() {
  try {
    previewRefresh();
  } catch (...) {
    refreshDataButton_->setEnabled(true);
    ReportError("refreshData", "DataSourceDialog");
  }
}

// ---- handlers --------------------------------------------------------------

void DataSourceDialog::sourceTypeChanged() {
  handle("sourceTypeChanged", [this] {
    const SourceKindRow* kind = sourceKind(kindOfTab(sourceTypeTabs_, sourceTypeTabs_->currentIndex()));
    // The Browse frame is shown for file-based kinds, and also when the kind is unknown.
    browseFrame()->setVisible(!kind || kind->dataSourceIsFile);
    autoSave();
  });
}

QString DataSourceDialog::browse(const QString& filter) {
  const QString last = readSetting("Dir", "Default", "C:");
  // The remembered folder is used only while it still exists as a directory; otherwise the file
  // dialog picks its own.
  const QString folder = QFileInfo(last).isDir() ? last : QString();
  const QString path = prompt().openFileName(this, QString(), folder, filter);
  if (!path.isEmpty()) {
    // The chosen file's folder is stored in native form with a trailing separator, and the next
    // Browse opens there.
    writeSetting("Dir", "Default", QDir::toNativeSeparators(QFileInfo(path).absolutePath() + "/"));
    // The user chose it: it is read without asking, wherever it lies.
    rememberChosenFile(path);
  }
  return path;
}

void DataSourceDialog::takeFile(QLineEdit* box, const QString& path) {
  box->setText(path);
  // Only the grid is emptied here; nothing is saved, so the caller decides when to auto-save.
  clearGrid();
}

void DataSourceDialog::confirmChoice() {
  handle("confirmChoice", [this] {
    QString error;
    if (!saveConnection(error)) {
      showMessageBox(MessagePrefix(7) + error, MessageButtons::OK, MessageIcon::Information);
      return;
    }
    if (SourceTab* tab = tabAt(sourceTypeTabs_->currentIndex())) tab->noteUsersChoice();
    // The cache entries of the other source kinds are cleared only after the row has been saved.
    clearOtherSourceCaches(projectDb_, kindOfTab(sourceTypeTabs_, sourceTypeTabs_->currentIndex()));
    done(QDialog::Accepted);
  });
}

void DataSourceDialog::cancelDialog() {
  // While Cancel is disabled, cancelling does nothing and the dialog stays open; reject routes
  // Escape and the close request through the same check.
  if (cancelButton_->isEnabled()) done(QDialog::Rejected);
}

void DataSourceDialog::reject() { cancelDialog(); }

void DataSourceDialog::generateSequence() {
  handle("generateSequence", [this] {
    SequenceDialog& sequence = sequenceDialog();
    runModal(sequence);
    // Nothing changes unless the sequence dialog was accepted.
    if (sequence.result() != QDialog::Accepted) return;
    // Switching to the text-file tab runs an auto-save of that page, before its file and delimiter
    // are set.
    sourceTypeTabs_->setCurrentIndex(tabOf(sourceTypeTabs_, ConnectionKind::TextFile));
    textFileBox()->setText(AppPaths::sequenceFile());
    rememberChosenFile(AppPaths::sequenceFile());
    {
      // Saved and shown once, below, also when Tab was the delimiter already.
      const QSignalBlocker quiet(delimiterButton(Delimiter::Tab)->group());
      delimiterButton(Delimiter::Tab)->setChecked(true);
    }
    // A single save and a single preview are made once the file and the Tab delimiter are both in
    // place.
    autoSave();
    previewRefresh();
  });
}

bool DataSourceDialog::enterPressed() {
  QWidget* active = focusWidget();
  // Enter in a box where it should not act as the default, such as a multi-line box, is not used,
  // and the key goes on to that box.
  if (!enterActsAsDefault(active)) return false;
  // The first page that uses the key stops the search; if no page uses it, Enter acts as OK.
  for (const auto& tab : tabs_)
    if (tab->enterPressed(active)) return true;
  confirmChoice();
  return true;
}

bool DataSourceDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterPressed()) return true;
  } else if (event->type() == QEvent::FocusOut) {
    // Every page sees the widget that lost focus, so each page can react to its own widgets.
    for (const auto& tab : tabs_) tab->focusLeft(watched);
  }
  // Keys this filter did not use, and all other events, go on as usual.
  return QDialog::eventFilter(watched, event);
}

bool showDataSourceDialog(Database* projectDb, QWidget* parent, const std::function<void()>& projectChanged) {
  return guarded("showDataSourceDialog", "DataSourceDialog", false, [&] {
    DataSourceDialog dialog(projectDb, parent);
    // The dialog is the connection's context, so the callback stops running when the dialog is
    // destroyed at the end of this call.
    if (projectChanged) QObject::connect(&dialog, &DataSourceDialog::projectChanged, &dialog, projectChanged);
    applyAppIcon(&dialog);
    runModal(dialog);
    return dialog.result() == QDialog::Accepted;
  });
}

}  // namespace lorvane
