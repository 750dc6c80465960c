#pragma once

#include <QStringList>
#include <QWidget>

#include "app/DesignerWindow.h"

namespace lorvane::test {

// Stands in for the label designer: records each call by name.
class FakeDesigner : public DesignerWindow {
 public:
  explicit FakeDesigner(QStringList* calls) : calls_(calls) {}
  QWidget* widget() override { return &widget_; }
  void InsertObject(const QString& itemType) override { *calls_ << "InsertObject " + itemType; }
  void HighlightSelectedComponent(const QString& itemName, long index, bool gainsFocus) override {
    *calls_ << QString("HighlightSelectedComponent %1 %2 %3").arg(itemName).arg(index).arg(gainsFocus);
  }
  void SetObjectToResizeToNothing() override { *calls_ << "SetObjectToResizeToNothing"; }
  void HideHighlight() override { *calls_ << "HideHighlight"; }
  void LinesVisible(bool visible) override { *calls_ << QString("LinesVisible %1").arg(visible); }
  void LoadLayout() override { *calls_ << "LoadLayout"; }
  void SetSelectedItemsFocus() override { *calls_ << "SetSelectedItemsFocus"; }
  void ResizeFormLayout() override { *calls_ << "ResizeFormLayout"; }
  void CreateChoosePictureBoxesX() override { *calls_ << "CreateChoosePictureBoxesX"; }
  void InitializeForm() override { *calls_ << "InitializeForm"; }
  double LabelWidth() const override { return labelWidth; }
  double LabelHeight() const override { return labelHeight; }
  void setSaveEnabled(bool enabled) override { saveEnabled = enabled; }
  bool sizeBoxHasFocus() const override { return false; }
  void saveTempPictures() override { *calls_ << "saveTempPictures"; }
  void setKeyPreview(std::function<void(int)> handler) override { keyPreview = std::move(handler); }

  double labelWidth = 4000;
  double labelHeight = 2000;
  bool saveEnabled = false;
  // What the main window asked to see of the keys typed into the designer.
  std::function<void(int)> keyPreview;

 private:
  QStringList* calls_;
  QWidget widget_;
};

}  // namespace lorvane::test
