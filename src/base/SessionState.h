#pragma once

#include <QString>

namespace lorvane {

class Database;

// Program-wide state shared by the subsystems. There is one user-interface
// thread, so plain variables are enough.
struct SessionState {
  // 1 = 100 %; the zoom control keeps it between 1 and 10.
  static inline double ZoomFactor = 1.0;
  // Display unit of the open project and its twips per unit.
  static inline QString UnitName = QStringLiteral("mm");
  static inline double UnitFactor = 56.7;
  // The project was changed since it was opened or saved.
  static inline bool Dirty = false;
  // The file the project was opened from or saved to; equals the working
  // copy while the project has no file of its own.
  static inline QString ProjectFile;
  // A picture item failed to paint; the label compiler reads and resets it.
  static inline bool PictureRenderFailed = false;
  // "-X" on the command line: keep working on the existing working copy.
  static inline bool KeepWorkingCopy = false;
};

// The one open connection to the working copy; owned by the project store,
// null while no project is open.
Database* ProjectDatabase();
void setProjectDatabase(Database* db);

}  // namespace lorvane
