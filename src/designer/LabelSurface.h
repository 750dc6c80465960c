#pragma once

#include <QString>

#include "items/ItemControl.h"

namespace lorvane {

// The label itself on the design surface: a white shape the items lie on,
// with the label's print settings. It never moves by itself; the designer
// places it and reads its size back.
class LabelSurface : public ItemControl {
  Q_OBJECT

 public:
  explicit LabelSurface(QWidget* parent = nullptr);

  // 0 a fixed number of copies, 1 the number from a data column.
  long PrintUnitQTYType() const { return qtyType_; }
  void setPrintUnitQTYType(long value) { qtyType_ = value; }
  // The number of copies, or the column name.
  QString PrintUnitQTYValue() const { return qtyValue_; }
  void setPrintUnitQTYValue(const QString& value) { qtyValue_ = value; }
  // 1 rounded rectangle, 2 rectangle, 3 circle, 4 oval; other codes keep
  // the shape drawn.
  long LabelShape() const { return shape_; }
  void setLabelShape(long value);
  // The shape actually drawn.
  long drawnShape() const { return drawnShape_; }

  void Redraw() { update(); }
  void CopyToClipboard() override;
  void BorderVisible(bool) override {}

 signals:
  void Resize();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void windowResized() override { emit Resize(); }

 private:
  long qtyType_ = 0;
  QString qtyValue_ = QStringLiteral("1");
  long shape_ = 1;
  long drawnShape_ = 1;
};

}  // namespace lorvane
