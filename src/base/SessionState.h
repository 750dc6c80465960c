#pragma once

#include <QString>

namespace lorvane {

// State shared by the subsystems. There is one user-interface thread, so
// plain variables are enough.

// How the designer shows the label.
struct ViewState {
  // 1 = 100 %; the zoom control keeps it between 1 and 10.
  static inline double zoomFactor = 1.0;
  // Display unit of the open project and its twips per unit.
  static inline QString unitName = QStringLiteral("mm");
  static inline double unitFactor = 56.7;
};

}  // namespace lorvane
