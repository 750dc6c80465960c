#pragma once

#include <QString>

namespace lorvane {

class Database;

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

// The open project.
struct ProjectState {
  // The project was changed since it was opened or saved.
  static inline bool modified = false;
  // The file the project was opened from or saved to; equals the working
  // copy while the project has no file of its own.
  static inline QString file;
  // A picture item failed to paint; the label renderer reads and resets it.
  static inline bool pictureRenderFailed = false;
};

// The one open connection to the working copy; owned by the project store,
// null while no project is open.
Database* ProjectDatabase();
void setProjectDatabase(Database* db);

}  // namespace lorvane
