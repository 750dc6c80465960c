#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>

class QTableWidget;

namespace lorvane {

class Database;

// A small window that shows the first 20 values (rows marked for printing,
// in row order) of one imported column under the column's name.
class ColumnPreview : public QDialog {
  Q_OBJECT
 public:
  // The values come from the project database `projectDb` (null: none open).
  explicit ColumnPreview(Database* projectDb, QWidget* parent = nullptr);

  QTableWidget* valueGrid() const { return valueGrid_; }

  // Fills the grid. Without imported rows it says "There are no data to
  // view" and answers false: the window is not to be shown.
  bool fillValues(const QString& requestedColumn);
  void dismiss();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void fitColumn();
  Database* projectDb_;
  QTableWidget* valueGrid_ = nullptr;
};

// Where the preview window goes, in screen pixels: centred under the
// button horizontally (from the caller's left edge plus the button's place
// in its container), kept off the right edge; below the button, and when
// that runs off the bottom, lifted to the bottom edge and 800 twips more.
QPoint columnPreviewPosition(const QPoint& buttonPos, int buttonHeight, const QPoint& callerPos, const QSize& window,
                           const QSize& screen);

// The "Preview" button of a property dialog: shows the first values of
// `requestedColumn` modally under the button.
void previewColumnValues(Database* projectDb, QWidget* callerWindow, QWidget* callerButton,
                         const QString& requestedColumn);

}  // namespace lorvane
