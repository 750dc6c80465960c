#pragma once

#include <QString>
#include <functional>

#include "store/ItemKind.h"

class QWidget;

namespace lorvane {

// What the main window asks of the label designer, its one document window.
// The designer implements it; until a designer is installed the main window
// shows an empty document area.
class DesignerWindow {
 public:
  virtual ~DesignerWindow() = default;

  // The window the main window shows as its document.
  virtual QWidget* widget() = 0;

  // Adds a barcode, text or picture item with its defaults, records the
  // change and selects the new item.
  virtual void insertItem(ItemKind kind) = 0;
  // Selects the item chosen in the item selector.
  virtual void selectFromItemSelector(const QString& itemName, long index, bool gainsFocus) = 0;
  virtual void clearSelection() = 0;
  virtual void hideSelectionHandles() = 0;
  // Shows or hides the dimension lines and size boxes.
  virtual void showDimensionLines(bool visible) = 0;
  // Rebuilds every item of the current snapshot at the current zoom.
  virtual void reloadItems() = 0;
  // Size boxes and item selector follow the selection.
  virtual void showSelectionDetails() = 0;
  // Sizes the canvas and grid to the current zoom.
  virtual void relayout() = 0;

  // Steps of showing a freshly opened project: the selection handles, then
  // the surface built from the current snapshot (writing the first label
  // record when the history is empty).
  virtual void createSelectionHandles() = 0;
  virtual void resetDesigner() = 0;

  // Size of the label on the surface in twips; kept as the default for the
  // next new label when the project is saved.
  virtual double labelWidth() const = 0;
  virtual double labelHeight() const = 0;
  // The designer's own Save command follows the main window's Save button.
  virtual void setSaveEnabled(bool enabled) = 0;
  // Whether one of the designer's size or position boxes has the keyboard
  // focus: keys typed there are the user's, not a scanner's.
  virtual bool sizeBoxHasFocus() const = 0;

  // Writes temporary copies of the pictures of all picture items; the print
  // preview reads them while it is open.
  virtual void saveTempPictures() {}
  // Sees the character code of every key typed while the designer has the
  // focus, before the control with the focus does; the key goes on to that
  // control unchanged. Scanners print labels through it.
  virtual void setKeyPreview(std::function<void(int keyAscii)> handler) { (void)handler; }
};

}  // namespace lorvane
