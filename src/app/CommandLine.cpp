#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "Version.h"

namespace lorvane {

QString versionLine() {
  return QString("%1 %2.%3.%4").arg(kAppTitle).arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  // "-X" and "-platform" are whole words, never bundles of one-letter options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription("Designs labels and prints them on sheets of label stock.");
  // Our own help option: the toolkit's adds --help-all, which would promise
  // the toolkit's options as well.
  const QCommandLineOption help({"h", "help", "?"}, "Displays help on commandline options.");
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption keepWorkingCopy(
      {"X", "x"}, "Keep the working copy: New Project changes only its label stock (\"Change template\").");
  parser.addOption(keepWorkingCopy);
  parser.addPositionalArgument("project", "The project file (.tri) to open.", "[project]");

  QStringList args = arguments;
  if (args.isEmpty()) args << "lorvane";
  args.first() = QFileInfo(args.first()).fileName();  // the usage line names the program, not its path

  CommandLine result;
  const bool parsed = parser.parse(args);
  if (parser.isSet(help)) {
    // Without a running application the usage line cannot know the
    // program's name; it is put in here.
    result.answer = parser.helpText();
    const QString usage = "Usage: ";
    if (result.answer.startsWith(usage)) {
      const qsizetype end = result.answer.indexOf(' ', usage.size());
      if (end > 0) result.answer.replace(usage.size(), end - usage.size(), args.first());
    }
    return result;
  }
  if (parser.isSet(version)) {
    result.answer = versionLine() + "\n";
    return result;
  }
  if (!parsed) {
    result.answer = parser.errorText() + "\n" + QString("Try '%1 --help' for more information.\n").arg(args.first());
    result.exitCode = 2;
    return result;
  }
  QStringList line = parser.positionalArguments();
  if (parser.isSet(keepWorkingCopy)) line.prepend("-X");
  result.project = line.join(' ');
  return result;
}

}  // namespace lorvane
