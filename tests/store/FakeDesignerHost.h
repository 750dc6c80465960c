/*
 * Implements DesignerHost in memory for tests. The items map holds each loaded item's tag under
 * (kind code, index), and selected tracks the current selection. The remaining public fields are
 * either answers a test presets (bounds, label size, selected id, the reload callback) or records
 * of what the code under test set (paste caption, unit checks). Each method that acts rather than
 * answers appends a line to calls, so a test can compare the exact order of actions. Constructing
 * one installs it through setDesignerHost, and destroying it installs nullptr.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>

#include "store/DesignerHost.h"

namespace lorvane::test {

// Stands in for the designer: keeps item elements with their tags, the
// selection and the menu state, and logs every call in order.
class FakeDesignerHost : public DesignerHost {
 public:
  FakeDesignerHost() { setDesignerHost(this); }
  ~FakeDesignerHost() override { setDesignerHost(nullptr); }

  long reloadItems() override {
    calls << "reloadItems";
    // Without a preset callback, reloading reports 0.
    return loadLayoutResult ? loadLayoutResult() : 0;
  }
  long itemsBottom() override { return lowest; }
  long itemsRight() override { return rightest; }
  void showSelectionInItemSelector() override { calls << "showSelectionInItemSelector"; }
  void unloadSelectedItem() override {
    calls << "unloadSelectedItem";
    // Selection (0, 0) stands for the label, so unloading with the label selected removes no item;
    // selected itself is not reset here.
    if (selected.first != 0) items.erase(selected);
  }
  void repaintSurface() override { calls << "repaintSurface"; }

  long selectedItemId() override { return selectedID; }
  void selectLabel() override {
    calls << "selectLabel";
    selected = {0, 0};
  }
  void selectItem(ItemKind kind, int index) override {
    calls << QString("selectItem %1 %2").arg(static_cast<int>(kind)).arg(index);
    selected = {static_cast<int>(kind), index};
  }

  int itemUpperBound(ItemKind kind) override {
    // Gives the highest index of that kind among loaded items, or 0 when none is loaded. For
    // example, items {(1,2), (1,5), (2,9)} and kind 1 give 5.
    int upper = 0;
    for (const auto& [key, tag] : items)
      if (key.first == static_cast<int>(kind) && key.second > upper) upper = key.second;
    return upper;
  }
  bool itemLoaded(ItemKind kind, int index) override { return items.count({static_cast<int>(kind), index}) > 0; }
  // Uses at(), so asking for an item that is not in the map throws std::out_of_range instead of
  // inserting an empty tag.
  QString itemTag(ItemKind kind, int index) override { return items.at({static_cast<int>(kind), index}); }
  void unloadItem(ItemKind kind, int index) override {
    calls << QString("unloadItem %1 %2").arg(static_cast<int>(kind)).arg(index);
    items.erase({static_cast<int>(kind), index});
  }

  double labelWidth() override { return width; }
  double labelHeight() override { return height; }

  void setPasteCaption(const QString& caption) override { pasteCaption = caption; }
  // Stored as an int, so a test can tell false (0) from never set (-1).
  void setMillimetresChecked(bool checked) override { mmChecked = checked ? 1 : 0; }
  void setInchesChecked(bool checked) override { inchChecked = checked ? 1 : 0; }

  // (kind, index) -> Tag; kind 0 index 0 stands for the label when selected.
  std::map<std::pair<int, int>, QString> items;
  std::pair<int, int> selected{0, 0};
  long selectedID = -1;
  long lowest = -1;
  long rightest = -1;
  double width = 3000;
  double height = 1000;
  std::function<long()> loadLayoutResult;
  QString pasteCaption = "Paste";
  int mmChecked = -1;  // -1: never set
  int inchChecked = -1;
  QStringList calls;
};

}  // namespace lorvane::test
