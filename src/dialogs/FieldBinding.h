#pragma once

#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace lorvane {

struct PropertyDialogServices;

// Where an item's value comes from: the entries of the source list, in its
// order, and the numbers the items keep as their source type.
enum class ValueSource { formatFixed = 0, DataField = 1 };
constexpr int storedValue(ValueSource source) { return static_cast<int>(source); }

// The data-field side of an item dialog's "Source" tab: the source list
// (a fixed text or a field of the data source), the field list, "Connection
// Settings" and "Preview". The dialog owns the controls and says what a chosen
// field or a changed source does to its item; failures are reported under the
// dialog's own module name.
class FieldBinding {
 public:
  struct Controls {
    QWidget* dialog = nullptr;
    QComboBox* sourceBox = nullptr;
    QComboBox* fieldBox = nullptr;
    QLabel* valueCaption = nullptr;
    QLabel* fieldCaption = nullptr;
    QPushButton* connectionButton = nullptr;
    QPushButton* previewButton = nullptr;
    // The dialog's connection dialog and column preview; null: the program's own.
    const PropertyDialogServices* services = nullptr;
  };

  // quietWhenHidden: reading the columns while the dialog is still hidden
  // raises no message of its own.
  FieldBinding(const Controls& controls, const char* moduleName, bool quietWhenHidden,
               std::function<void()> sourceChosen, std::function<void()> fieldChosen);

  // The source list and the two field buttons, captioned as both dialogs show them.
  static QComboBox* newSourceList(QWidget* parent);
  static void newFieldButtons(QWidget* parent, QPushButton*& refresh, QPushButton*& view);

  // The text a fixed-value item shows: a caption still naming a field falls
  // back to the last fixed text saved for the item.
  static QString fixedValue(const PropertyDialogServices* services, const QString& caption, const QString& table,
                            const QString& index);

  // "{field}" for the field chosen in the list.
  QString fieldReference() const;

  // Lists the data source's columns, offering the connection settings until
  // they can be read or the user gives up, and selects fieldToSelect when listed.
  void fillFieldBox(bool rereadColumns, QString fieldToSelect);
  bool fillFinished() const { return fillFinished_; }

  // Shows the field controls (true) or the fixed-value caption (false).
  void showFieldControls(bool field);

  // After the field list was filled for a data-source item: true when it has
  // fields to choose from; otherwise falls back to a fixed value, or says the
  // source is empty and offers the connection settings.
  bool settleFieldSource();

  // OK with a data source but no field: says so, shows the field list and
  // returns true.
  bool fieldMissing(QTabWidget* tabs, int sourceTab);

  // "Connection Settings" and "Preview".
  void editConnection(bool rereadColumns);
  void previewColumn();

 private:
  Controls c_;
  const char* module_;
  bool quietWhenHidden_;
  std::function<void()> sourceChosen_;
  std::function<void()> fieldChosen_;
  bool fillFinished_ = false;
};

}  // namespace lorvane
