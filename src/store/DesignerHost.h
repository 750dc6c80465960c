#pragma once

#include <QString>

namespace lorvane {

// Kinds of item control on the designer; the values are the item type codes.
enum class ItemKind { Barcode = 1, Text = 2, Picture = 3 };

// What the project store needs of the designer window. The store sits below
// the designer, so it calls it only through this interface; the designer
// implements it and installs itself with setDesignerHost while it is loaded.
class DesignerHost {
 public:
  virtual ~DesignerHost() = default;

  // Rebuilds every control from the current snapshot; returns the snapshot
  // number, 0 when it stopped early.
  virtual long LoadLayout() = 0;
  // Writes the first label record and snapshot into an empty history, then
  // rebuilds the surface.
  virtual void InitializeForm() = 0;
  // Largest bottom (right) edge of the items, measured from the label's top
  // (left) edge, in real twips; negative when there is no item.
  virtual long GetLowestObject() = 0;
  virtual long GetRightestObject() = 0;
  // Refreshes the Undo and Redo captions and their enabled state.
  virtual void UpdateEditMenu() = 0;
  // Selects the selected control's entry in the main window's item selector.
  virtual void SelectComponentInDropDown() = 0;
  // Unloads the selected item control.
  virtual void DeleteSelectedComponent() = 0;
  virtual void Repaint() = 0;

  // The selected control (selectedItem): its ID is the History AutoID of
  // the entry it was built from; -1 when nothing is selected.
  virtual long SelectedControlID() = 0;
  // Makes the label the selected control.
  virtual void SelectLabel() = 0;
  // Makes an item control the selected control.
  virtual void SelectItem(ItemKind kind, int index) = 0;

  // The item control arrays: element 0 is the hidden pattern, items are 1 up.
  virtual int ItemUpperBound(ItemKind kind) = 0;
  virtual bool ItemLoaded(ItemKind kind, int index) = 0;
  // The Tag of a loaded element: the snapshot number it was built from.
  virtual QString ItemTag(ItemKind kind, int index) = 0;
  virtual void UnloadItem(ItemKind kind, int index) = 0;

  // The label control's size in real twips.
  virtual double LabelWidth() = 0;
  virtual double LabelHeight() = 0;

  // Edit menu "Paste" caption; check marks of "Units in mm" and "Units in Inch".
  virtual void SetPasteCaption(const QString& caption) = 0;
  virtual void SetUnitsInMMChecked(bool checked) = 0;
  virtual void SetUnitsInInchChecked(bool checked) = 0;
};

// The loaded designer, null while there is none (not owned).
DesignerHost* designerHost();
void setDesignerHost(DesignerHost* host);

}  // namespace lorvane
