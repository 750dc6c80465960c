/*
 * Routes message boxes and modal dialogs through one replaceable Prompt. setPrompt installs
 * another implementation, and prompt() falls back to the Qt-backed QtPrompt when none is
 * installed. QtPrompt maps the program's button and icon choices onto a QMessageBox, then maps the
 * button pressed back to a MsgAnswer. It also wraps the Qt open and save file dialogs.
 */
#include "platform/Prompt.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "Version.h"

namespace lorvane {

namespace {
// Function-local statics: the installed pointer starts null, and the QtPrompt is only built on its
// first use.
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

// Returns the Prompt that was installed before, so a caller can put it back later. Passing null
// brings back the QtPrompt fallback.
Prompt* setPrompt(Prompt* p) {
  Prompt* old = installed();
  installed() = p;
  return old;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
  return prompt().message(text, buttons, icon, kAppTitle);
}

void ShowModal(QDialog& dialog) { prompt().showModal(dialog); }

MsgAnswer QtPrompt::message(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(title.isEmpty() ? QString(kAppTitle) : title);
  QString shown = text;
  // Windows line breaks become single line feeds, so "a\r\nb" shows as two lines and not with a
  // stray carriage return.
  shown.replace("\r\n", "\n");
  // Messages are plain text: a file name or an engine message with "<" in
  // it must not be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(shown);
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
  }
  switch (buttons) {
    case MsgButtons::OK: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OKCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MsgButtons::RetryCancel: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::OK;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    // Any result other than the four buttons listed, Cancel included, is read as Cancel.
    default: return MsgAnswer::Cancel;
  }
}

void QtPrompt::showModal(QDialog& dialog) { dialog.exec(); }

QString QtPrompt::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString QtPrompt::saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
  // Callers ask about replacing an existing file themselves.
  return QFileDialog::getSaveFileName(parent, caption, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace lorvane
