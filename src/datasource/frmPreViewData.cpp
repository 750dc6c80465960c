/*
 * Shows up to 20 values of one column of the project's data source in a one-column grid without
 * headers, placed just below the button that asked for it. ShowFormPreviewData builds the window,
 * places it with PreviewDataPosition and shows it modally only when ShowData returns true.
 * ShowData fills the grid, and fitColumn keeps its single column as wide as the grid allows.
 * Escape and CloseWindow only hide the window.
 */
#include "datasource/frmPreViewData.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Prompt.h"
#include "platform/Twips.h"
#include "base/ErrorReporter.h"
#include "base/SessionState.h"
#include "base/CommonUtils.h"
#include "store/ProjectSchema.h"

namespace lorvane {

namespace {

// Converts a size in twips to whole screen pixels, cutting off any fraction.
int px(double twips) { return static_cast<int>(twips / kTwipsPerScreenPixel); }

}  // namespace

frmPreViewData::frmPreViewData(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPreViewData");
  setWindowTitle(" ");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  flxPreview_ = new QTableWidget(this);
  flxPreview_->setObjectName("flxPreview");
  flxPreview_->horizontalHeader()->hide();
  flxPreview_->verticalHeader()->hide();
  flxPreview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(flxPreview_);
  resize(px(2340), px(3075));
}

// Returns false only when the project has no data-source table. It then hides itself and shows a
// message, so the caller skips ShowModal.
bool frmPreViewData::ShowData(const QString& sColumn) {
  try {
    Database* db = ProjectDatabase();
    if (!db || !db->isOpen()) throw AppError(3420, "Object invalid or no longer set.");
    const QString dataSource = db->tableName(table::kDataSource);
    if (dataSource.isEmpty()) {
      hide();
      showMessageBox("There are no data to view", MessageButtons::OK, MessageIcon::Information);
      CloseWindow();
      return false;
    }
    const QString column = db->columnName(dataSource, sColumn);
    if (column.isEmpty()) throw AppError(errnum::kFieldNotFound, "Item not found in this collection.");
    // Only rows whose "Print Label" is non-zero, in "Count" order, at most 20. The names are
    // quoted so that spaces and reserved words in them work.
    Recordset rs = db->query("SELECT " + Database::quoteIdentifier(column) + " FROM " +
                             Database::quoteIdentifier(dataSource) +
                             R"( WHERE "Print Label" <> 0 ORDER BY "Count" LIMIT 20)");
    flxPreview_->clear();
    flxPreview_->setColumnCount(1);
    // Row 0 is the bold header, showing sColumn as the caller spelled it, so 5 records make 6
    // rows. Null values show as empty cells.
    flxPreview_->setRowCount(rs.recordCount() + 1);
    auto* head = new QTableWidgetItem(sColumn);
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    flxPreview_->setItem(0, 0, head);
    for (int i = 0; i < rs.recordCount(); ++i) {
      const QVariant v = rs.at(i, 0);
      flxPreview_->setItem(i + 1, 0, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
    }
    fitColumn();
    return true;
  } catch (...) {
    ReportError("ShowData", "frmPreViewData");
    return true;
  }
}

void frmPreViewData::CloseWindow() { hide(); }

// The column fills the grid's width less a fixed margin. It is called after filling and on each
// resize.
void frmPreViewData::fitColumn() { flxPreview_->setColumnWidth(0, flxPreview_->width() - px(400)); }

void frmPreViewData::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  fitColumn();
}

void frmPreViewData::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseWindow();
    return;
  }
  QDialog::keyPressEvent(event);
}

QPoint PreviewDataPosition(const QPoint& buttonPos, int buttonHeight, const QPoint& callerPos, const QSize& window,
                           const QSize& screen) {
  // Centres the window on the button's x and puts its top under the button. Example: a button at
  // (100,200) and 25 high, a caller at (50,40), a 200x300 window and a 1024x768 screen give x = 50
  // and y = 265. Both are under their limits (824 and 468), so they stay.
  int x = buttonPos.x() + callerPos.x() - window.width() / 2;
  if (x >= screen.width() - window.width()) x = screen.width() - window.width();
  int y = buttonPos.y() + buttonHeight + callerPos.y();
  // A window that would reach the bottom edge is pulled up to end a further px(800) above it.
  if (y >= screen.height() - window.height()) y = screen.height() - window.height() - px(800);
  return {x, y};
}

void ShowFormPreviewData(QWidget* frmCaller, QWidget* cmdCaller, const QString& sColumn) {
  try {
    auto window = std::make_unique<frmPreViewData>(frmCaller);
    ApplyAppIcon(window.get());
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024x768 screen is assumed. A missing caller or button counts as
    // the origin with height 0.
    const QSize screenSize = screen ? screen->size() : QSize(1024, 768);
    const QPoint callerPos = frmCaller ? frmCaller->pos() : QPoint();
    const QPoint buttonPos = cmdCaller ? cmdCaller->pos() : QPoint();
    const int buttonHeight = cmdCaller ? cmdCaller->height() : 0;
    window->move(PreviewDataPosition(buttonPos, buttonHeight, callerPos, window->frameGeometry().size(), screenSize));
    if (window->ShowData(sColumn)) ShowModal(*window);
  } catch (...) {
    ReportError("ShowFormPreviewData", "modMain");
  }
}

}  // namespace lorvane
