#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

namespace lorvane {

// Writes a rendered label into an image file of type "BMP", "WMF", "GIF",
// "PNG", "PCX", "TIFF" or "TGA" (upper case, compared exactly), recording
// the resolution in pixels per metre (dots per inch x 39.37) where the
// format holds one; GIF is reduced to at most 256 colours. The picture is
// written under a temporary name beside the target and renamed over it when
// whole; a target that is a link is refused with a message (and false).
//
// False when the picture is empty (nothing is written), the disk is full (one
// message says so: no later image could be written either) or an unexpected
// error was reported. True in every other case, also when the target could
// not be opened or written otherwise: the user has been told. Any other
// type opens and closes the target with nothing written into it.
bool writeImageFile(const QImage& picture, const QString& targetPath, const QString& fileType,
                      std::int32_t dpiX, std::int32_t dpiY);

// The same in two halves, so that the file can be written on another thread
// and the user told on the window's: what the writer would answer, the
// messages it would show, and an unexpected error to report.
struct ImageFileOutcome {
  bool written = false;
  QStringList messages;
  std::exception_ptr error;
  // The disk holding the target is full; the one message says so.
  bool diskFull = false;
};
ImageFileOutcome writeImageFileQuietly(const QImage& picture, const QString& targetPath, const QString& fileType,
                                       std::int32_t dpiX, std::int32_t dpiY);
// What a file in the output folder that is a link gets instead of being
// written: the message naming it. The run ends there.
QString linkRefusal(const QString& path);

// Shows the messages, reports the error, and returns what writeImageFile
// would have.
bool tellImageFileOutcome(const ImageFileOutcome& outcome);

}  // namespace lorvane
