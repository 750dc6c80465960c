#pragma once

#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QString>
#include <array>
#include <functional>
#include <map>

#include "designer/SurfaceGeometry.h"
#include "store/DesignerHost.h"

class QAction;
class QDialog;
class QLineEdit;
class QMenu;

namespace lorvane {

class DesignCanvas;
class DesignerFrame;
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
// rows and one snapshot, then rebuilds the surface from it (LoadLayout).
//
// Geometry on the canvas is in zoomed twips; what is stored is real twips
// with item positions relative to the label's top-left corner.
class frmLabelLayout : public QScrollArea, public DesignerHost {
  Q_OBJECT

 public:
  explicit frmLabelLayout(DesignerFrame* frame, QWidget* parent = nullptr);
  ~frmLabelLayout() override;

  // ---- the public interface ------------------------------------------------
  // The selection: nullptr (nothing), the label, or one item control.
  ItemWidget* ObjectToResize = nullptr;

  void InitializeForm() override;
  void InsertObject(const QString& sObject);
  void UpdateObject(ItemWidget* ObjectToUpdate, int iLocked, const QString& sDescription);
  void AddEntryToHistory(long lObjectType, long lObjectID, const QString& sDescription);
  long LoadLayout() override;
  void LinesVisible(bool bVisible);
  void CreateChoosePictureBoxesX();
  void HideHighlight();
  void DeleteHistory();
  void saveTempPictures();
  void HighlightSelectedComponent(const QString& sName, long lIndex, bool bNewFocus);
  void SetSelectedItemsFocus();
  void SetObjectToResizeToNothing();

  // Lays the canvas out for the zoom and the display unit.
  void ResizeFormLayout();
  void ScrollTopLeft();

  // ---- what the project store calls --------------------------------------
  long GetLowestObject() override;
  long GetRightestObject() override;
  long GetLowestZoomObject();
  long GetRightestZoomObject();
  void UpdateEditMenu() override;
  void SelectComponentInDropDown() override;
  void DeleteSelectedComponent() override;
  void Repaint() override;
  long SelectedControlID() override;
  void SelectLabel() override;
  void SelectItem(ItemKind kind, int index) override;
  int ItemUpperBound(ItemKind kind) override;
  bool ItemLoaded(ItemKind kind, int index) override;
  QString ItemTag(ItemKind kind, int index) override;
  void UnloadItem(ItemKind kind, int index) override;
  double LabelWidth() override;
  double LabelHeight() override;
  void SetPasteCaption(const QString& caption) override;
  void SetUnitsInMMChecked(bool checked) override;
  void SetUnitsInInchChecked(bool checked) override;

  // ---- controls ------------------------------------------------------------
  QWidget* picBackground() const;
  class LabelSurface* LabelSurface() const { return label_; }
  LabelOutline* UCLabelMask1() const { return mask_; }
  BarcodeItem* barcode(int index) const;
  TextItem* text(int index) const;
  PictureItem* picture(int index) const;
  BarcodeItem* UCBarcodePreview() const { return barcodePreview_; }
  TextItem* UCTextPreview() const { return textPreview_; }
  PictureItem* UCPicturePreview() const { return picturePreview_; }
  HandleBox* picChoose(int index) const { return handles_.at(static_cast<size_t>(index)); }
  QLineEdit* txtHorizontal() const { return txtHorizontal_; }
  QLineEdit* txtVertical() const { return txtVertical_; }
  SpinButtons* scrHorizontal() const { return scrHorizontal_; }
  SpinButtons* scrVertical() const { return scrVertical_; }
  QLineEdit* txtX() const { return txtX_; }
  QLineEdit* txtY() const { return txtY_; }
  // Menus in menu-bar order: File, Edit, Tools, Help.
  QList<QMenu*> menus() const;
  QMenu* mnuMain() const { return mnuMain_; }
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
  bool busy() const { return bBusy; }

  // ---- events of the surface (also driven by tests) ----------------------
  void picBackground_MouseDown(int Button, int Shift, double X, double Y);
  void UCLabel_MouseDown(int Button, int Shift, double X, double Y);
  void ItemMouseDown(int button, int x, int y);
  void ItemMouseMove(int button);
  void ItemMouseUp(int button);
  void picChoose_MouseDown(int Index, int Button);
  void picChoose_MouseMove(int Index, int Button);
  void picChoose_MouseUp(int Index, int Button);
  void scrHorizontal_Change();
  void scrVertical_Change();
  void scrHorizontal_MouseUp(int Button);
  void scrVertical_MouseUp(int Button);
  void txtHorizontal_KeyDown(int KeyCode);
  void txtVertical_KeyDown(int KeyCode);

  // ---- menu commands --------------------------------------------------------
  void mnuLockItem_Click();
  void mnuResetSize_Click();
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuDelete_Click();
  void mnuBringtoFront_Click();
  void mnuSendtoBack_Click();
  void mnuUndo_Click();
  void mnuRedo_Click();
  void mnuProperties_Click();
  void mnuMain_Click();
  void mnuUnitsInMM_Click();
  void mnuUnitsInInch_Click();
  void mnuPageLayoutPrinterSetup_Click();
  void mnuDataSourceConnection_Click();
  void mnuAbout_Click();
  void mnuHelpFile_Click();
  void mnuMainHelp_Click();
  void mnuExit_Click();
  void setSaveEnabled(bool enabled);

  // The kind word of the selection: "Barcode", "Text", "Picture", "Label".
  QString getObjectName();

  // Scan-to-print: sees every key typed while the designer or one of its
  // controls has the focus, before that control does. True when it took the
  // key.
  std::function<bool(const QString& key)> Form_KeyPress;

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

  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void buildMenus();
  void buildControls();

  // Surface build.
  bool buildBarcode(long id, long order, long autoId, const QString& group);
  bool buildText(long id, long order, long autoId, const QString& group);
  bool buildPicture(long id, long order, long autoId, const QString& group);
  void buildLabel(long id, long order, long autoId);
  template <class T>
  T* loadElement(std::map<int, T*>& items, int index, const char* name);
  void wireItem(ItemWidget* item);

  // Records.
  void ValidateSize(double& left, double& top, double& width, double& height);
  void UpdateObjectWithoutRedo(ItemWidget* item);

  // Canvas.
  void MakeResizable(bool bEnableBoxes);
  void ItemsBorderVisible(bool show);
  void paintGrid(class QPainter& p, const QRect& exposed);
  void paintDimensions(class QPainter& p);
  void paintTopLayer(class QPainter& p);
  void refreshDimensionLayer();

  // Selection.
  void ResizeChoosePictureBoxes();
  void HighlightItem();
  void setPicChooseZorder();
  void ShowPopup();

  // Edit menu.
  void UpdatePopupMenu(bool bCut, bool bCopy, bool bDelete);
  void moveBookmark(long group);

  // Dragging.
  void MoveShapeShadow(const QString& mode, long left, long top);
  void ResizeShapeShadow(double height, double width);
  void GetShapeShadowPos(long& left, long& top);
  void GetShapeShadowSize(double& width, double& height);
  void ShadowVisible(bool visible);
  void CheckObjectMinimumZoomSize();
  void placeOutline(const QRectF& r);
  QPointF cursorTwips() const;

  // Size boxes.
  void setResizeBoxesValues(bool bNewFocus);
  void RefreshHorizontal();
  void RefreshVertical();
  void SaveOject();
  void ChangeTextBoxToLabel();
  void ChangeLabelToTextBox();
  void placeBox(QWidget* w, QPointF twips);
  // Makes a size box's font small enough for its whole text to show.
  static void fitSizeBoxFont(QLineEdit* box);
  void sizeBoxKey(bool horizontal);

  // Properties.
  void ShowForm(const QString& dialogName);

  // Kinds and arrays.
  static QString kindName(const ItemWidget* c);
  static int indexOf(const ItemWidget* c);
  ItemWidget* element(const QString& name, int index) const;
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
  QLineEdit* txtHorizontal_ = nullptr;
  QLineEdit* txtVertical_ = nullptr;
  SpinButtons* scrHorizontal_ = nullptr;
  SpinButtons* scrVertical_ = nullptr;
  QLineEdit* txtX_ = nullptr;
  QLineEdit* txtY_ = nullptr;

  QMenu* mnuFile_ = nullptr;
  QMenu* mnuMain_ = nullptr;
  QMenu* mnuUnits_ = nullptr;
  QMenu* mnuTools_ = nullptr;
  QMenu* mnuHelp_ = nullptr;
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

  bool bBusy = false;
  // Item drag.
  long lStartLeft = 0, lStartTop = 0, lStartMouseX = 0, lStartMouseY = 0;
  bool bMouseDown = false;
  int iMoveCount = 0;
  bool bDragging = false;
  // Handle resize.
  long lHandleStartLeft = 0, lHandleStartTop = 0, lHandleMouseX = 0, lHandleMouseY = 0;
  int iHandleMode = 0;
  long lLastMouseX = 0, lLastMouseY = 0;
};

// The item selector's name for a picture: its file name, "Blank" without one.
QString PictureEntryName(const QString& location);

}  // namespace lorvane
