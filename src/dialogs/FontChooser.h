#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace lorvane {

class Database;

// The screen fonts as `source` lists them (the system when empty), in its
// order, by their plain family names.
QStringList screenFontNames(const std::function<QStringList()>& source = {});
// A family name without the " [Foundry]" the system's list may add.
QString plainFamily(const QString& name);

// The font chooser of the barcode and text dialogs: a search box over the
// font names kept in the project's "Font Names" table, a size box over the
// fixed sizes, and "Refresh Fonts". Every change goes at once to the item
// the dialog edits, through the setters the dialog gives.
class FontChooser : public QObject {
  Q_OBJECT

 public:
  struct Options {
    QString moduleName;          // the dialog's name, for error reports
    int sizeMaxLength = 23;      // characters the size box takes
    double lowestSize = 1;       // a size below this ...
    double lowSizeBecomes = 1;   // ... becomes this
    bool hideSelectionWhenNoMatch = false;
    std::function<QString()> fontType;
    std::function<double()> fontSize;
    std::function<void(const QString&)> setFontType;
    std::function<void(double)> setFontSize;
    std::function<void()> changed;  // after a font or size was written
    std::function<QStringList()> screenFonts;  // the system's list when empty
    std::function<Database&()> database;       // the project keeping "Font Names"
  };

  // Builds the two frames and the button inside `parent`.
  FontChooser(QWidget* parent, Options options);

  // Fills both lists (from the cache, or from the system when the cache is
  // empty or `refillFromSystem`) and shows the font and size given, which applies
  // the search and size rules to the item.
  void loadFonts(const QString& fontNameShown, const QString& fontSizeText, bool refillFromSystem);

  void applyTypedFont();
  void selectFontNameText();
  // Enter in the search box: completes the name from the entry the search found.
  void completeFontName();
  void settleFontName();
  void pickFont(int row);
  void applyTypedSize();
  void selectFontSizeText();
  // Enter in the size box.
  void completeFontSize();
  void pickSize(int row);
  void reloadFonts();

  QGroupBox* fontFrame() const { return fontFrame_; }
  QGroupBox* sizeFrame() const { return sizeFrame_; }
  QLineEdit* fontNameBox() const { return fontNameBox_; }
  QListWidget* fontList() const { return fontList_; }
  QLineEdit* fontSizeBox() const { return fontSizeBox_; }
  QListWidget* sizeList() const { return sizeList_; }
  QPushButton* reloadFontsButton() const { return reloadFontsButton_; }

  // Does the list show its selection while it has no focus?
  bool fontSelectionShown() const { return fontSelectionShown_; }
  bool sizeSelectionShown() const { return sizeSelectionShown_; }

  static const QStringList& fixedSizes();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The project keeping the font names; throws AppError while none is open.
  Database& projectDatabase() const;
  void showSelection(QListWidget* list, bool& flag, bool shown);
  QString selectedFontName() const;
  // The entry of the family the system draws for `name` in its stead; -1
  // when there is none.
  int substituteRow(const QString& name) const;
  // Does `name` stand for the selected entry through its stand-in, so that
  // leaving the box keeps it as typed?
  bool namesSelectedEntry(const QString& name) const;

  Options options_;
  QGroupBox* fontFrame_ = nullptr;
  QGroupBox* sizeFrame_ = nullptr;
  QLineEdit* fontNameBox_ = nullptr;
  QListWidget* fontList_ = nullptr;
  QLineEdit* fontSizeBox_ = nullptr;
  QListWidget* sizeList_ = nullptr;
  QPushButton* reloadFontsButton_ = nullptr;
  bool fontSelectionShown_ = true;
  bool sizeSelectionShown_ = true;
};

}  // namespace lorvane
