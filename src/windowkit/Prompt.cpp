/*
 * Routes every message box, modal dialog and file chooser through one replaceable Prompt object.
 * prompt() returns the installed one, or a lazily built QtPrompt when none is installed, so
 * setPrompt(nullptr) brings back Qt behaviour. showMessageBox and runModal are thin shorthands
 * over it. QtPrompt maps the MessageButtons and MessageIcon enums onto QMessageBox standard
 * buttons and icons, and maps the clicked button back to a MessageAnswer.
 */
#include "windowkit/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Version.h"

namespace lorvane {

namespace {
// A function-local static, so the pointer is null before any caller asks and does not depend on
// the order of static initialisation.
Prompt*& installed() {
  static Prompt* p = nullptr;
  return p;
}

QtPrompt& qtPrompt() {
  static QtPrompt p;
  return p;
}
}  // namespace

Prompt& prompt() { return installed() ? *installed() : static_cast<Prompt&>(qtPrompt()); }

// The replaced pointer goes back to the caller so a test can restore it when done; nothing here
// deletes either prompt.
Prompt* setPrompt(Prompt* p) {
  Prompt* old = installed();
  installed() = p;
  return old;
}

MessageAnswer showMessageBox(const QString& text, MessageButtons buttons, MessageIcon icon) {
  return prompt().message(text, buttons, icon, kAppTitle);
}

void runModal(QDialog& dialog) { prompt().showModal(dialog); }

MessageAnswer QtPrompt::message(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title) {
  QWidget* owner = QApplication::activeWindow();
  QMessageBox box(owner);
  // A box with no window of ours behind it (a refused second start, a
  // failed start) stays above the other programs' windows, where it is seen.
  if (!owner) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // An empty title still falls back to the application title.
  box.setWindowTitle(title.isEmpty() ? QString(kAppTitle) : title);
  QString shown = text;
  shown.replace("\r\n", "\n");
  // Messages are plain text: a file name or an engine message with "<" in
  // it must not be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(shown);
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case MessageButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MessageButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
    // exec returns no standard button for custom buttons, so the clicked button is compared
    // instead, and this case runs the box and returns on its own.
    case MessageButtons::ReplaceSaveAsCancel: {
      QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::DestructiveRole);
      QPushButton* saveAs = box.addButton(QStringLiteral("&Save As..."), QMessageBox::AcceptRole);
      QPushButton* cancel = box.addButton(QMessageBox::Cancel);
      box.setDefaultButton(cancel);
      box.setEscapeButton(cancel);
      box.exec();
      if (box.clickedButton() == replace) return MessageAnswer::Replace;
      if (box.clickedButton() == saveAs) return MessageAnswer::SaveAs;
      return MessageAnswer::Cancel;
    }
  }
  // The custom-button case has already returned, so only standard buttons reach this exec.
  switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::OK;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    // Cancel, and a box closed without a standard answer, both come out as Cancel.
    default: return MessageAnswer::Cancel;
  }
}

// exec blocks in its own event loop until the dialog is hidden.
void QtPrompt::showModal(QDialog& dialog) { dialog.exec(); }

QString QtPrompt::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                               QString* chosenFilter) {
  // Callers ask about replacing an existing file themselves.
  return QFileDialog::getSaveFileName(parent, caption, folder, filter, chosenFilter, QFileDialog::DontConfirmOverwrite);
}

}  // namespace lorvane
