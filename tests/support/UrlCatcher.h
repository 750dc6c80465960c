#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

#include "windowkit/DesktopOpen.h"
#include "support/OutsidePrograms.h"

namespace lorvane::test {

// Takes the place of the browser and the mail program: every address the
// program hands to the desktop is kept here instead of being opened.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  UrlCatcher() {
    for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
    // Pages go to the desktop, which hands them here.
    setBrowserLookup([](const QUrl&) { return BrowserChoice{BrowserChoice::Kind::Desktop, {}, {}}; });
  }
  ~UrlCatcher() override { refuseOutsidePrograms(); }
  Q_INVOKABLE void open(const QUrl& url) { opened.append(url); }

  QList<QUrl> opened;

 private:
  static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "ftp", "javascript"};
};

}  // namespace lorvane::test
