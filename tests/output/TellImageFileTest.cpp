#include "output/TellImageFile.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "support/PromptRecorder.h"

namespace lorvane {
namespace {

// What the writer met is told once the file is written, each message in a
// box of its own, and the run goes on.
TEST(ImageWriter, ATargetThatCannotBeOpenedIsToldAndTheRunGoesOn) {
  test::PromptRecorder prompts;
  QTemporaryDir dir;
  QImage label(120, 80, QImage::Format_RGB32);
  label.fill(Qt::red);
  const ImageFileOutcome outcome = writeImageFileQuietly(label, dir.filePath("missing/a.PNG"), "PNG", 96, 96);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(tellImageFileOutcome(outcome));
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(prompts.messages[0].text.startsWith("Error: "));
  EXPECT_TRUE(prompts.messages[0].text.endsWith("\r\nUnable to save picture"));
  EXPECT_EQ(prompts.messages[0].icon, MessageIcon::Information);
  EXPECT_TRUE(prompts.messages[1].text.startsWith("Save Error: "));
  EXPECT_EQ(prompts.messages[1].icon, MessageIcon::Information);
}

}  // namespace
}  // namespace lorvane
