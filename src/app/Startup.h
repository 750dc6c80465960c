#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/barcode/BarcodeEngine.h"

namespace lorvane {

class DesignerWindow;
class ErrorReporter;
class InstanceLock;

class MainWindow;
class Project;
class ProgramWindows;
class UserWindows;

// What start-up asks of the pieces around it. The program's own come from
// standardStartupServices(); tests hand startProgram their own.
struct StartupServices {
  // Can a barcode engine be made, and does it answer the version we need?
  std::function<BarcodeEngineCheck()> checkBarcodeEngine;
  // The update preference, check and offer; true when the user took the
  // offer and the program must end.
  std::function<bool()> runUpdateCheck;
  // Connects the error report window to the program's error reporter.
  std::function<void(ErrorReporter&)> installErrorReportWindow;
  // Makes the main window's designer for each project it opens.
  std::function<std::unique_ptr<DesignerWindow>(MainWindow&)> makeDesigner;
};
// The barcode engine check, the update check, the error report window and
// the label designer.
StartupServices standardStartupServices();

// The running program: its single-instance lock, open project and main window. Null from
// startProgram when start-up ended the program.
struct RunningProgram {
  // Goes last: what the others report on their way out still gets told.
  std::unique_ptr<ErrorReporter> errorReporter;
  std::unique_ptr<InstanceLock> instanceLock;
  // Where the lower layers' work and messages show (progress window, busy
  // pointer, message boxes, the consent window), from the first step of
  // the start to the last of the end; the windows they replaced come back
  // when the program has ended.
  std::unique_ptr<ProgramWindows> windows;
  UserWindows* previousWindows = nullptr;
  // Outlives the main window, which works on it.
  std::unique_ptr<Project> project;
  std::unique_ptr<MainWindow> mainWindow;
  ~RunningProgram();
};

// Starts the program: refuses a second instance, checks the barcode engine,
// reads the zoom, runs the update check, opens the main window with its
// project and shows it. `projectFile` is the project named on the command
// line (empty for none); `keepWorkingCopy` is its "-X". When it answers null,
// `exitCode` (when given) holds the program's exit status: 1 for a start that
// was refused or failed, 0 when the user took the update offer.
std::unique_ptr<RunningProgram> startProgram(const QString& projectFile, bool keepWorkingCopy = false,
                                             const StartupServices& services = standardStartupServices(),
                                             int* exitCode = nullptr);

// Why the working copy at `path` cannot be written (it, or a new file beside
// it), in words for a message; empty when it can. A working copy that does
// not exist yet is fine as long as its folder takes new files.
QString workingCopyProblem(const QString& path);

// The project file to open at start: `path` when it names a file that can be
// read; otherwise empty, after a message and a log line that name the file
// and why it cannot be opened.
QString projectFileToOpen(const QString& path);

// Returns only when the barcode engine `check` finds is usable; otherwise it
// says why and answers false: the program must end. No check: usable.
bool confirmBarcodeEngine(const std::function<BarcodeEngineCheck()>& check);

}  // namespace lorvane
