/*
 * Unpacks a colour number byte by byte, e.g. 0x00FF00 gives green; alpha stays opaque.
 */
#include "platform/Colours.h"

namespace lorvane {

QColor ColourFromBgr(qint64 bgr) {
  const auto c = static_cast<quint64>(bgr);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace lorvane
