#pragma once

#include <QByteArray>
#include <QImage>

namespace lorvane {

// A placeable Windows metafile that holds one bitmap: a window of the
// bitmap's size in pixels, `dpi` of them to the inch, and one StretchDIB
// record that copies the 24-bit pixels onto it. Throws AppError when the
// image is empty or too large for the metafile's 16-bit coordinates.
QByteArray bitmapMetafile(const QImage& image, int dpi);

}  // namespace lorvane
