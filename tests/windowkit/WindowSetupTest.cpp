/*
 * Checks which widgets let Enter go to the dialog's default button. Of the widgets tried, only the
 * editable QPlainTextEdit and QTextEdit keep Enter for a new line, while the read-only plain text
 * box and a null pointer give it up.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "support/PromptRecorder.h"
#include "windowkit/WindowSetup.h"

namespace lorvane {
namespace {

TEST(WindowSetup, EnterMakesANewLineOnlyInEditableBoxesOfSeveralLines) {
  test::PromptRecorder recorder;
  QLineEdit single;
  QPlainTextEdit multi;
  QPlainTextEdit message;
  message.setReadOnly(true);
  QTextEdit rich;
  QPushButton button;
  QDoubleSpinBox number;
  QComboBox list;
  list.setEditable(true);
  EXPECT_TRUE(enterActsAsDefault(&number));
  EXPECT_TRUE(enterActsAsDefault(&list));
  EXPECT_TRUE(enterActsAsDefault(&single));
  EXPECT_FALSE(enterActsAsDefault(&multi));
  EXPECT_FALSE(enterActsAsDefault(&rich));
  EXPECT_TRUE(enterActsAsDefault(&message));
  EXPECT_TRUE(enterActsAsDefault(&button));
  EXPECT_TRUE(enterActsAsDefault(nullptr));
  // None of these checks may raise a prompt, which the recorder would collect as a message.
  EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace lorvane
