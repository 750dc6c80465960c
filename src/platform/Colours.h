#pragma once

#include <QColor>

namespace lorvane {

// A colour stored as one number with red in the low byte, then green, then
// blue; higher bits are ignored.
QColor ColourFromBgr(qint64 bgr);

}  // namespace lorvane
