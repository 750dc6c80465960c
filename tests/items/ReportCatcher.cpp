#include "ReportCatcher.h"

#include "base/Globals.h"

namespace lorvane::test {

ZoomScope::ZoomScope(double zoom) { Globals::ZoomFactor = zoom; }
ZoomScope::~ZoomScope() { Globals::ZoomFactor = 1.0; }

}  // namespace lorvane::test
