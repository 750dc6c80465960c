#include <gtest/gtest.h>

#include "platform/Colours.h"

namespace lorvane {
namespace {

// Stored colours arrive as signed 32-bit values as well as wider ones: only
// the three low bytes count, red first.
TEST(Colours, StoredNumbersReadRedGreenBlueFromTheLowBytes) {
  const struct {
    qint64 stored;
    QColor expected;
  } cases[] = {
      {0x000000FF, QColor(255, 0, 0)},
      {0x00C0C0C0, QColor(192, 192, 192)},
      {0x00B9954F, QColor(0x4F, 0x95, 0xB9)},
      {0x12345678, QColor(0x78, 0x56, 0x34)},
      {-1, QColor(255, 255, 255)},
      {static_cast<qint32>(0x80FF0000), QColor(0, 0, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(ColourFromBgr(c.stored), c.expected) << std::hex << c.stored;
}

}  // namespace
}  // namespace lorvane
