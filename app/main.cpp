#include <QApplication>
#include <QMainWindow>

#include "Version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(lorvane::kAppTitle);
  QMainWindow window;
  window.setWindowTitle(lorvane::kAppTitle);
  window.resize(1024, 720);
  window.show();
  return app.exec();
}
