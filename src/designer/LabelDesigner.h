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

#include "designer/DesignerLinks.h"
#include "designer/SurfaceGeometry.h"
#include "items/ItemHooks.h"
#include "store/DesignerHost.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;

namespace lorvane {

class DesignCanvas;
class DesignerFrame;
enum class DesignerDialog;
class HandleBox;
class ItemWidget;
class LabelSurface;
class LabelOutline;
class PaintedLayer;
class SpinButtons;
class BarcodeItem;
class PictureItem;
class TextItem;

// The label designer: a square canvas with a grid, the label and its items,
// the selection's handles, dimension lines and size boxes, and the File,
// Edit, Tools and Help menus the main window shows while it is active.
//
// The project database holds the label; the controls only show the current
// snapshot of its edit history. Every recorded change writes new property
// rows and one snapshot, then rebuilds the surface from it (reloadItems).
//
// Geometry on the canvas is in zoomed twips; what is stored is real twips
// with item positions relative to the label's top-left corner.
class LabelDesigner : public QScrollArea, public DesignerHost {
  Q_OBJECT

 public:
  explicit LabelDesigner(DesignerFrame* frame, QWidget* parent = nullptr);
  ~LabelDesigner() override;

  // ---- the public interface ------------------------------------------------
  // The selection: nullptr (nothing), the label, or one item control.
  ItemWidget* selectedItem = nullptr;

  void resetDesigner();
  void insertItem(ItemKind kind);
  void recordItemChange(ItemWidget* updatedItem, int lockState, const QString& description);
  long reloadItems() override;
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

  // ---- what the project store calls --------------------------------------
  long itemsBottom() override;
  long itemsRight() override;
  long zoomedContentBottom();
  long zoomedContentRight();
  void refreshEditMenu();
  void showSelectionInItemSelector() override;
  void unloadSelectedItem() override;
  void repaintSurface() override;
  long selectedItemId() override;
  void selectLabel() override;
  void selectItem(ItemKind kind, int index) override;
  int itemUpperBound(ItemKind kind) override;
  bool itemLoaded(ItemKind kind, int index) override;
  QString itemTag(ItemKind kind, int index) override;
  void unloadItem(ItemKind kind, int index) override;
  double labelWidth() override;
  double labelHeight() override;
  void setPasteCaption(const QString& caption) override;
  void setMillimetresChecked(bool checked) override;
  void setInchesChecked(bool checked) override;

  // ---- controls ------------------------------------------------------------
  QWidget* designCanvas() const;
  LabelSurface* labelSurface() const { return label_; }
  LabelOutline* labelOutline() const { return mask_; }
  BarcodeItem* barcode(int index) const;
  TextItem* text(int index) const;
  PictureItem* picture(int index) const;
  BarcodeItem* barcodePreview() const { return barcodePreview_; }
  TextItem* textPreview() const { return textPreview_; }
  PictureItem* picturePreview() const { return picturePreview_; }
  HandleBox* selectionHandle(int index) const { return handles_.at(static_cast<size_t>(index)); }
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
  QRectF outlineRect() const { return outline_; }
  bool outlineVisible() const { return outlineVisible_; }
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

  // Surface build.
  bool buildBarcode(long id, long order, long autoId, const QString& group);
  bool buildText(long id, long order, long autoId, const QString& group);
  bool buildPicture(long id, long order, long autoId, const QString& group);
  void buildLabel(long id, long order, long autoId);
  template <class T>
  T* loadElement(std::map<int, T*>& items, int index);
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
  void moveBookmark(long group);

  // Dragging.
  void moveOutline(const QString& mode, long left, long top);
  void resizeOutline(double height, double width);
  void outlinePosition(long& left, long& top);
  void outlineSize(double& width, double& height);
  void setOutlineVisible(bool visible);
  void enforceMinimumSize();
  void placeOutline(const QRectF& r);
  QPointF cursorTwips() const;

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

  DesignerFrame* frame_;
  DesignCanvas* canvas_ = nullptr;
  PaintedLayer* dimensionLayer_ = nullptr;
  PaintedLayer* topLayer_ = nullptr;
  class LabelSurface* label_ = nullptr;
  LabelOutline* mask_ = nullptr;
  std::map<int, BarcodeItem*> barcodes_;
  std::map<int, TextItem*> texts_;
  std::map<int, PictureItem*> pictures_;
  BarcodeItem* barcodePreview_ = nullptr;
  TextItem* textPreview_ = nullptr;
  PictureItem* picturePreview_ = nullptr;
  std::array<HandleBox*, 10> handles_{};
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
  QRectF outline_;
  bool outlineVisible_ = false;
  QPointF lastDialogPlace_;
  QPoint pointer_;

  bool undoBusy_ = false;
  // Item drag.
  long dragStartLeft_ = 0, dragStartTop_ = 0, dragStartMouseX_ = 0, dragStartMouseY_ = 0;
  bool itemPressed_ = false;
  int moveCount_ = 0;
  bool dragging_ = false;
  // Handle resize.
  long handleStartLeft_ = 0, handleStartTop_ = 0, handleStartMouseX_ = 0, handleStartMouseY_ = 0;
  int handleMode_ = 0;
  long lastMouseX_ = 0, lastMouseY_ = 0;
};

// The item selector's name for a picture: its file name, "Blank" without one.
QString pictureEntryName(const QString& location);

}  // namespace lorvane
