#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QWidget>
#include <ostream>

#include "dialogs/FontChooser.h"
#include "dialogs/PropertyDialogHooks.h"
#include "base/ErrorReporter.h"
#include "platform/Database.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"
#include "support/TestEnv.h"

namespace lorvane::test {

// A project, the prompt recorder, and services for the dialogs with a fixed
// set of screen fonts, the colour chooser and connection dialog scripted;
// error reports caught.
class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    resetDataFolder();
    QObject::connect(&errorReporter, &ErrorReporter::reportReady,
                     [this](const ErrorReport& r) { reports << r.fullText; });
    services.chooseColor = [this](QWidget*, qint32 initial) {
      colourOffered = initial;
      return colourChosen < 0 ? initial : colourChosen;
    };
    services.showConnectionDialog = [this](QWidget*) {
      ++connectionOffers;
      return onConnection ? onConnection() : false;
    };
    services.showColumnPreview = [this](QWidget*, QWidget*, const QString& column) {
      previewed << column;
    };
    services.screenFonts = [this] { return screenFonts; };
    services.project = &project.project;
  }
  void TearDown() override {
  }

  // The rows of "Font Names", sorted.
  QStringList cachedFonts() {
    QStringList names;
    Recordset rs = project.db.query(R"(SELECT "Font Names" FROM "Font Names")");
    for (int r = 0; r < rs.recordCount(); ++r) names << rs.at(r, 0).toString();
    names.sort();
    return names;
  }

  // An imported data source: "Count", the columns given, "Remove" and
  // "Print Label"; rows of values, every row marked for printing unless
  // its first value starts with "-".
  void importRows(const QStringList& columnNames, const QList<QStringList>& rows) {
    QStringList defs = {R"("Count" INTEGER)"};
    for (const QString& c : columnNames) defs << Database::quoteIdentifier(c) + " TEXT";
    defs << R"("Remove" INTEGER)" << R"("Print Label" INTEGER)";
    project.db.execute("CREATE TABLE \"DataSource\" (" + defs.join(", ") + ")");
    int count = 0;
    Transaction writing(project.db);
    for (const QStringList& row : rows) {
      QVariantList values = {++count};
      QStringList marks = {"?"};
      for (const QString& v : row) values << v, marks << "?";
      values << 0 << (row.value(0).startsWith('-') ? 0 : 1);
      marks << "?" << "?";
      project.db.execute("INSERT INTO \"DataSource\" VALUES (" + marks.join(",") + ")", values);
    }
    writing.commit();
  }

  static void pressEnter(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &press);
  }
  static void focusOn(QWidget* w) {
    w->window()->show();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
  }

  ErrorReporter errorReporter;
  // Handed to every dialog a test makes.
  PropertyDialogServices services;
  ProjectCopy project;
  PromptRecorder recorder;
  QStringList reports;
  QStringList screenFonts = {"Arial", "Courier New", "DejaVu Sans", "  ", "Liberation Serif", "arial black"};
  qint32 colourChosen = -1;  // -1: the chooser is cancelled
  qint32 colourOffered = -1;
  int connectionOffers = 0;
  std::function<bool()> onConnection;
  QStringList previewed;
};

}  // namespace lorvane::test
