/*
 * Test fixture for the label designer. FakeFrame plays the designer's frame: it keeps the item
 * selector sorted with a blank entry at index 0, and records output enablement, Save marks and
 * file commands for checking. DesignerTest builds a designer over a fresh project copy, its edit
 * history and view settings, and links it to the frame in SetUp. Choosing a list entry drives
 * selection through chooseEntry, which reaches the designer only while the frame's designer
 * pointer is set.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <memory>

#include "designer/DesignerLinks.h"
#include "items/LabelSurface.h"
#include "items/LabelOutline.h"
#include "designer/LabelDesigner.h"
#include "platform/AppPaths.h"
#include "platform/Database.h"
#include "base/ViewSettings.h"
#include "store/EditHistory.h"
#include "support/ProjectCopy.h"
#include "support/PromptRecorder.h"

namespace lorvane::test {

// Stands in for the main window: the item selector behaves like the real
// one (sorted, blank entry first, choosing an entry selects the item) and
// the output buttons and Save mark are kept for checking.
class FakeFrame : public DesignerFrame {
 public:
  FakeFrame() {
    // The blank entry carries -1 as its data; real entries begin at index 1.
    list.addItem(QString(), -1);
    QObject::connect(&list, &QComboBox::currentIndexChanged, [this](int) { chooseEntry(); });
  }
  void chooseEntry() {
    if (!designer) return;
    const int index = list.currentIndex();
    // Zero is the blank entry and -1 is no entry, as clearItemSelector leaves it: both clear the
    // selection, hide the handles and drop the dimension lines.
    if (index <= 0) {
      designer->clearSelection();
      designer->hideSelectionHandles();
      designer->showDimensionLines(false);
    } else {
      designer->selectFromItemSelector(list.itemText(index), static_cast<long>(list.itemData(index).toLongLong()),
                                           true);
    }
  }
  QComboBox* itemSelector() override { return &list; }
  void clearItemSelector() override {
    // Blocking signals keeps the rebuild from firing currentIndexChanged and selecting through
    // chooseEntry; the earlier blocking state is then restored.
    const bool b = list.blockSignals(true);
    list.clear();
    list.addItem(QString(), -1);
    list.setCurrentIndex(-1);
    list.blockSignals(b);
  }
  void addItemSelectorEntry(const QString& text, long itemIndex) override {
    const bool b = list.blockSignals(true);
    int at = 1;
    while (at < list.count() && QString::compare(list.itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    list.insertItem(at, text, static_cast<qlonglong>(itemIndex));
    list.blockSignals(b);
  }
  void setOutputCommandsEnabled(bool enabled) override { outputEnabled = enabled; }
  void markModified() override {
    if (project) project->setModified(true);
    ++saveMarks;
  }
  QPointF documentOrigin() override { return {0, 1500}; }
  void runFileCommand(FileCommand command) override {
    static const char* const names[] = {"New", "Open", "Save", "SaveAs", "PrintPreview"};
    // The name is picked by the command's integer value, so this list must follow FileCommand's
    // order.
    commands << names[static_cast<int>(command)];
  }

  QStringList entries() const {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
    return out;
  }

  QComboBox list;
  LabelDesigner* designer = nullptr;
  Project* project = nullptr;
  bool outputEnabled = false;
  int saveMarks = 0;
  QStringList commands;
};

// A designer on a fresh project copy, with the first label written.
struct DesignerTest : ::testing::Test {
  void SetUp() override {
    frame.project = &project.project;
    designer = std::make_unique<LabelDesigner>(history, view, &frame, ItemControlServices{});
    frame.designer = designer.get();
    designer->resize(800, 600);
    designer->relayout();
    designer->createSelectionHandles();
    designer->resetDesigner();
  }
  void TearDown() override {
    // Unlinking first keeps any frame callback from reaching a destroyed designer.
    frame.designer = nullptr;
    designer.reset();
    // Removing the clipboard file keeps one test's copies out of the next.
    QFile::remove(AppPaths::clipboardFile());
  }

  Database& db() { return project.db; }
  long count(const QString& sql) { return static_cast<long>(db().scalar(sql).toLongLong()); }
  QVariant value(const QString& sql) { return db().scalar(sql); }
  QStringList descriptions() {
    QStringList out;
    const Recordset rs = db().query("SELECT \"Group\" FROM \"Group\" ORDER BY \"ID\"");
    for (int i = 0; i < rs.recordCount(); ++i) out << rs.at(i, 0).toString();
    return out;
  }
  long currentGroup() { return count("SELECT MAX(\"Group\") FROM History WHERE Bookmark <> 0"); }
  // The caption without its access letter mark.
  QString caption(const char* name) { return designer->action(name)->text().remove(QLatin1Char('&')); }
  bool enabled(const char* name) { return designer->action(name)->isEnabled(); }

  PromptRecorder prompts;
  ProjectCopy project;
  FakeFrame frame;
  // The history is built from project.project, so project must be declared above it.
  EditHistory history{project.project};
  ViewSettings view;
  std::unique_ptr<LabelDesigner> designer;
};

}  // namespace lorvane::test
