#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "dialogs/PropertyDialogHooks.h"
#include "store/DesignValues.h"

class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace lorvane {

// The four font styles of the "Appearance" frame, in the order shown.
enum class FontStyle { Bold, Italic, Strikethrough, Underline };

// The style of an item's font that a style box stands for.
inline bool& fontStyleOf(ItemFont& font, FontStyle style) {
  switch (style) {
    case FontStyle::Bold: return font.bold;
    case FontStyle::Italic: return font.italic;
    case FontStyle::Strikethrough: return font.strikethrough;
    case FontStyle::Underline: break;
  }
  return font.underline;
}

// What the property dialogs share: OK and Cancel at the foot, the result
// the designer reads after the modal display (QDialog::Accepted after a
// successful OK, QDialog::Rejected after Cancel or Esc), and, for the item
// dialogs, Enter pressing OK and the last tab shown kept in the settings.
class PropertyDialog : public QDialog {
  Q_OBJECT

 public:
  // OK: runs the dialog's checks and changes; closes as Accepted when they pass.
  void applyChanges();
  // Cancel and Esc: closes as Rejected.
  void discardChanges();
  // Saves the tab shown under the dialog's settings section.
  void rememberCurrentTab();

  // What the dialog opens elsewhere: the connection dialog, the column
  // preview, the colour chooser and the screen fonts. Handed over by the one
  // who makes the dialog, before it shows.
  void setServices(PropertyDialogServices services) { services_ = std::move(services); }
  const PropertyDialogServices& services() const { return services_; }

  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QCheckBox* styleBox(FontStyle style) const { return styleBoxes_.at(static_cast<size_t>(style)); }

 protected:
  // How Enter reaches OK: as the dialog's default button, or through the
  // dialog watching every control's keys (where a box of several lines keeps
  // Enter for a new line).
  enum class EnterKey { DefaultButton, WatchedControls };

  PropertyDialog(const char* moduleName, QWidget* parent);

  // OK's own part, run inside the error guard: false keeps the dialog open.
  virtual bool saveChanges() = 0;

  // Adds the row of OK and Cancel to `outer`.
  void addButtonRow(QBoxLayout* outer, EnterKey enter);
  // After every control is built: the dialog sees every key before its controls.
  void watchEnterKey();
  // The tabs whose current index is kept under `settingsSection` "TAB".
  void rememberTabsIn(QTabWidget* tabs, const char* settingsSection);
  // Shows the remembered tab (up to `lastTab`) and saves it again.
  void restoreRememberedTab(int lastTab);
  // The "Appearance" frame with the four style boxes; `toggled` runs for each change.
  QGroupBox* newAppearanceFrame(QWidget* page, std::function<void(FontStyle)> toggled);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

  // The dialog's name in error reports (a string that lives as long as the program).
  const char* moduleName() const { return module_; }

 private:
  void handleEnterKey();

  const char* module_;
  PropertyDialogServices services_;
  bool watchingEnter_ = false;
  QTabWidget* tabs_ = nullptr;
  QString tabSection_;
  std::array<QCheckBox*, 4> styleBoxes_ = {};
  QPushButton* okButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
};

}  // namespace lorvane
