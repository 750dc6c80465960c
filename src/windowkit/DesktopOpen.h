#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;

namespace lorvane {

// Who shows a page: the desktop's own default (a graphical program the
// desktop opens it with), a graphical browser started here, or nobody.
struct BrowserChoice {
  enum class Kind { Desktop, Program, None };
  Kind kind = Kind::None;
  QString program;  // Kind::Program: the program and its arguments, the page included
  QStringList arguments;
};

// Picks the browser for `url` from the desktop entries (XDG data folders)
// and the default applications (mimeapps.list): the default one when it is
// graphical; else the first graphical one that takes the page's type, or
// x-www-browser; a browser that runs in a terminal is never chosen, since
// nothing would show it.
BrowserChoice chooseBrowser(const QUrl& url);

// Tests put a lookup of their own in place of chooseBrowser; an empty one
// puts it back.
void setBrowserLookup(std::function<BrowserChoice(const QUrl&)> lookup);

// Hands a page (a web address or a local help page) to a graphical browser.
// When there is none, or it cannot be started, the user is told where the
// page is, and the answer is false.
bool OpenInBrowser(const QUrl& url);

}  // namespace lorvane
