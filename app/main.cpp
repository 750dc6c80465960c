#include <QApplication>
#include <QIcon>
#include <QSize>
#include <QStringList>
#include <cstdio>

#include "Version.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "platform/CharacterSet.h"
#include "platform/DisplayCheck.h"
#include "platform/EnvironmentPasswords.h"
#include "platform/Memory.h"

namespace {

void print(const QString& text, FILE* stream) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  lorvane::useUtf8InTheCLocale();
  lorvane::removeEnvironmentPasswords();
  lorvane::keepFreedMemoryForReuse();
  // The command line is read before any window system starts: help,
  // version and usage errors answer without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const lorvane::CommandLine commandLine = lorvane::parseCommandLine(arguments);
  if (!commandLine.answer.isEmpty()) {
    print(commandLine.answer, commandLine.exitCode == 0 ? stdout : stderr);
    return commandLine.exitCode;
  }

  // Without a display the toolkit would abort with a core dump; one line on
  // the error output says what is missing instead.
  const QString noDisplay = lorvane::missingDisplay(commandLine.platform, commandLine.display);
  if (!noDisplay.isEmpty()) {
    print(noDisplay + "\n", stderr);
    return 1;
  }

  // Log lines say when and where; QT_MESSAGE_PATTERN still overrides this.
  qSetMessagePattern("%{time yyyy-MM-dd hh:mm:ss} %{category} %{type}: %{message}");
  QApplication app(argc, argv);
  QApplication::setApplicationName(lorvane::kAppTitle);
  QApplication::setApplicationVersion(lorvane::versionLine().section(' ', 1));
  QApplication::setDesktopFileName("example.lorvane.Lorvane");
  QIcon icon(":/lorvane.svg");
  for (const int size : {16, 24, 32, 48}) icon.addFile(QString(":/icons/%1/lorvane.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);
  QApplication::setQuitOnLastWindowClosed(true);
  int endedWith = 0;
  auto program = lorvane::startProgram(commandLine.project, commandLine.keepWorkingCopy,
                                       lorvane::standardStartupServices(), &endedWith);
  if (!program) return endedWith;
  return app.exec();
}
