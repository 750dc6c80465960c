#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace lorvane {

class UCBarcode;
class UCPicture;
class UCText;

// A printer page being drawn: the painter on the printer (its origin is the
// printable area), the printer's twips per pixel and its unprintable left
// and top offsets in printer pixels. Any paint device will do, so a page can
// be drawn into an image as well.
struct PrintTarget {
  QPainter* painter = nullptr;
  double twipsPerPixelX = 0;
  double twipsPerPixelY = 0;
  long offsetLeftPixels = 0;
  long offsetTopPixels = 0;
};

// A PrintTarget for a printer whose painter is active: its resolution and
// the unprintable left and top strips of its page as set up now.
PrintTarget PrintTargetFor(QPrinter& printer, QPainter& painter);

// Renders the current label design for one imported row: into an image at
// any resolution (preview, save as image) or straight onto a printer page at
// the label's place on the sheet. Every call reads the design afresh from
// the project: the current snapshot, each item's record and the data row.
// Nothing carries over from one call to the next but the item controls,
// which are made on first use and configured fully on every call.
class UCCompile {
 public:
  UCCompile();
  ~UCCompile();
  UCCompile(const UCCompile&) = delete;
  UCCompile& operator=(const UCCompile&) = delete;

  // The label for the DataSource row with that Count (-1: without data) as
  // an image of the label's size at dCustomDPI (0: the screen's). Picture
  // items read their temporary copies when bUseTempPicture. A null image
  // when a step failed (the item has reported it). sErrDescription receives
  // the missing-field message while the row with Count 1 is rendered; it is
  // never cleared here.
  QImage CompileImage(bool bUseTempPicture, long ID, QString& sErrDescription, long dCustomDPI);

  // Draws the label onto the printer page with its top-left corner at
  // (dLabelLeft, dLabelTop) twips from the paper's edges. False when a step
  // failed; what was drawn stays on the page.
  bool PrintImage(const PrintTarget& target, long ID, QString& sErrDescription, double dLabelLeft,
                  double dLabelTop);

  // Screen twips per pixel, vertical and horizontal.
  double screenTwipsPerPixelX() const { return screenTppX_; }
  double screenTwipsPerPixelY() const { return screenTppY_; }

  // The item controls as the last call configured them; null when none of
  // that index was made.
  const UCText* textItem(int index) const;
  const UCBarcode* barcodeItem(int index) const;

 private:
  struct Mode;
  bool renderItems(const Mode& mode, long ID, QString& sErrDescription);
  UCBarcode& barcode(int index);
  UCText& text(int index);
  UCPicture& picture(int index);

  // Hidden parent of the item controls; never shown.
  std::unique_ptr<QWidget> host_;
  std::map<int, std::unique_ptr<UCBarcode>> barcodes_;
  std::map<int, std::unique_ptr<UCText>> texts_;
  std::map<int, std::unique_ptr<UCPicture>> pictures_;
  QImage canvas_;
  QSize canvasSize_{1, 1};
  double screenTppX_ = 15;
  double screenTppY_ = 15;
};

}  // namespace lorvane
