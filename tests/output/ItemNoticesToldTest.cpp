#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "drawing/LabelRenderer.h"
#include "items/TellItemNotices.h"
#include "support/OutputFixture.h"

namespace lorvane {
namespace {

// The label renderer, below the windows, gathers what the items meet; the
// window that ran it tells it through the items' own messages.
class LabelRendererTest : public test::OutputFixture {};

// What an item refuses while a label is drawn (a picture file that is no
// file, a picture that cannot be read, a font the system refuses) is handed
// back once, however many labels meet it, and told only when the window
// tells it, as the item itself tells it on screen.
TEST_F(LabelRendererTest, WhatAnItemRefusesIsHandedBackOnceNotTold) {
  QTemporaryDir dir;
  const QString pipe = dir.filePath("pipe.bmp");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString broken = dir.filePath("broken.gif");
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a this is not a picture");
  }
  enum class Item { Pipe, BrokenPicture, RefusedFont };
  const struct {
    Item item;
    bool drawn;
    ItemNotice::Kind kind;
    QStringList told;
  } cases[] = {
      {Item::Pipe, true, ItemNotice::Kind::RefusedPicture, {"The picture " + pipe + " is not a file that can be read."}},
      {Item::BrokenPicture, true, ItemNotice::Kind::Failure, {"Error : 481\r\nInvalid picture"}},
      {Item::RefusedFont, false, ItemNotice::Kind::RefusedFont, {"Unsuported font type"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    db().execute(R"(DELETE FROM "History")");
    label(1500, 750);
    switch (c.item) {
      case Item::Pipe: picture(0, 0, 600, 600, pipe); break;
      case Item::BrokenPicture: picture(0, 0, 600, 600, broken); break;
      case Item::RefusedFont:
        text(0, 0, 600, 300, "x");
        db().execute(R"(UPDATE "TextProperties" SET "Font Type" = 'No Such Font Anywhere')");
        break;
    }
    recorder.messages.clear();
    reports.clear();
    LabelRenderer compiler{project.project};
    QString message;
    for (int label = 0; label < 3; ++label) EXPECT_EQ(!compiler.renderLabel(false, -1, message, 0).isNull(), c.drawn);
    EXPECT_TRUE(recorder.messages.empty()) << recorder.texts().join("|").toStdString();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(compiler.takeFailure());
    const std::vector<ItemNotice> notices = compiler.takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, c.kind);
    EXPECT_TRUE(compiler.takeNotices().empty());  // taken once
    tellItemNotices(notices);
    EXPECT_EQ(recorder.texts(), c.told);
    EXPECT_TRUE(reports.isEmpty());
  }
}

}  // namespace
}  // namespace lorvane
