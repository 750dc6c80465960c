#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

#include "items/ItemWidget.h"
#include "store/DesignValues.h"

class QPainter;

namespace lorvane {

// A picture item: one picture file stretched into the item's rectangle
// inside a small inset, on screen and onto any paint device. The file is
// read as drawing/PictureReading.h reads it. Before the print preview each
// item writes a bitmap copy of what it shows into the temporary-picture
// folder (SaveTempPicture), which the preview reads back by the same name
// (TempPicturePath).
class PictureItem : public ItemWidget {
  Q_OBJECT

 public:
  explicit PictureItem(QWidget* parent = nullptr);

  // The item's settings as the project stores them. Its place is the
  // control's own (placeOn); the place of these values is left empty.
  const PictureValues& values() const { return values_; }
  // Takes the settings (the location, not the place, ID or index), loads
  // the picture and shows it.
  void setValues(const PictureValues& values) { setPictureLocation(values.location); }
  // Stores the location, loads the picture and shows it.
  QString pictureLocation() const { return values_.location; }
  void setPictureLocation(const QString& Value);

  // Stores first, paints into the new size, then moves the window.
  void moveAndResize(double newLeft, double newTop, double newWidth, double newHeight) override;

  // The item takes the picture's natural size plus the inset.
  void resetSize() override;
  // The picture as shown, without border or inset, as a bitmap.
  ItemKind kind() const override { return ItemKind::Picture; }
  void copyToClipboard() override;
  // Draws the picture stretched over the item's size less 30 twips at
  // (X, Y) twips less the printer margins, on the painter's device.
  bool paintOnto(QPainter& destination, qint32 X, qint32 Y, qint32 leftPrinterMargin, qint32 topPrinterMargin);
  void setBorderShown(bool showBorder) override;
  // Copies the location and the real geometry into other and shows it.
  void copyInto(PictureItem& other);
  // Writes this item's temporary picture, TempFolder/PictureItem<index>.tmp,
  // by its arrayIndex().
  void SaveTempPicture();

  // Tells that the file at `path` is refused as a picture, with `text`, the
  // first time only while the program runs.
  static void tellRefusedPicture(const QString& path, const QString& text);

  // The loaded picture (null before the first location) and its natural
  // size in twips.
  const QImage& loadedPicture() const { return picture_; }
  QSizeF naturalSize() const { return natural_; }
  bool showsPlaceholder() const { return placeholder_; }
  // What the item shows on screen, inset and all, without the border.
  const QImage& surface() const { return surface_; }
  // The border frame in pixels and its line width.
  QRect borderRect() const { return borderRect_; }
  int borderLineWidth() const { return borderWidth_; }
  // Drawing the surface failed since the picture was last set (the failure
  // was reported once).
  bool redrawFailed() const { return redrawFailed_; }

 protected:
  void windowResized() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void usePlaceholder();
  void loadFile(const QString& path);
  void redrawSurface();
  void resizeSurface();
  void drawStretched(const QRectF& twips);
  QImage savedPicture() const;

  PictureValues values_;
  QImage picture_;
  QSizeF natural_;
  bool placeholder_ = false;
  bool redrawFailed_ = false;
  QImage surface_;
  bool borderVisible_ = true;
  int borderWidth_ = 1;
  QRect borderRect_;
};

}  // namespace lorvane
