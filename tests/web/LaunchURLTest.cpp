/*
 * Checks that only http and https addresses reach the desktop, caught by a UrlCatcher that records
 * each URL instead of opening it, and how page names and mail addresses are turned into URLs.
 */
#include <gtest/gtest.h>

#include "support/UrlCatcher.h"
#include "platform/Settings.h"
#include "web/LaunchURL.h"
#include "web/WebAddress.h"

namespace lorvane {
namespace {

TEST(LaunchURLTest, OnlyWebAddressesReachTheBrowser) {
  test::UrlCatcher desktop;
  const struct {
    QString address;
    QString opened;  // "" = nothing opened
  } cases[] = {
      {"https://www.lorvane.example/tutorial/", "https://www.lorvane.example/tutorial/"},
      {"http://127.0.0.1:8080/UpgradeV8.asp?V=3.10", "http://127.0.0.1:8080/UpgradeV8.asp?V=3.10"},
      {"HTTP://HOST.example/a", "http://host.example/a"},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"javascript:alert(1)", ""},
      {"ftp://host.example/", ""},
      {"mailto:someone@host.example", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    desktop.opened.clear();
    LaunchURLInNewWindow(c.address);
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(desktop.opened.isEmpty()) << c.address.toStdString();
    } else {
      ASSERT_EQ(desktop.opened.size(), 1) << c.address.toStdString();
      EXPECT_EQ(desktop.opened[0].toString(), c.opened);
    }
  }
}

TEST(LaunchURLTest, PagesOfTheServerAndMailAddresses) {
  test::UrlCatcher desktop;
  // This first call runs before any server setting is written, so it resolves against the default
  // site; once written, the setting makes both a page name and a leading-slash path resolve under
  // its /site/ path.
  GoToAddress("MDACDownload.asp");
  writeSetting(kWebServerSection, kWebServerKey, "http://127.0.0.1:8080/site/");
  GoToAddress("MDACDownload.asp");
  GoToAddress("/tutorial/");
  removeSetting(kWebServerSection, kWebServerKey);

  // Of the four mail calls only this plain address opens; a query part, a list of two addresses
  // and text without an @ are all refused.
  OpenMailTo("support@lorvane.example");
  OpenMailTo("a@b.example?cc=other@c.example");  // no header fields smuggled in
  OpenMailTo("a@b.example, c@d.example");
  OpenMailTo("not an address");

  QStringList opened;
  for (const QUrl& url : desktop.opened) opened << url.toString();
  EXPECT_EQ(opened, (QStringList{"https://www.lorvane.example/MDACDownload.asp",
                                 "http://127.0.0.1:8080/site/MDACDownload.asp",
                                 "http://127.0.0.1:8080/site/tutorial/", "mailto:support@lorvane.example"}));
}

}  // namespace
}  // namespace lorvane
