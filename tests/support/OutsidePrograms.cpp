/*
 * Makes any hand-off of a URL to the desktop, or any browser lookup, fail the running test instead
 * of starting a program. A lookup returns an empty BrowserChoice.
 */
#include "support/OutsidePrograms.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include "windowkit/DesktopOpen.h"

namespace lorvane::test {

namespace {

class RefusedUrls : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void open(const QUrl& url) {
    ADD_FAILURE() << "the program handed " << url.toString().toStdString()
                  << " to the desktop, with no fake in place to take it";
  }
};

constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "ftp", "javascript"};

}  // namespace

void refuseOutsidePrograms() {
  // It is created once and never deleted, so it outlives every test, and repeated calls reuse it.
  static RefusedUrls* refused = new RefusedUrls;
  // Qt calls the handler's slot by the name "open", which is why that method is Q_INVOKABLE.
  for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, refused, "open");
  setBrowserLookup([](const QUrl& url) {
    ADD_FAILURE() << "the program looked for a browser for " << url.toString().toStdString()
                  << ", with no fake in place to take it";
    return BrowserChoice{};
  });
}

}  // namespace lorvane::test

#include "OutsidePrograms.moc"
