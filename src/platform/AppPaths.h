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
  // Folder of the executable, or the one set by setProgramFolder.
  static QString programFolder();
  static void setProgramFolder(const QString& folder);

  // The installed share folder when it holds the template database, else
  // the program folder.
  static QString shareFolder();

  // $LORVANE_HOME when set, else the XDG data home + "/Lorvane". Created on
  // first use.
  static QString dataFolder();

  static QString workFile();       // data folder + "/Work.trp"
  static QString templateFile();   // share folder + "/Template" + version
  static QString clipboardFile();  // data folder + "/Clipboard" + version
  static QString tempFolder();     // data folder + "/tmpFiles"
  static QString helpFilePath();   // share folder + "/Help.html"
  static QString sequenceFile();   // data folder + "/Sequence.txt"
};

}  // namespace lorvane
