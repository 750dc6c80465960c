/*
 * Holds the single installed designer host, unowned; installing null leaves none.
 */
#include "store/DesignerHost.h"

namespace lorvane {

namespace {
DesignerHost* g_host = nullptr;
}

DesignerHost* designerHost() { return g_host; }
void setDesignerHost(DesignerHost* host) { g_host = host; }

}  // namespace lorvane
