/*
 * Hands web and mail addresses to the desktop after checking each one. Only an absolute http or
 * https address with a host, or a single bare mail address, is ever opened.
 */
#include "web/LaunchURL.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include "windowkit/DesktopOpen.h"
#include "base/ErrorReporter.h"
#include "web/WebAddress.h"

namespace lorvane {

void LaunchURLInNewWindow(const QString& address) {
  guarded("LaunchURLInNewWindow", "LaunchURL", [&] {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Relative or host-less addresses and other schemes such as "file:" or "ftp:" return here
    // unopened; GoToAddress's page address passes through this same check.
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return;
    OpenInBrowser(url);
  });
}

void GoToAddress(const QString& page) {
  guarded("GoToAddress", "LaunchURL", [&] {
    LaunchURLInNewWindow(WebPageAddress(page));
  });
}

void OpenMailTo(const QString& address) {
  guarded("OpenMailTo", "LaunchURL", [&] {
    // A bare address only: no header fields or further recipients.
    const QString plain = address.trimmed();
    if (plain.isEmpty() || !plain.contains('@') || plain.contains(QRegularExpression("[?&,;:\\s]"))) return;
    QUrl url;
    url.setScheme("mailto");
    url.setPath(plain);
    QDesktopServices::openUrl(url);
  });
}

}  // namespace lorvane
