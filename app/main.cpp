#include <QApplication>
#include <QStringList>

#include "Version.h"
#include "shell/app/LabelDesignerWindow.h"
#include "shell/app/modMain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(lorvane::kAppTitle);
  QApplication::setQuitOnLastWindowClosed(true);
  // The project to open is the whole command line, as one path.
  QStringList args = QApplication::arguments();
  args.removeFirst();
  lorvane::InstallLabelDesigner();
  auto program = lorvane::Main(args.join(' '));
  if (!program) return 0;
  return app.exec();
}
