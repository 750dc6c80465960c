#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include "Version.h"

namespace lorvane {

namespace {

// Options the toolkit takes out of the command line itself, with or without
// a second dash; the first group is followed by a value.
const char* const kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "qmljsdebugger", "display", "geometry", "title", "name", "visual", "style", "stylesheet", "session"};
const char* const kToolkitFlags[] = {"reverse", "nograb", "dograb", "sync", "widgetcount", "testability"};

// The arguments without the toolkit's options; everything after "--" is ours.
// The values of -platform and -display are kept in `result`.
QStringList withoutToolkitOptions(const QStringList& arguments, CommandLine& result) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (i == 0 || !arg.startsWith('-') || arg == QLatin1String("-")) {
      kept << arg;
      continue;
    }
    if (arg == QLatin1String("--")) {
      kept << arguments.mid(i);
      break;
    }
    const QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    bool toolkit = false;
    for (const char* option : kToolkitOptionsWithValue) {
      QString value;
      if (name == QLatin1String(option)) {
        toolkit = true;
        value = arguments.value(++i);  // its value
      } else if (name.startsWith(QLatin1String(option) + '=')) {
        toolkit = true;
        value = name.mid(qstrlen(option) + 1);
      }
      if (!toolkit) continue;
      if (qstrcmp(option, "platform") == 0) result.platform = value;
      if (qstrcmp(option, "display") == 0) result.display = value;
      break;
    }
    for (const char* flag : kToolkitFlags) toolkit = toolkit || name == QLatin1String(flag);
    if (!toolkit) kept << arg;
  }
  return kept;
}

QString usageLine(const QString& program) { return QString("Usage: %1 [options] [project]\n").arg(program); }

CommandLine usageError(const QString& reason, const QString& program) {
  CommandLine result;
  result.answer = reason + "\n" + usageLine(program) + QString("Try '%1 --help' for more information.\n").arg(program);
  result.exitCode = 2;
  return result;
}

}  // namespace

QString versionLine() {
  return QString("%1 %2").arg(kAppTitle, kVersionNumber);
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

  CommandLine result;
  QStringList args = withoutToolkitOptions(arguments, result);
  if (args.isEmpty()) args << "lorvane";
  const QString program = QFileInfo(args.first()).fileName();  // the usage line names the program, not its path
  args.first() = program;

  const bool parsed = parser.parse(args);
  if (parser.isSet(help)) {
    // Without a running application the usage line cannot know the
    // program's name; it is put in here.
    result.answer = parser.helpText();
    const QString usage = "Usage: ";
    if (result.answer.startsWith(usage)) {
      const qsizetype end = result.answer.indexOf(' ', usage.size());
      if (end > 0) result.answer.replace(usage.size(), end - usage.size(), program);
    }
    return result;
  }
  if (parser.isSet(version)) {
    result.answer = versionLine() + "\n";
    return result;
  }
  if (!parsed) return usageError(parser.errorText(), program);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    // A path with blanks must be quoted; two names are never one.
    QStringList quoted;
    for (const QString& f : files) quoted << "'" + f + "'";
    return usageError(QString("One project file at a time, not %1: %2.").arg(files.size()).arg(quoted.join(", ")),
                      program);
  }
  if (!files.isEmpty() && files.first().isEmpty()) return usageError("The project file name is empty.", program);
  result.project = files.value(0);
  result.keepWorkingCopy = parser.isSet(keepWorkingCopy);
  return result;
}

}  // namespace lorvane
