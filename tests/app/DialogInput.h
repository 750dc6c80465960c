#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "platform/Database.h"
#include "store/ProjectFiles.h"
#include "store/Project.h"

namespace lorvane::test {

// An entry of one of the main window's menus, found by its caption.
inline QAction* menuCommand(QMenuBar* bar, const QString& text) {
  for (QAction* top : bar->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text().remove('&') == text) return a;
  return nullptr;
}

// The imported rows in "Count" order, each as its source columns joined by "|".
inline QStringList importedRows(Project& project) {
  QStringList out;
  Recordset rs = project.db().query(R"(SELECT * FROM "DataSource" ORDER BY "Count")");
  for (int r = 0; r < rs.recordCount(); ++r) {
    QStringList cells;
    for (int c = 1; c < rs.columnCount() - 2; ++c) cells << rs.at(r, c).toString();
    out << cells.join('|');
  }
  return out;
}

// A press and release of the left button at `at`, as a modal dialog's
// widgets get them while the dialog runs its own loop.
inline void click(QWidget* w, QPoint at) {
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}
inline void click(QWidget* w) { click(w, w->rect().center()); }

inline void type(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &key);
  }
}

inline void clickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  click(bar, bar->tabRect(index).center());
  ASSERT_EQ(tabs->currentIndex(), index);
}

}  // namespace lorvane::test
