#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace lorvane {

// Writes a rendered label into an image file of type "BMP", "WMF", "GIF",
// "PNG", "PCX", "TIFF" or "TGA" (upper case, compared exactly), recording
// the resolution in pixels per metre (dots per inch x 39.37) where the
// format holds one; GIF is reduced to at most 256 colours. The picture is
// encoded straight into the target: no file but the target is written.
//
// False when the picture is empty (nothing is written) or an unexpected
// error was reported. True in every other case, also when the target could
// not be opened or written: the user has been told. Any other type opens
// and closes the target with nothing written into it.
bool writeImageFile(const QImage& picture, const QString& targetPath, const QString& fileType,
                      std::int32_t dpiX, std::int32_t dpiY);

}  // namespace lorvane
