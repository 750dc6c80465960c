#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QVariantMap>

class QTimer;

namespace lorvane {

// The picture button of the main window's toolbars: a picture above a small
// caption on a vertical colour gradient. With the cursor over it a flat
// frame lights it up, while a mouse button is held the frame is darker, and
// when disabled it shows its grey picture and a grey caption and ignores
// the mouse. Tab reaches it, showing the frame with a dotted line inside,
// and Space clicks it. The container handles Click (or
// QAbstractButton::clicked).
//
// Whether the cursor is over the button is found by a cursor watch that
// polls the cursor while it runs: from creation until its first tick finds
// the cursor outside, and again from each mouse move over the button.
// Lengths are twips (15 per screen pixel).
class ToolButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum ButtonState { Normal = 0, Hover = 1, Pressed = 2 };

  explicit ToolButton(QWidget* parent = nullptr);

  // Enabled is the widget's own (setEnabled / isEnabled): a disabled
  // button shows the disabled look, raises nothing and keeps its state.
  QString Caption() const { return caption_; }
  void setCaption(const QString& newCaption);
  QPixmap Icon() const { return icon_; }
  void setIcon(const QPixmap& newPicture);
  QPixmap disabledIcon() const { return disabledIcon_; }
  void setDisabledIcon(const QPixmap& newPicture);

  // The saved settings of a button: "Enabled", "Caption", "Icon" (QPixmap)
  // and "DisabledIcon"; values equal to their defaults are left out.
  void applySavedProperties(const QVariantMap& bag);
  QVariantMap savedProperties() const;

  // One tick of the cursor watch.
  void watchCursor();

  // What is on show, for the toolbar and for tests.
  ButtonState State() const { return state_; }
  QTimer* hoverTimer() const { return hoverTimer_; }
  bool frameVisible() const { return frameVisible_; }
  bool disabledLook() const { return disabledLook_; }
  const QImage& background() const { return background_; }
  QRectF pictureRect() const { return pictureRect_; }  // twips, both pictures
  QRectF captionRect() const { return captionRect_; }  // twips; the copy lies 20 right, 15 down

  QSize sizeHint() const override;

 signals:
  // Raised only while the button is enabled. Button: 1 left, 2 right,
  // 4 middle; Shift: 1 Shift, 2 Ctrl, 4 Alt; X and Y in twips.
  void Click();
  void mousePressed(int button, int shift, float x, float y);
  void mouseMoved(int button, int shift, float x, float y);
  void mouseReleased(int button, int shift, float x, float y);
  // A saved setting changed and must be written again.
  void propertyChanged(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void pressButton(int button, int shift, float x, float y);
  void drawNormal();
  void drawHover();
  void drawPressed();
  void drawBackground();
  void drawBorder(const QColor& fill);
  void removeBorder();
  void restoreCaptionColour();
  void greyCaption();
  void layoutContents();
  void cursorLeft();

  QTimer* hoverTimer_ = nullptr;
  ButtonState state_ = Normal;
  QString caption_ = QStringLiteral("Label");
  QPixmap icon_;
  QPixmap disabledIcon_;
  QImage background_;
  bool frameVisible_ = false;
  QColor frameFill_;
  bool disabledLook_ = false;
  bool readingProperties_ = false;
  bool afterDoubleClick_ = false;
  QRectF pictureRect_;
  QRectF captionRect_;
};

}  // namespace lorvane
