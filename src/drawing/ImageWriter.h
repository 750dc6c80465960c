#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>

namespace lorvane {

// What writing one image file came to: whether the writer got as far as
// the file (`written`; false for an empty picture, a full disk, a target
// that is a link or an unexpected error), the messages for the user, and an
// unexpected error to report. The writer tells nobody: the window that
// started the run tells this once it can (output/TellImageFile.h).
struct ImageFileOutcome {
  bool written = false;
  QStringList messages;
  std::exception_ptr error;
  // The disk holding the target is full; the one message says so.
  bool diskFull = false;
};

// Writes a rendered label into an image file of type "BMP", "WMF", "GIF",
// "PNG", "PCX", "TIFF" or "TGA" (upper case, compared exactly), recording
// the resolution in pixels per metre (dots per inch x 39.37) where the
// format holds one; GIF is reduced to at most 256 colours. The picture is
// written under a temporary name beside the target and renamed over it when
// whole; a target that is a link is refused with a message (and not
// written).
//
// Not written when the picture is empty (nothing is written), the disk is
// full (one message says so: no later image could be written either) or on
// an unexpected error. Written in every other case, also when the target
// could not be opened or written otherwise: a message says so. Any other
// type opens and closes the target with nothing written into it. Safe on
// any thread.
ImageFileOutcome writeImageFileQuietly(const QImage& picture, const QString& targetPath, const QString& fileType,
                                       std::int32_t dpiX, std::int32_t dpiY);
// What a file in the output folder that is a link gets instead of being
// written: the message naming it. The run ends there.
QString linkRefusal(const QString& path);

}  // namespace lorvane
