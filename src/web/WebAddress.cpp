/*
 * Derives every web address the program shows or calls from one server setting. WebServerAddress
 * normalises that setting, and the other functions build on its result.
 */
#include "web/WebAddress.h"

#include <QUrl>

#include "platform/Settings.h"

namespace lorvane {

QString WebServerAddress() {
  QString address = readSetting(kWebServerSection, kWebServerKey, kDefaultWebServer).trimmed();
  if (address.isEmpty()) address = kDefaultWebServer;
  while (address.endsWith('/')) address.chop(1);
  return address;
}

QString WebPageAddress(const QString& page) {
  return WebServerAddress() + (page.startsWith('/') ? "" : "/") + page;
}

QString WebSiteText() {
  const QUrl url(WebServerAddress());
  QString text = url.host();
  if (url.port() > 0) text += ":" + QString::number(url.port());
  return text + url.path();
}

QString SupportMailAddress() {
  QString domain = QUrl(WebServerAddress()).host();
  if (domain.startsWith("www.")) domain.remove(0, 4);
  return "support@" + domain;
}

}  // namespace lorvane
