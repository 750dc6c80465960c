/*
 * Shows a small modal grid with up to 20 values of one imported column. previewColumnValues builds
 * the window and places it under the calling button using columnPreviewPosition. It runs the
 * window modally only when fillValues found an imported data-source table. fitColumn keeps the
 * single column a fixed margin narrower than the grid, and it is redone on every resize. Escape
 * and dismiss only hide the window.
 */
#include "sourcewindows/ColumnPreview.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "datasource/engine/DataImport.h"
#include "datasource/engine/ImportedRowsPreview.h"
#include "platform/Database.h"
#include "windowkit/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/CommonUtils.h"
#include "store/ProjectSchema.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {

namespace {

// Converts twips to screen pixels, truncating toward zero rather than rounding.
int px(double twips) { return static_cast<int>(twips / kTwipsPerScreenPixel); }

// The values of a column the preview shows at most.
constexpr int kShownValues = 20;

}  // namespace

// The window has a fixed size and a close button but no minimise or maximise buttons.
ColumnPreview::ColumnPreview(Database* projectDb, QWidget* parent) : QDialog(parent), projectDb_(projectDb) {
  setObjectName("ColumnPreview");
  setWindowTitle("Column Preview");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  valueGrid_ = new QTableWidget(this);
  valueGrid_->setObjectName("valueGrid");
  // Both headers are hidden, so the column's name is shown as grid row 0 instead.
  valueGrid_->horizontalHeader()->hide();
  valueGrid_->verticalHeader()->hide();
  valueGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(valueGrid_);
  resize(px(2340), px(3075));
}

bool ColumnPreview::fillValues(const QString& requestedColumn) {
  return guarded("fillValues", "ColumnPreview", true, [&] {
    Database* db = &openProjectDatabase(projectDb_);
    const QString dataSource = db->tableName(table::kDataSource);
    // An empty table name means nothing has been imported. The window hides, shows the message,
    // and answers false, so previewColumnValues never runs it modally.
    if (dataSource.isEmpty()) {
      hide();
      showMessageBox("There are no data to view", MessageButtons::OK, MessageIcon::Information);
      dismiss();
      return false;
    }
    // The read is limited to kShownValues values, taken from the rows marked for printing.
    const QVariantList values = firstMarkedValues(*db, dataSource, requestedColumn, kShownValues);
    valueGrid_->clear();
    valueGrid_->setColumnCount(1);
    // One row more than the values, for the bold heading in row 0; with no values only the heading
    // row is shown.
    valueGrid_->setRowCount(static_cast<int>(values.size()) + 1);
    auto* head = new QTableWidgetItem(requestedColumn);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    valueGrid_->setItem(0, 0, head);
    for (int i = 0; i < values.size(); ++i) {
      const QVariant& v = values.at(i);
      // A null value is shown as an empty cell, not as text.
      valueGrid_->setItem(i + 1, 0, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
    }
    fitColumn();
    return true;
  });
}

void ColumnPreview::dismiss() { hide(); }

// The single column is 400 twips narrower than the grid; it is called after filling and on every
// resize, because the grid's width changes with the window.
void ColumnPreview::fitColumn() { valueGrid_->setColumnWidth(0, valueGrid_->width() - px(400)); }

void ColumnPreview::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitColumn();
}

// Escape hides the window through dismiss rather than going through QDialog's reject; every other
// key goes to QDialog.
void ColumnPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Example: a button at (100,50) that is 20 high, in a caller at (200,100), with a 160x200 window
// on a 1024x768 screen. x = 100+200-80 = 220 and y = 50+20+100 = 170; neither limit (864, 568) is
// reached. Only the right and bottom edges are checked.
QPoint columnPreviewPosition(const QPoint& buttonPos, int buttonHeight, const QPoint& callerPos, const QSize& window,
                           const QSize& screen) {
  int x = buttonPos.x() + callerPos.x() - window.width() / 2;
  if (x >= screen.width() - window.width()) x = screen.width() - window.width();
  int y = buttonPos.y() + buttonHeight + callerPos.y();
  if (y >= screen.height() - window.height()) y = screen.height() - window.height() - px(800);
  return {x, y};
}

// The window is owned here and destroyed when this returns. A missing caller or button contributes
// zero offsets and zero height.
void previewColumnValues(Database* projectDb, QWidget* callerWindow, QWidget* callerButton,
                         const QString& requestedColumn) {
  guarded("previewColumnValues", "ColumnPreview", [&] {
    auto window = std::make_unique<ColumnPreview>(projectDb, callerWindow);
    applyAppIcon(window.get());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the position is computed for a 1024x768 screen.
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    const QPoint callerPos = callerWindow ? callerWindow->pos() : QPoint();
    const QPoint buttonPos = callerButton ? callerButton->pos() : QPoint();
    const int buttonHeight = callerButton ? callerButton->height() : 0;
    window->move(columnPreviewPosition(buttonPos, buttonHeight, callerPos, window->frameGeometry().size(), screenSize));
    // The window is placed before it is filled, and it is only run when fillValues answered true.
    if (window->fillValues(requestedColumn)) runModal(*window);
  });
}

}  // namespace lorvane
