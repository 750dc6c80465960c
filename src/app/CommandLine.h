#pragma once

#include <QString>
#include <QStringList>

namespace lorvane {

// What the program was asked on its command line.
struct CommandLine {
  // Text to print before ending at once (help, version or a usage error),
  // with the exit code to end with; empty when the program starts.
  QString answer;
  int exitCode = 0;
  // What start-up opens: the project path (its pieces joined by blanks, so
  // a path split at its blanks by the shell still names the file), or "-X"
  // to keep the working copy.
  QString project;
};

// Reads `arguments` (argv, the program's own path first). Works without a
// QCoreApplication, so --help and --version answer without a display.
CommandLine parseCommandLine(const QStringList& arguments);

// "Lorvane 3.1.0".
QString versionLine();

}  // namespace lorvane
