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
  // The one project file to open, as given; empty when none was named.
  QString project;
  // "-X": keep working on the working copy; New Project only changes its
  // label stock ("Change template"). Goes with or without a project file.
  bool keepWorkingCopy = false;
  // The toolkit's -platform and -display options, empty when not given.
  QString platform;
  QString display;
};

// Reads `arguments` (argv as the system gives it, the program's own path
// first). Needs no QCoreApplication and no display, so help, version and
// usage errors answer before any window system starts. The toolkit's own
// options (-platform, -display, -style ...) are passed over: the toolkit
// reads them itself.
CommandLine parseCommandLine(const QStringList& arguments);

// "Lorvane 3.1.0".
QString versionLine();

}  // namespace lorvane
