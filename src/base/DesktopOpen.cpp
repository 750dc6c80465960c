/*
 * Opens an address through the desktop's handler; when that fails, it logs a warning and tells the
 * user which address or local path could not be shown.
 */
#include "base/DesktopOpen.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

#include "platform/Log.h"
#include "platform/Prompt.h"

namespace lorvane {

bool OpenInBrowser(const QUrl& url) {
  if (QDesktopServices::openUrl(url)) return true;
  // Local files are shown as native paths.
  const QString where = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toDisplayString();
  qCWarning(logWeb).noquote() << "no web browser could be started for" << where;
  showMessageBox("No web browser could be started to show " + where + ".", MessageButtons::OK, MessageIcon::Information);
  return false;
}

}  // namespace lorvane
