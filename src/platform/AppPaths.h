#pragma once

#include <QString>

namespace lorvane {

// Where the program's files live. Read-only files (template database, help)
// sit in the share folder: ../share/lorvane of an installed program, the
// program folder itself in the build. Everything the program writes goes to
// the per-user data folder. Paths use '/' and carry no
// trailing separator.
class AppPaths {
 public:
  // Folder of the executable.
  static QString programFolder();

  // The installed share folder when it holds the template database, else
  // the program folder. The read-only files below are found from
  // `fromFolder`: the executable's own unless given (tests give theirs).
  static QString shareFolder(const QString& fromFolder = AppPaths::programFolder());

  // $LORVANE_HOME when set, else the XDG data home + "/Lorvane". Created on
  // first use.
  static QString dataFolder();

  static QString workFile();       // data folder + "/Work.trp"
  // share folder + "/Template" + version
  static QString templateFile(const QString& fromFolder = AppPaths::programFolder());
  static QString clipboardFile();  // data folder + "/Clipboard" + version
  static QString tempFolder();     // data folder + "/tmpFiles"
  // share folder + "/Help.html"
  static QString helpFilePath(const QString& fromFolder = AppPaths::programFolder());
  static QString sequenceFile();   // data folder + "/Sequence.txt"
};

}  // namespace lorvane
