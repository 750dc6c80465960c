#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <vector>

#include "drawing/ItemNotice.h"

namespace lorvane {

// Picture files as a picture item shows them, on screen and on paper.
//
// Files whose name ends in gif, bmp, jpg, emf, wmf, ico or tmp (last three
// characters, any case), or in an extension the image reader knows, are
// read; the format comes from the file's content. Anything else, a missing
// file and a metafile of the enhanced kind show the built-in placeholder.

// A picture as read: its pixels, its natural size in twips, and whether it
// is the placeholder.
struct LoadedPicture {
  QImage image;
  QSizeF natural;  // twips
  bool placeholder = false;
};

// A path that is no regular file, or a file too large to be a label's
// picture: `text` tells the user which.
struct PictureRefused {
  QString text;
};

// True when a path of that name is read as a picture; otherwise the item
// shows the placeholder.
bool acceptedPicturePath(const QString& path);
// Reads the picture file at `path`. Throws PictureRefused for what is no
// picture file, and AppError for a file that is missing or cannot be read.
LoadedPicture readPictureFile(const QString& path);

// The placeholder: 32 x 32 pixels, a rainbow from red at the top left to
// violet at the bottom right, in 16 colours.
QImage PicturePlaceholder();
LoadedPicture placeholderPicture();

// The picture that a label shows for that location, read without a word to
// the user: the placeholder for what cannot be shown, a null image for a
// broken file. What the user is to be told (a refused file, a broken one) is
// added to `notices`.
QImage pictureFor(const QString& location, std::vector<ItemNotice>& notices);

// Before the print preview each picture item writes a bitmap copy of what it
// shows into the temporary-picture folder, which the preview reads back:
// the path of the copy of the item with that index.
QString TempPicturePath(int index);
// Removes those copies. Other files in the folder and links are left alone;
// errors are ignored.
void DeleteTempPictures();

}  // namespace lorvane
