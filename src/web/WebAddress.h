#pragma once

#include <QString>

namespace lorvane {

// The web server the update check and error reports talk to, and whose pages
// open in the browser. It is a setting so a site can point the program at its
// own server: section "Web", key "Server", an http or https address without a
// trailing slash (a path below the host is allowed).
inline constexpr const char* kWebServerSection = "Web";
inline constexpr const char* kWebServerKey = "Server";
inline constexpr const char* kDefaultWebServer = "https://www.lorvane.example";

// The single word that names this edition in the agent text and in the
// "Type" field of an error report.
inline constexpr const char* kProductWord = "Designer";

// The server address in use, without a trailing slash.
QString WebServerAddress();
// The server address, "/" and `page` ("ReportABugV8.asp").
QString WebPageAddress(const QString& page);
// The server's host (and port when one is given), for showing to the user.
QString WebSiteText();
// The support mailbox at the server's domain.
QString SupportMailAddress();

}  // namespace lorvane
