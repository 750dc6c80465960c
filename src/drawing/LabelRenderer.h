#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "datasource/engine/PrintableRows.h"
#include "drawing/ItemDrawing.h"
#include "drawing/ItemNotice.h"
#include "platform/Outcome.h"
#include "store/ItemKind.h"

class QPageLayout;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace lorvane {

class Project;

class Database;

// A printer page being drawn: the painter on the page (its origin is the
// printable area), the device's twips per pixel and its unprintable left
// and top offsets in device pixels. Any paint device will do, so a page can
// be drawn into an image as well.
struct PrintTarget {
  QPainter* painter = nullptr;
  double twipsPerPixelX = 0;
  double twipsPerPixelY = 0;
  long offsetLeftPixels = 0;
  long offsetTopPixels = 0;
};

// A PrintTarget for a device whose painter is active, its page laid out as
// `layout`: the device's resolution and the unprintable left and top strips
// of the page.
PrintTarget printTargetFor(const QPaintDevice& device, const QPageLayout& layout, QPainter& painter);
// The same for a device that has pages (a printer, a PDF writer), with its
// page layout as set up now.
PrintTarget printTargetFor(const QPagedPaintDevice& device, QPainter& painter);

// Renders the current label design for one imported row: into an image at
// any resolution (preview, save as image) or straight onto a printer page at
// the label's place on the sheet.
//
// The design - the current snapshot's items with their settings, and the
// data columns their field references name - is read into plain values.
// Outside a run every call reads it afresh; between beginRun and endRun it
// is read once and every label of the run is drawn from it.
class LabelRenderer {
 public:
  // `project` is the open project whose label is drawn; it outlives the renderer.
  explicit LabelRenderer(Project& project);
  ~LabelRenderer();
  LabelRenderer(const LabelRenderer&) = delete;
  LabelRenderer& operator=(const LabelRenderer&) = delete;

  // The label for the DataSource row with that Count (-1: without data) as
  // an image of the label's size at customDpi (0: the screen's). Picture
  // items read their temporary copies when fromTempCopies. A null image
  // when a step failed: takeFailure then says what went wrong, or
  // takeNotices what an item refused. missingFieldMessage receives
  // the missing-field message while the row with Count 1 is rendered; it is
  // never cleared here.
  QImage renderLabel(bool fromTempCopies, long count, QString& missingFieldMessage, long customDpi);

  // Draws the label onto the printer page with its top-left corner at
  // (labelLeftTwips, labelTopTwips) twips from the paper's edges. False when a step
  // failed (see takeFailure); what was drawn stays on the page.
  bool drawLabelOnPage(const PrintTarget& target, long count, QString& missingFieldMessage, double labelLeftTwips,
                  double labelTopTwips);

  // Keeps the design that the next call reads until endRun.
  void beginRun();
  void endRun();

  // The room each label has to itself on a printer page, in twips from its
  // top-left corner to the next label's (infinite along a single row or
  // column): no other label draws there. A white background where nothing
  // else shows is then left out (see LabelInk). Without it (or with a room
  // that is not above 0) every background on a page is filled.
  void setRoomOnPage(double width, double height);

  // The DataSource columns (as the table names them) whose values the
  // design shows; read with the design.
  QStringList dataColumns();
  // The row with that Count when it is marked for printing.
  std::optional<LabelRow> readRow(long count);
  // As renderLabel and drawLabelOnPage, for a row already read (null: without
  // data).
  QImage renderRow(bool fromTempCopies, const LabelRow* row, QString& missingFieldMessage, long customDpi);
  bool drawRowOnPage(const PrintTarget& target, const LabelRow* row, QString& missingFieldMessage, double labelLeftTwips,
                double labelTopTwips);

  // Screen twips per pixel, vertical and horizontal.
  double screenTwipsPerPixelX() const { return screenTppX_; }
  double screenTwipsPerPixelY() const { return screenTppY_; }

  // What made the last failed call fail, for the window to show; nothing
  // when no call failed since the last take, or when an item refused to be
  // drawn (see takeNotices). The renderer never tells the user anything.
  std::optional<Failure> takeFailure();
  // What the items met since the last take (a refused picture or font, a
  // picture that could not be read), each once, for the window to tell
  // when its run is over.
  std::vector<ItemNotice> takeNotices();

  // A renderer for another thread with this one's design (read now when it
  // was not yet) and pictures: it renders rows (renderRow, without the
  // temporary copies) and never reads the project; what went wrong waits in
  // its takeFailure and takeNotices, and what reading the pictures met in
  // this one's takeNotices.
  std::unique_ptr<LabelRenderer> copyForThread();

  // The value the barcode or text item of that array index showed in the
  // last label; nothing when there is no such item.
  std::optional<QString> drawnValue(ItemKind kind, int index) const;

 private:
  LabelRenderer();  // a copy for another thread
  void report(const QString& procedure, const QString& module);
  struct Item;
  struct Design;
  struct Frame;
  class CallRun;
  Design& design(Database& db);
  bool drawItems(Design& d, const Frame& frame, const LabelRow* row, QString& missingFieldMessage);
  const QImage& pictureOf(Design& d, const QString& path);

  Project* project_ = nullptr;  // null in a copy for another thread
  std::unique_ptr<Design> design_;
  bool inRun_ = false;
  // A copy for another thread: it draws from its own design and never
  // reads the project.
  bool detached_ = false;
  std::vector<ItemNotice> notices_;
  std::optional<Failure> failure_;
  // Where the items of the label being drawn put their ink.
  LabelInk ink_;
  double roomWidth_ = 0, roomHeight_ = 0;
  QSize canvasSize_{1, 1};
  double screenTppX_ = 15;
  double screenTppY_ = 15;
};

}  // namespace lorvane
