#pragma once

#include <QStringList>
#include <QWidget>

#include "app/DesignerWindow.h"

namespace lorvane::test {

// Stands in for the label designer: records each call by name.
class FakeDesigner : public DesignerWindow {
 public:
  // The list is not owned and must outlive the fake.
  explicit FakeDesigner(QStringList* calls) : calls_(calls) {}
  QWidget* widget() override { return &widget_; }
  void insertItem(ItemKind kind) override { *calls_ << "insertItem " + itemKindName(kind); }
  void selectFromItemSelector(const QString& itemName, long index, bool gainsFocus) override {
    *calls_ << QString("selectFromItemSelector %1 %2 %3").arg(itemName).arg(index).arg(gainsFocus);
  }
  void clearSelection() override { *calls_ << "clearSelection"; }
  void hideSelectionHandles() override { *calls_ << "hideSelectionHandles"; }
  void showDimensionLines(bool visible) override { *calls_ << QString("showDimensionLines %1").arg(visible); }
  void reloadItems() override { *calls_ << "reloadItems"; }
  void showSelectionDetails() override { *calls_ << "showSelectionDetails"; }
  void relayout() override { *calls_ << "relayout"; }
  void createSelectionHandles() override { *calls_ << "createSelectionHandles"; }
  void resetDesigner() override { *calls_ << "resetDesigner"; }
  double labelWidth() const override { return width; }
  double labelHeight() const override { return height; }
  // Only stored, never added to the call list.
  void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
  bool sizeBoxHasFocus() const override { return false; }
  void saveTempPictures() override { *calls_ << "saveTempPictures"; }
  // Kept so a test can call the handler with key codes as the designer would.
  void setKeyPreview(std::function<void(int)> handler) override { keyPreview = std::move(handler); }

  // What labelWidth and labelHeight return; a test may change them before the main window reads
  // them.
  double width = 4000;
  double height = 2000;
  bool saveEnabled = false;
  // What the main window asked to see of the keys typed into the designer.
  std::function<void(int)> keyPreview;

 private:
  QStringList* calls_;
  QWidget widget_;
};

}  // namespace lorvane::test
