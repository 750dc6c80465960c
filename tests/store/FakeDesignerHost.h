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

  long LoadLayout() override {
    calls << "LoadLayout";
    return loadLayoutResult ? loadLayoutResult() : 0;
  }
  void InitializeForm() override { calls << "InitializeForm"; }
  long GetLowestObject() override { return lowest; }
  long GetRightestObject() override { return rightest; }
  void UpdateEditMenu() override { calls << "UpdateEditMenu"; }
  void SelectComponentInDropDown() override { calls << "SelectComponentInDropDown"; }
  void DeleteSelectedComponent() override {
    calls << "DeleteSelectedComponent";
    if (selected.first != 0) items.erase(selected);
  }
  void Repaint() override { calls << "Repaint"; }

  long SelectedControlID() override { return selectedID; }
  void SelectLabel() override {
    calls << "SelectLabel";
    selected = {0, 0};
  }
  void SelectItem(ItemKind kind, int index) override {
    calls << QString("SelectItem %1 %2").arg(static_cast<int>(kind)).arg(index);
    selected = {static_cast<int>(kind), index};
  }

  int ItemUpperBound(ItemKind kind) override {
    int upper = 0;
    for (const auto& [key, tag] : items)
      if (key.first == static_cast<int>(kind) && key.second > upper) upper = key.second;
    return upper;
  }
  bool ItemLoaded(ItemKind kind, int index) override { return items.count({static_cast<int>(kind), index}) > 0; }
  QString ItemTag(ItemKind kind, int index) override { return items.at({static_cast<int>(kind), index}); }
  void UnloadItem(ItemKind kind, int index) override {
    calls << QString("UnloadItem %1 %2").arg(static_cast<int>(kind)).arg(index);
    items.erase({static_cast<int>(kind), index});
  }

  double LabelWidth() override { return labelWidth; }
  double LabelHeight() override { return labelHeight; }

  void SetPasteCaption(const QString& caption) override { pasteCaption = caption; }
  void SetUnitsInMMChecked(bool checked) override { mmChecked = checked ? 1 : 0; }
  void SetUnitsInInchChecked(bool checked) override { inchChecked = checked ? 1 : 0; }

  // (kind, index) -> Tag; kind 0 index 0 stands for the label when selected.
  std::map<std::pair<int, int>, QString> items;
  std::pair<int, int> selected{0, 0};
  long selectedID = -1;
  long lowest = -1;
  long rightest = -1;
  double labelWidth = 3000;
  double labelHeight = 1000;
  std::function<long()> loadLayoutResult;
  QString pasteCaption = "Paste";
  int mmChecked = -1;  // -1: never set
  int inchChecked = -1;
  QStringList calls;
};

}  // namespace lorvane::test
