#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/Consent.h"
#include "windowkit/Prompt.h"

namespace lorvane::test {

// Stands in for the Qt prompt in tests: keeps every message with its
// buttons, icon and title, answers from a queue (OK/Yes/first button when
// the queue is empty, Cancel to a question about replacing a file), and
// hands modal dialogs to a scripted callback instead of running an event
// loop. The tests' windows ask it the questions of the consent gate, which
// it answers the same way (Allow when its queue is empty), until the program
// installs its own window for them.
class PromptRecorder : public Prompt {
 public:
  struct Message {
    QString text;
    MessageButtons buttons;
    MessageIcon icon;
    QString title;
  };

  PromptRecorder();   // installs itself
  ~PromptRecorder() override;  // puts the previous prompt back

  MessageAnswer message(const QString& text, MessageButtons buttons, MessageIcon icon, const QString& title) override;
  void showModal(QDialog& dialog) override;
  QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                       QString* chosenFilter = nullptr) override;
  // A consent question: answered from consentAnswers, and kept.
  bool allow(const ConsentRequest& request);

  // Answers given to the next messages, in order.
  std::deque<MessageAnswer> answers;
  // Called for each modal dialog; it may click buttons, fill boxes, hide it.
  std::function<void(QDialog&)> onDialog;
  // Called for each message as it is shown, to look at the windows then.
  std::function<void(const QString& text)> onMessage;
  // Names returned by the next file choosers ("" = cancelled).
  std::deque<QString> fileNames;
  // Type list entries the next save choosers report as chosen; the list's
  // first entry when empty.
  std::deque<QString> chosenFilters;

  // Answers to the next consent questions, in order; and the questions.
  std::deque<bool> consentAnswers;
  std::vector<ConsentRequest> consentRequests;

  std::vector<Message> messages;
  QStringList dialogs;  // object names of the dialogs shown
  QStringList fileCaptions;
  QStringList fileFolders;  // the folder each file chooser opened in
  QStringList fileFilters;

  QStringList texts() const;
  QString lastText() const { return messages.empty() ? QString() : messages.back().text; }

 private:
  Prompt* previous_ = nullptr;
};

}  // namespace lorvane::test
