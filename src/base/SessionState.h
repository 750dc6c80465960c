#pragma once

#include <QString>

namespace lorvane {

class Database;

// State shared by the subsystems. There is one user-interface thread, so
// plain variables are enough.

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
