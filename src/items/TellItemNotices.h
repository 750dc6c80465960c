#pragma once

#include <vector>

#include "drawing/ItemNotice.h"

namespace lorvane {

// Tells the user what a run's items gathered, in order, as the items tell
// it on screen: a refused picture once per file while the program runs, a
// refused font at most once a minute, a failure as its error report. For the
// window that started the run, once the run is over.
void tellItemNotices(const std::vector<ItemNotice>& notices);

}  // namespace lorvane
