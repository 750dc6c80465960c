#pragma once

#include <QString>
#include <functional>

#include "platform/MessageIcon.h"

class QDialog;
class QWidget;

namespace lorvane {

// ReplaceSaveAsCancel: "Replace", "Save As..." and "Cancel", for a file that
// would be replaced; Cancel is the default.
enum class MessageButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, ReplaceSaveAsCancel };
enum class MessageAnswer { OK, Cancel, Yes, No, Retry, Replace, SaveAs };

// Every message box, question, file chooser and modal dialog of the program
// goes through one Prompt. The program installs the Qt one; tests install a
// recorder that keeps the exact texts and gives scripted answers.
class Prompt {
 public:
  virtual ~Prompt() = default;

  // A message box; `title` defaults to the application title.
  virtual MessageAnswer message(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title) = 0;

  // Shows the dialog modally and returns when it is hidden.
  virtual void showModal(QDialog& dialog) = 0;

  // File choosers; an empty result means the user cancelled. The save
  // chooser also tells, in `chosenFilter` when given, which entry of the
  // type list the user left chosen (such as "*.tiff").
  virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter, QString* chosenFilter = nullptr) = 0;
};

// The prompt in use; the Qt one until another is installed.
Prompt& prompt();
// Installs `p` (not owned) and returns the one it replaces; nullptr puts the
// Qt prompt back.
Prompt* setPrompt(Prompt* p);

// Shorthands with the application title as caption.
MessageAnswer showMessageBox(const QString& text, MessageButtons buttons = MessageButtons::OK, MessageIcon icon = MessageIcon::Information);
void runModal(QDialog& dialog);

// The Qt prompt: QMessageBox, QFileDialog and QDialog::exec.
class QtPrompt : public Prompt {
 public:
  MessageAnswer message(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title) override;
  void showModal(QDialog& dialog) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* chosenFilter = nullptr) override;
};

}  // namespace lorvane
