#include "ReportCatcher.h"

#include "base/SessionState.h"

namespace lorvane::test {

ZoomScope::ZoomScope(double zoom) { ViewState::zoomFactor = zoom; }
ZoomScope::~ZoomScope() { ViewState::zoomFactor = 1.0; }

}  // namespace lorvane::test
