#pragma once

#include <QString>

namespace lorvane {

// Can the window system the toolkit is about to load be reached? The
// toolkit's X11 and Wayland back ends end the process when their display is
// missing, so this is asked before the application object is made.
// `platform` and `display` are the -platform and -display options of the
// command line (empty when not given); the environment supplies the rest
// (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR,
// XDG_SESSION_TYPE). Answers an empty text when a window can be opened,
// else one line that names the display that is missing and why.
QString missingDisplay(const QString& platform = QString(), const QString& display = QString());

}  // namespace lorvane
