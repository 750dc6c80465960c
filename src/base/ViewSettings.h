#pragma once

#include <QString>

namespace lorvane {

// How the designer shows the label: the zoom and the display unit that sizes
// and places are shown and typed in. The main window owns one and hands it
// to the designer it makes, which hands it on to the item controls, the size
// boxes and the dialogs it opens; the print preview reads its unit.
class ViewSettings {
 public:
  ViewSettings() = default;
  ViewSettings(const ViewSettings&) = delete;
  ViewSettings& operator=(const ViewSettings&) = delete;

  // 1 = 100 %; the zoom control keeps it between 1 and 10.
  double zoomFactor() const { return zoomFactor_; }
  void setZoomFactor(double factor) { zoomFactor_ = factor; }

  // The display unit ("mm" or "in") and its twips per unit.
  const QString& unitName() const { return unitName_; }
  double unitFactor() const { return unitFactor_; }
  void setUnit(const QString& name, double twipsPerUnit) {
    unitName_ = name;
    unitFactor_ = twipsPerUnit;
  }

 private:
  double zoomFactor_ = 1.0;
  QString unitName_ = QStringLiteral("mm");
  double unitFactor_ = 56.7;
};

}  // namespace lorvane
