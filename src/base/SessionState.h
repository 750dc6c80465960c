#pragma once

#include <QString>

namespace lorvane {

// State shared by the subsystems. There is one user-interface thread, so
// plain variables are enough.

}  // namespace lorvane
