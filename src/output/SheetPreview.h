#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "windowkit/ProgressPopup.h"
#include "drawing/SheetRenderer.h"

class QAction;
class QMenu;

namespace lorvane {

class Project;

class SheetRenderer;
class ViewSettings;
struct SheetFeedback;

// What the preview needs of the main window around it. Every member may be
// left empty. The window the preview sits in is kept busy while a sheet is
// laid out.
struct PreviewHooks {
  // Scrolls the document area to its top-left corner.
  std::function<void()> scrollTopLeft;
  // One unit of work done; true when the user asked to cancel. The
  // preview's own progress run when empty.
  std::function<bool(double, double, const QString&)> progress;
  // The run ended: the progress window is no longer needed.
  std::function<void()> progressDone;
};

// The page navigator of the preview toolbar as the last layout left it.
struct PageNavigator {
  QString pageText = QStringLiteral("1");  // the page box
  QString ofCaption = QStringLiteral("of 1");
  QString ofTag = QStringLiteral("1");      // the page count
  bool firstPrevEnabled = false;
  bool nextLastEnabled = false;
};

// The print preview: one sheet of the run at real size, a slot for every
// label place, each showing the label of its run position as the sheet
// renderer drew it. It lets the user pick the first and last printing
// position and take rows out of the run by clicking labels.
//
// Slots are painted, not made of widgets: a sheet may hold thousands.
class SheetPreview : public QWidget {
  Q_OBJECT
 public:
  // `project` is the open project whose sheet is shown; it outlives the
  // preview. Page Setup and the print command's margin questions show
  // lengths in the display unit of `view`.
  SheetPreview(Project& project, const ViewSettings& view, QWidget* parent = nullptr);
  Project& project() const { return project_; }
  ~SheetPreview() override;
  const ViewSettings& viewSettings() const { return view_; }

  // One label place on the sheet. Slot numbers start at 1.
  struct Slot {
    QRectF rect;           // twips from the paper's top-left corner
    QString tag = QStringLiteral("0");  // Count of the row shown, "0" for none
    QImage picture;        // null: nothing drawn
    bool visible = false;
    bool outlineVisible = false;
    qint32 stamp = 0;      // the run that last laid it out
  };

  // Runs the load steps: scan filter, copies column, Page Setup offer,
  // reset of the printing positions, the label's size and shape. False when
  // the sheet cannot be shown: the user was told the copies column is not valid.
  bool prepareSheet();

  // Page that the next layout shows, and the page count of the last one.
  long pageNumber = 1;
  long lastPage = 1;
  // A scanned code that restricts the run to the rows whose "Barcode"
  // column equals it; read and emptied by prepareSheet.
  QString scanFilter;
  // What a click on a slot does.
  enum class Manipulation { None, ChooseFirstPosition, ChooseLastPosition, RemoveRows };
  Manipulation manipulationMode = Manipulation::None;

  // The printing position the user has just set, if any.
  enum class ChangedPosition { None, First, Last };
  // Reads the sheet, keeps the first and last printing position in order
  // (the one just changed wins), remembers the sheet for new projects and
  // lays out page pageNumber on screen.
  bool layOutSheet(ChangedPosition changed);
  // Lays out page pageToShow and renders its labels into the slots at `dpi`
  // (the screen's, in dots per inch). True only when the user cancelled.
  bool renderPage(long pageToShow, long dpi, bool& succeeded);
  // Printing positions back to the whole run, removed rows back in it.
  void clearPrintingPositions();

  // The sheet as the last layout read it, as plain values for a run of its
  // own (the print command).
  const SheetLayout& sheetLayout() const { return layout_; }
  // Progress and cancel of a run's labels, through the hooks: `done` of
  // `total` labels. True when the user asked to cancel.
  bool reportProgress(double done, double total, const QString& status);
  // The run ended, however: the progress window goes.
  void endProgress();
  // The progress window of the preview's runs (layouts and prints).
  ProgressRun& progressRun() { return progress_; }

  // Manipulation.
  void endManipulation();
  void askToResetPrintingPositions();
  void showHighlight();
  void hideHighlight();
  void moveHighlight(long left, long top, long width, long height);
  void updateManipulationMenus();
  // The Page Setup command of the preview toolbar.
  void runPageSetup();
  // Slot events, slot numbers from 1. A press acts on slot `index`.
  void slotPressed(int index, Qt::MouseButton button);
  void slotHovered(int index);
  void sheetHovered();
  void sheetKeyPressed(int keyCode);
  // The manipulation menu items.
  void chooseFirstPosition();
  void chooseLastPosition();
  void toggleDeletionMode();
  void resetPrintingPositions();

  // Puts the four manipulation items into the main window's menu, which is
  // then the one popped up.
  void useManipulationMenu(QMenu* menu);
  // The hidden manipulation menu and its items.
  QMenu* manipulationPopup() const { return menu_; }
  QAction* firstPositionAction() const { return firstPositionAction_; }
  QAction* lastPositionAction() const { return lastPositionAction_; }
  QAction* resetPositionsAction() const { return resetPositionsAction_; }
  QAction* deletionModeAction() const { return deletionModeAction_; }

  PreviewHooks& hooks() { return hooks_; }
  const PageNavigator& navigator() const { return navigator_; }

  // State for the toolbar, the print road and tests.
  const std::vector<Slot>& labelSlots() const { return slots_; }
  int slotAt(QPointF twips) const;  // 0 when none
  bool highlightVisible() const { return highlightVisible_; }
  QRectF highlightRect() const { return highlightRect_; }
  QString highlightTag() const { return highlightTag_; }
  bool hasData() const { return hasData_; }
  bool onFirstPage() const { return onFirstPage_; }
  double labelWidth() const { return layout_.labelWidth; }
  double labelHeight() const { return layout_.labelHeight; }
  qint32 labelShape() const { return labelShape_; }
  double topMargin() const { return layout_.topMargin; }
  double leftMargin() const { return layout_.leftMargin; }
  long hoverSlot() const { return hoverSlot_; }
  bool marginVisible() const { return marginVisible_; }
  void setMarginVisible(bool visible);
  // The sheet as the screen shows it, drawn into an image of that many
  // screen pixels from the paper's top-left corner.
  QImage grabSheet(QSize pixels) const;

 signals:
  // The page navigator changed.
  void navigatorChanged();
  // Page Setup from the preview changed the project's sheet layout.
  void pageLayoutChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Project& project_;
  void paintSheet(QPainter& painter, const QRect& clip) const;
  void dropStaleSlots(qint32 stamp);
  QRect toPixels(const QRectF& twips) const;
  void setManipulationCursor(Manipulation mode);
  // Hovers the slot under the screen's pointer, when it is over the sheet.
  void hoverUnderPointer();

  const ViewSettings& view_;
  PreviewHooks hooks_;
  ProgressRun progress_;
  // Draws the labels of each layout.
  std::unique_ptr<SheetRenderer> renderer_;
  PageNavigator navigator_;
  std::vector<Slot> slots_;

  // The sheet as the last layout read it; the label's size and copies are
  // read when the window loads.
  SheetLayout layout_;
  qint32 labelShape_ = 2;

  bool hasData_ = false;
  bool onFirstPage_ = true;
  qint32 runStamp_ = 0;  // counts the runs of this window
  long hoverSlot_ = 0;
  long hoverCount_ = 0;

  bool highlightVisible_ = false;
  QRectF highlightRect_;
  QString highlightTag_ = QStringLiteral("0");
  bool marginVisible_ = true;

  QMenu* menu_ = nullptr;
  QAction* firstPositionAction_ = nullptr;
  QAction* lastPositionAction_ = nullptr;
  QAction* resetPositionsAction_ = nullptr;
  QAction* deletionModeAction_ = nullptr;
  double tppX_ = 15, tppY_ = 15;
};

}  // namespace lorvane
