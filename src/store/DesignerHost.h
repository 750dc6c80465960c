#pragma once

#include <QString>

#include "store/ItemKind.h"

namespace lorvane {

// The designer as the project store sees it. The store sits below the
// designer and reaches it only through this interface, which the designer
// implements and installs with setDesignerHost while it is loaded.
//
// The designer keeps one array of controls per item kind: element 0 is the
// hidden pattern, items are 1 up. A loaded element's tag is the number of
// the snapshot it was built from. Lengths are real twips.
class DesignerHost {
 public:
  virtual ~DesignerHost() = default;

  // Rebuilds every control from the current snapshot; returns the snapshot
  // number, 0 when it stopped early.
  virtual long reloadItems() = 0;
  virtual void repaintSurface() = 0;

  // Largest bottom and right edges of the items, measured from the label's
  // top-left corner; negative when there is no item.
  virtual long itemsBottom() = 0;
  virtual long itemsRight() = 0;
  virtual double labelWidth() = 0;
  virtual double labelHeight() = 0;

  // The selection: its id is the History AutoID of the entry it was built
  // from, -1 when nothing is selected.
  virtual long selectedItemId() = 0;
  virtual void selectLabel() = 0;
  virtual void selectItem(ItemKind kind, int index) = 0;
  virtual void unloadSelectedItem() = 0;
  // Shows the selection's entry in the main window's item selector.
  virtual void showSelectionInItemSelector() = 0;

  virtual int itemUpperBound(ItemKind kind) = 0;
  virtual bool itemLoaded(ItemKind kind, int index) = 0;
  virtual QString itemTag(ItemKind kind, int index) = 0;
  virtual void unloadItem(ItemKind kind, int index) = 0;

  // The Edit menu's "Paste" caption, and the check marks of "Units in mm"
  // and "Units in Inch".
  virtual void setPasteCaption(const QString& caption) = 0;
  virtual void setMillimetresChecked(bool checked) = 0;
  virtual void setInchesChecked(bool checked) = 0;
};

// The loaded designer, null while there is none (not owned).
DesignerHost* designerHost();
void setDesignerHost(DesignerHost* host);

}  // namespace lorvane
