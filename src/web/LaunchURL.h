#pragma once

#include <QString>

namespace lorvane {

// Opens a web address (http or https) in the user's browser. Any other
// address is ignored: nothing but web pages is ever started from here.
void LaunchURLInNewWindow(const QString& address);

// Opens the page `page` ("MDACDownload.asp", "tutorial/") of the program's
// web server in the browser.
void GoToAddress(const QString& page);

// Starts the user's mail program with a new message to `address`.
void OpenMailTo(const QString& address);

}  // namespace lorvane
