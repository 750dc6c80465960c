#pragma once

#include <QColor>
#include <QLine>
#include <QString>
#include <vector>

#include "items/ItemWidget.h"
#include "store/DesignValues.h"

namespace lorvane {

// The label itself: a white figure (rounded rectangle, rectangle, circle or
// oval) on which the items lie, with the copies-per-label settings and the
// part of the designer's dimension lines that falls on the label. Outside
// the figure the canvas beneath shows and takes the clicks.

class LabelSurface : public ItemWidget {
  Q_OBJECT

 public:
  explicit LabelSurface(QWidget* parent = nullptr);

  // Copies per label: the fixed number in copiesValue, or the number
  // read from the data column named there.
  CopiesSource copiesSource() const { return values_.copiesSource; }
  void setCopiesSource(CopiesSource source) { values_.copiesSource = source; }
  QString copiesValue() const { return values_.copiesValue; }
  void setCopiesValue(const QString& Value) { values_.copiesValue = Value; }
  // 1 rounded rectangle, 2 rectangle, 3 circle, 4 oval; any other code is
  // stored and leaves the figure as it was.
  qint32 LabelShape() const { return static_cast<qint32>(values_.shape); }
  void setLabelShape(LabelShapeKind value);

  // The label's settings as the project stores them, with its size and
  // lock as the control has them now.
  LabelValues values() const;
  // Takes the stored settings: size, copies, shape and lock.
  void setValues(const LabelValues& values);

  // The label as shown, items over it included, as a bitmap.
  ItemKind kind() const override { return ItemKind::Label; }
  void copyToClipboard() override;
  // Creates inner lines firstLine .. firstLine + lineCount - 1 with a colour
  // and a style (1 solid, 3 dotted), visible and in front of the figure.
  void CreateLines(qint32 firstLine, qint16 lineCount, qint32 lineColour, qint32 lineStyle);
  // End points of an inner line, zoomed twips on the label.
  void DrawLine(qint16 Index, qint32 x1, qint32 y1, qint32 x2, qint32 y2);
  void setLinesShown(bool linesShown);
  // Only the figure's border colour: the figure has no border line, so the
  // label looks the same either way.
  void setBorderShown(bool showBorder) override;
  void redraw();

  // The figure drawn now, and the figure's border colour.
  qint32 figure() const { return figure_; }
  QColor borderColour() const { return borderColour_; }
  // The bitmap copyToClipboard puts on the clipboard.
  QImage labelImage();

  struct InnerLine {
    bool created = false;
    bool visible = false;
    QColor colour;
    qint32 style = 1;
    QLine twips;  // zoomed twips on the label
  };
  const std::vector<InnerLine>& innerLines() const { return lines_; }

 signals:
  // The label's size changed; the figure already covers the new size.
  void labelResized();

 protected:
  void windowResized() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateMask();
  QLine linePixels(const InnerLine& line) const;

  // Copies, shape and record ID; the size and lock are the control's own.
  LabelValues values_;
  qint32 figure_ = 1;
  QColor borderColour_ = Qt::black;
  // Element 0 is the hidden template; created lines from 1 up.
  std::vector<InnerLine> lines_ = std::vector<InnerLine>(1);
};

}  // namespace lorvane
