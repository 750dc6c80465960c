/*
 * Stands in for the program's prompt in tests. Each call first records what it was asked and then
 * answers from the front of its queue. When that queue is empty it falls back to a fixed default.
 * The constructor and destructor swap it in and out of the prompt slot, so recorders nest only
 * when destroyed in reverse order of creation.
 */
#include "support/PromptRecorder.h"

#include <QDialog>

namespace lorvane::test {

// Keeps what setPrompt hands back so the destructor can put exactly that prompt back.
PromptRecorder::PromptRecorder() { previous_ = setPrompt(this); }

PromptRecorder::~PromptRecorder() { setPrompt(previous_); }

bool PromptRecorder::allow(const ConsentRequest& request) {
  consentRequests.push_back(request);
  // An empty queue allows, so a test that scripts nothing is never refused.
  if (consentAnswers.empty()) return true;
  const bool answer = consentAnswers.front();
  consentAnswers.pop_front();
  return answer;
}

MessageAnswer PromptRecorder::message(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title) {
  messages.push_back({text, buttons, icon, title});
  if (onMessage) onMessage(text);
  if (!answers.empty()) {
    MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  // The default depends on the button set: the first affirmative button, except for the replace
  // question.
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    case MessageButtons::RetryCancel: return MessageAnswer::Retry;
    // The cautious answer: nothing is replaced.
    case MessageButtons::ReplaceSaveAsCancel: return MessageAnswer::Cancel;
    default: return MessageAnswer::OK;
  }
}

void PromptRecorder::showModal(QDialog& dialog) {
  dialogs << dialog.objectName();
  // The dialog is visible while the callback runs and hidden afterwards; no event loop runs, so
  // this returns at once.
  dialog.show();
  if (onDialog) onDialog(dialog);
  dialog.hide();
}

QString PromptRecorder::openFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) {
  fileCaptions << caption;
  fileFolders << folder;
  fileFilters << filter;
  if (fileNames.empty()) return {};
  QString name = fileNames.front();
  fileNames.pop_front();
  return name;
}

QString PromptRecorder::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter, QString* chosenFilter) {
  // By default the chosen filter is the first entry of a ";;"-separated list; "Text (*.txt);;All
  // (*)" reports "Text (*.txt)".
  QString chosen = filter.section(QStringLiteral(";;"), 0, 0);
  if (!chosenFilters.empty()) {
    chosen = chosenFilters.front();
    chosenFilters.pop_front();
  }
  if (chosenFilter) *chosenFilter = chosen;
  // Delegates to openFileName, so save choosers share the caption, folder and filter records and
  // the fileNames queue.
  return openFileName(parent, caption, folder, filter);
}

QStringList PromptRecorder::texts() const {
  QStringList list;
  for (const Message& m : messages) list << m.text;
  return list;
}

}  // namespace lorvane::test
