#pragma once

#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "designer/DesignerLinks.h"
#include "designer/Selection.h"
#include "designer/SurfaceGeometry.h"
#include "items/ItemHooks.h"
#include "store/DesignValues.h"
#include "store/ItemKind.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;

namespace lorvane {

class DesignCanvas;
class EditHistory;
struct SnapshotEntry;
class DesignerFrame;
enum class DesignerDialog;
class HandleBox;
class ItemDrag;
class ItemKindType;
class ItemWidget;
class LabelSurface;
class LabelOutline;
class PaintedLayer;
class SpinButtons;
class ViewSettings;

// The label designer: a square canvas with a grid, the label and its items,
// the selection's handles, dimension lines and size boxes, and the File,
// Edit, Tools and Help menus the main window shows while it is active.
//
// The project database holds the label; the controls only show the current
// snapshot of its edit history. Every recorded change goes through the
// EditHistory handed to the designer, which writes new property rows and one
// snapshot and then tells the designer, which rebuilds the surface from it
// (reloadItems).
//
// Geometry on the canvas is in zoomed twips; what is stored is real twips
// with item positions relative to the label's top-left corner.
class LabelDesigner : public QScrollArea {
  Q_OBJECT

 public:
  // The history and the view settings outlive the designer. The designer
  // lays the canvas out at the view's zoom and shows sizes in its unit; the
  // items it makes are drawn at that zoom and made with `controls`.
  LabelDesigner(EditHistory& history, ViewSettings& view, DesignerFrame* frame, ItemControlServices controls,
                QWidget* parent = nullptr);
  ~LabelDesigner() override;

  // ---- the public interface ------------------------------------------------
  // The selection: nothing, the label, or one item control.
  const Selection& selection() const { return selection_; }

  void resetDesigner();
  void insertItem(ItemKind kind);
  void recordItemChange(ItemWidget* updatedItem, int lockState, const QString& description);
  long reloadItems();
  void showDimensionLines(bool visible);
  void createSelectionHandles();
  void hideSelectionHandles();
  void saveTempPictures();
  void selectFromItemSelector(const QString& itemName, long itemIndex, bool gainsFocus);
  void showSelectionDetails();
  void clearSelection();

  // Lays the canvas out for the zoom and the display unit.
  void relayout();
  void scrollToTopLeft();

  // ---- the surface as the commands see it ----------------------------------
  long itemsBottom();
  long itemsRight();
  long zoomedContentBottom();
  long zoomedContentRight();
  void refreshEditMenu();
  void showSelectionInItemSelector();
  void unloadSelectedItem();
  void repaintSurface();
  long selectedItemId();
  void selectLabel();
  void selectItem(ItemKind kind, int index);
  int itemUpperBound(ItemKind kind);
  bool itemLoaded(ItemKind kind, int index);
  QString itemTag(ItemKind kind, int index);
  void unloadItem(ItemKind kind, int index);
  double labelWidth();
  double labelHeight();
  void setPasteCaption(const QString& caption);
  void setMillimetresChecked(bool checked);
  void setInchesChecked(bool checked);

  // ---- controls ------------------------------------------------------------
  QWidget* designCanvas() const;
  LabelSurface* labelSurface() const { return label_; }
  LabelOutline* labelOutline() const { return mask_; }
  // The hidden copy of an item of the kind that its property dialog edits.
  ItemWidget* itemPreview(ItemKind kind) const;
  HandleBox* selectionHandle(int index) const;
  QLineEdit* widthEdit() const { return widthEdit_; }
  QLineEdit* heightEdit() const { return heightEdit_; }
  SpinButtons* widthSpinner() const { return widthSpinner_; }
  SpinButtons* heightSpinner() const { return heightSpinner_; }
  QLineEdit* xPositionBox() const { return xPositionBox_; }
  QLineEdit* yPositionBox() const { return yPositionBox_; }
  // Menus in menu-bar order: File, Edit, Tools, Help.
  QList<QMenu*> menus() const;
  QMenu* editMenu() const { return editMenu_; }
  QAction* action(const QString& name) const;

  // Whether the dimension figure is shown, and its lines (zoomed twips).
  bool dimensionsVisible() const { return dimensionsVisible_; }
  const DimensionLines& dimensionLines() const { return dimensions_; }
  // The drag outline's rectangle and whether it shows.
  QRectF outlineRect() const;
  bool outlineVisible() const;
  // Number of grid lines along each side in the last layout.
  int gridLineCount() const { return static_cast<int>(gridX_.size()); }
  double gridStep() const { return gridX_.size() > 1 ? gridX_[1] - gridX_[0] : 0; }
  const std::vector<double>& gridPositions() const { return gridX_; }
  bool busy() const { return undoBusy_; }

  // ---- events of the surface (also driven by tests) ----------------------
  void pressCanvas(int button, int modifiers, double X, double Y);
  void pressLabel(int button, int modifiers, double X, double Y);
  void pressItem(int button, int x, int y);
  void dragItem(int button);
  void releaseItem(int button);
  void pressHandle(int handleIndex, int button);
  void dragHandle(int handleIndex, int button);
  void releaseHandle(int handleIndex, int button);
  // The size boxes: Horizontal is the width box and its spinner, Vertical the height box.
  enum class Axis { Horizontal, Vertical };
  void followSizeSpinner(Axis axis);
  void releaseSizeSpinner(Axis axis, int button);
  void handleSizeBoxKey(Axis axis, int key);

  // ---- menu commands --------------------------------------------------------
  void toggleItemLock();
  void resetItemSize();
  void cutSelection();
  void copySelection();
  void pasteItem();
  void deleteSelection();
  void bringToFront();
  void sendToBack();
  void undoChange();
  void redoChange();
  void showProperties();
  void prepareEditMenu();
  void useMillimetres();
  void useInches();
  void showPageSetup();
  void showDataSourceDialog();
  void showAbout();
  void openHelpFile();
  void openTutorial();
  void exitProgram();
  void setSaveEnabled(bool enabled);

  // The kind word of the selection: "Barcode", "Text", "Picture", "Label".
  QString selectionKind();
  // What a control of the surface shows; nothing for null.
  static std::optional<ItemKind> kindOf(const ItemWidget* c);

  // Scan-to-print: sees every key typed while the designer or one of its
  // controls has the focus, before that control does. True when it took the
  // key.
  std::function<bool(const QString& key)> keyInterceptor;

  // How items show a field reference; its owner hands it the data sources'
  // lookup. Without one an item value stands for itself.
  FieldValueLookup fieldValues;
  // The windows and commands the designer opens but does not own; its owner
  // fills them.
  DesignerDialogHooks dialogs;

  // Where the mouse pointer is on the screen, in pixels; tests replace it.
  std::function<QPoint()> cursorPos;
  // Where a property dialog was last placed (twips on the screen).
  QPointF lastDialogPlace() const { return lastDialogPlace_; }
  // Screen size in twips for placing the property dialogs; tests replace it.
  std::function<QSizeF()> screenTwips;
  // The folder the help page and the tutorial are looked for from: the
  // program's own until set (tests set theirs). Setting it shows the Help
  // entry only when that folder has the help page.
  void setProgramFolder(const QString& folder);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DesignCanvas;
  friend class PaintedLayer;

  void prepareMenus();
  void resetView();
  void placeLabelAtOrigin();
  void buildMenus();
  void buildControls();
  // The handles and the item drag, wired to the selection and the canvas.
  void buildSelectionTools();

  // Surface build.
  // False when the item could not show its values: the build stops.
  // `record` is the entry's record (none when it is missing); `lookup`
  // gives the values field references show. `restack` is set from the first
  // item whose place in the drawing order changed: it and every item after
  // it go on top in turn.
  bool buildItem(const ItemKindType& type, const SnapshotEntry& entry, const ItemValues* record,
                 const FieldValueLookup& lookup, bool& restack);
  void buildLabel(const SnapshotEntry& entry);
  // Whether the control shows exactly what a build would put on it now:
  // then the build leaves it as it is.
  bool showsAsBuilt(const ItemWidget& c, const ItemValues& values, const QString& shown) const;
  void rememberBuilt(const ItemWidget& c, const ItemValues& values, const QString& shown);
  ItemWidget* loadElement(const ItemKindType& type, int index);
  void wireItem(ItemWidget* item);

  // Records.
  void clampToLabel(double& left, double& top, double& width, double& height);
  // Overwrites the size in the item's current record; no new snapshot.
  void storeSizeInPlace(ItemWidget* item);

  // Canvas.
  void showSelectionFrame(bool showSizeBoxes);
  void setItemBordersVisible(bool show);
  void paintGrid(class QPainter& p, const QRect& exposed);
  void paintDimensions(class QPainter& p);
  void paintTopLayer(class QPainter& p);
  void refreshDimensionLayer();

  // Selection.
  void placeHandles();
  void showSelectionHandles();
  void raiseHandles();
  void popUpEditMenu();

  // Edit menu.
  void enableEditEntries(bool canCut, bool canCopy, bool canDelete);
  // After Undo or Redo: rebuilds the surface, unloads the controls of other
  // snapshots and shows the selection.
  void showMovedBookmark();
  // Unloads the item controls that were not built from snapshot group,
  // selects the label and repaints.
  void unloadItemsOutsideSnapshot(long group);
  // Ticks the Units entry of the unit in force.
  void showUnitChecks();

  // Size boxes.
  void fillSizeBoxes(bool gainsFocus);
  void applySizeSpinner(Axis axis);
  void saveSelectionSize();
  void freezeSizeBoxes();
  void unfreezeSizeBoxes();
  void placeBox(QWidget* w, QPointF twips);
  // Makes a size box's font small enough for its whole text to show.
  static void fitSizeBoxFont(QLineEdit* box);
  // Applies the size typed in the box and records it.
  void applyTypedSize(Axis axis);
  QLineEdit* sizeBox(Axis axis) const { return axis == Axis::Horizontal ? widthEdit_ : heightEdit_; }
  SpinButtons* sizeSpinner(Axis axis) const { return axis == Axis::Horizontal ? widthSpinner_ : heightSpinner_; }

  // Properties.
  void showPropertiesDialog(DesignerDialog which);

  // Kinds and arrays.
  static int indexOf(const ItemWidget* c);
  // The control of a kind at an index (the label for ItemKind::Label).
  ItemWidget* element(ItemKind kind, int index) const;
  std::vector<ItemWidget*> loadedItems() const;
  double scaleWidth() const;
  double scaleHeight() const;
  double twipsPerPixelX() const;
  double twipsPerPixelY() const;

  EditHistory& history_;
  ViewSettings& view_;
  DesignerFrame* frame_;
  ItemControlServices controls_;
  QString programFolder_;
  DesignCanvas* canvas_ = nullptr;
  PaintedLayer* dimensionLayer_ = nullptr;
  PaintedLayer* topLayer_ = nullptr;
  class LabelSurface* label_ = nullptr;
  LabelOutline* mask_ = nullptr;
  // The item controls of each kind by their index, and each kind's preview copy.
  std::map<ItemKind, std::map<int, ItemWidget*>> items_;
  std::map<ItemKind, ItemWidget*> previews_;
  // What each item control was last built from, and the view it was built
  // for; a build leaves a control alone that still shows it. With it, the
  // item controls in the drawing order of the last build.
  struct BuiltItem {
    ItemValues values;
    QString shown;
    double zoom = 0;
    double twipsPerPixelX = 0;
    double twipsPerPixelY = 0;
    double left = 0, top = 0, width = 0, height = 0;  // zoomed twips
  };
  std::map<const ItemWidget*, BuiltItem> built_;
  std::vector<const ItemWidget*> stacked_;
  // The order of the build before, while a build runs.
  std::vector<const ItemWidget*> builtOrder_;
  std::optional<LabelValues> builtLabel_;
  double builtLabelZoom_ = 0;
  SelectionHandles* handles_ = nullptr;
  ItemDrag* drag_ = nullptr;
  QLineEdit* widthEdit_ = nullptr;
  QLineEdit* heightEdit_ = nullptr;
  SpinButtons* widthSpinner_ = nullptr;
  SpinButtons* heightSpinner_ = nullptr;
  QLineEdit* xPositionBox_ = nullptr;
  QLineEdit* yPositionBox_ = nullptr;

  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* unitsMenu_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  std::map<QString, QAction*> actions_;

  // The canvas's side in zoomed twips, as laid out.
  double canvasTwips_ = 0;
  std::vector<double> gridX_;
  std::vector<double> gridY_;
  DimensionLines dimensions_{};
  QRect dimensionPixels_;
  bool dimensionsVisible_ = false;
  QPointF lastDialogPlace_;
  QPoint pointer_;

  bool undoBusy_ = false;

  Selection selection_;
  // The selected item, read-only: every change goes through selection_.
  ItemWidget* const& selectedItem = selection_.current();
};

}  // namespace lorvane
