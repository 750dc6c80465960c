#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace lorvane {

class Database;
class Project;

// What the property dialogs need of windows that live elsewhere. The one
// who makes a dialog hands them over (PropertyDialog::setServices); tests put
// their own in. Each one left empty is the program's own.
struct PropertyDialogServices {
  // Shows the connection dialog modally over `parent`; true when the user
  // accepted it. Unset: the data source's own dialog.
  std::function<bool(QWidget* parent)> showConnectionDialog;
  // Shows the first values of `column` in the preview window next to
  // `button` of `dialog`. Unset: the data source's own preview window.
  std::function<void(QWidget* dialog, QWidget* button, const QString& column)> showColumnPreview;
  // The system colour chooser, opened on `initial` (&H00BBGGRR); returns the
  // chosen colour, or `initial` when the user cancelled. Unset: the Qt one.
  std::function<qint32(QWidget* parent, qint32 initial)> chooseColor;
  // The screen fonts as the system lists them, in its order. Unset: the
  // system's list.
  std::function<QStringList()> screenFonts;
  // The open project the dialog's item belongs to.
  Project* project = nullptr;
  // Marks that project changed (the connection dialog changed its data
  // source). Unset: nothing is marked.
  std::function<void()> markProjectChanged;
};

// The project's connection; null while no project is open or none was handed
// over.
Database* projectConnection(const PropertyDialogServices* services);
// The same; throws AppError 3420 while no project is open.
Database& openProjectConnection(const PropertyDialogServices* services);

// The services with their fallbacks; a null `services` is all fallbacks.
bool offerConnectionDialog(const PropertyDialogServices* services, QWidget* parent);
void showColumnPreview(const PropertyDialogServices* services, QWidget* dialog, QWidget* button,
                       const QString& column);
qint32 chooseColor(const PropertyDialogServices* services, QWidget* parent, qint32 initial);

// The column names a property dialog offers, read through the data-source
// field list: "Count" first, then the source columns, never an empty name.
// Returns what the field list answered (1 when the names were read).
int readColumnNames(const PropertyDialogServices* services, QStringList& names, bool rereadColumns, bool noMessages);

}  // namespace lorvane
