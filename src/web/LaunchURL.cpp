#include "web/LaunchURL.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include "base/DesktopOpen.h"
#include "base/ErrorReporter.h"
#include "web/WebAddress.h"

namespace lorvane {

void LaunchURLInNewWindow(const QString& address) {
  try {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return;
    OpenInBrowser(url);
  } catch (...) {
    ReportError("LaunchURLInNewWindow", "LaunchURL");
  }
}

void GoToAddress(const QString& page) {
  try {
    LaunchURLInNewWindow(WebPageAddress(page));
  } catch (...) {
    ReportError("GoToAddress", "LaunchURL");
  }
}

void OpenMailTo(const QString& address) {
  try {
    // A bare address only: no header fields or further recipients.
    const QString plain = address.trimmed();
    if (plain.isEmpty() || !plain.contains('@') || plain.contains(QRegularExpression("[?&,;:\\s]"))) return;
    QUrl url;
    url.setScheme("mailto");
    url.setPath(plain);
    QDesktopServices::openUrl(url);
  } catch (...) {
    ReportError("OpenMailTo", "LaunchURL");
  }
}

}  // namespace lorvane
