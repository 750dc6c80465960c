#include "ReportCatcher.h"

#include "base/SessionState.h"

namespace lorvane::test {

ZoomScope::ZoomScope(double zoom) { SessionState::ZoomFactor = zoom; }
ZoomScope::~ZoomScope() { SessionState::ZoomFactor = 1.0; }

}  // namespace lorvane::test
