#pragma once

#include <QLoggingCategory>
#include <QString>

// What goes wrong is written to the log as well as shown, one line per
// failure, so a user can send it along. Turn a category's details on with
// QT_LOGGING_RULES="lorvane.*.debug=true".
Q_DECLARE_LOGGING_CATEGORY(logApp)         // "lorvane.app": start-up, errors reported to the user
Q_DECLARE_LOGGING_CATEGORY(logStore)       // "lorvane.store": project files
Q_DECLARE_LOGGING_CATEGORY(logDataSource)  // "lorvane.datasource": imports
Q_DECLARE_LOGGING_CATEGORY(logOutput)      // "lorvane.output": printing and pictures
Q_DECLARE_LOGGING_CATEGORY(logWeb)         // "lorvane.web": update check, error reports, browser

namespace lorvane {

// Replaces every password in a connection string or report text
// ("PWD=...", "Password=...") by asterisks. Every text that leaves the
// program (log, report, message) goes through it.
QString MaskSecrets(const QString& text);

}  // namespace lorvane
