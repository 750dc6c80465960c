#include "platform/DisplayCheck.h"

#include <QFileInfo>
#include <QStringList>
#include <xcb/xcb.h>

namespace lorvane {

namespace {

QString environment(const char* name) { return qEnvironmentVariable(name); }

// Why the X server `display` cannot be reached, or empty when it can.
QString x11Problem(const QString& display) {
  if (display.isEmpty()) return QStringLiteral("no X display is named (DISPLAY is not set)");
  xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  const int error = xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  if (error == 0) return QString();
  return QStringLiteral("cannot connect to the X display \"%1\"").arg(display);
}

// Why the Wayland compositor cannot be reached, or empty when its socket is
// there to connect to.
QString waylandProblem() {
  QString name = environment("WAYLAND_DISPLAY");
  if (name.isEmpty()) name = QStringLiteral("wayland-0");
  QString socket = name;
  if (!name.startsWith('/')) {
    const QString runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
      return QStringLiteral("cannot find the Wayland display \"%1\" (XDG_RUNTIME_DIR is not set)").arg(name);
    socket = runtime + '/' + name;
  }
  // A socket is neither a file nor a folder.
  const QFileInfo info(socket);
  if (!info.exists() || info.isFile() || info.isDir())
    return QStringLiteral("cannot find the Wayland display \"%1\"").arg(socket);
  return QString();
}

}  // namespace

QString missingDisplay(const QString& platform, const QString& display) {
  // The toolkit's order: the command line, the environment, then its own
  // default (Wayland first in a Wayland session).
  QString wanted = platform;
  if (wanted.isEmpty()) wanted = environment("QT_QPA_PLATFORM");
  if (wanted.isEmpty())
    wanted = environment("XDG_SESSION_TYPE") == QLatin1String("wayland") ? QStringLiteral("wayland;xcb")
                                                                        : QStringLiteral("xcb");
  QStringList problems;
  for (const QString& entry : wanted.split(';', Qt::SkipEmptyParts)) {
    const QString name = entry.section(':', 0, 0).trimmed();
    QString problem;
    if (name == QLatin1String("xcb"))
      problem = x11Problem(display.isEmpty() ? environment("DISPLAY") : display);
    else if (name.startsWith(QLatin1String("wayland")))
      problem = waylandProblem();
    else
      return QString();  // offscreen, a frame buffer and the like need no display server
    if (problem.isEmpty()) return QString();
    problems << problem;
  }
  if (problems.isEmpty()) return QString();
  return QStringLiteral("Lorvane cannot open its window: ") + problems.join(QStringLiteral("; ")) + '.';
}

}  // namespace lorvane
