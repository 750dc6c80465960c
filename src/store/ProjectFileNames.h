#pragma once

#include <QString>
#include <functional>

namespace lorvane {

class Database;

// The files a project names: its data source's file and its pictures. A
// project file is sent to others with its files beside it, so it stores
// those that lie below its folder relative to that folder, and others by
// their full path. While a project is open its working copy holds full
// paths: they are made full when it is opened, and relative again in the
// project file it is saved to.

// The project file's folder, cleaned, without a trailing '/'.
QString projectFolderOf(const QString& projectFile);

// `path` as a full path: a relative one is read from the folder of
// `projectFile`; a full one is left as it is.
QString fullPathInProject(const QString& path, const QString& projectFile);

// The file a project opened from `projectFile` means by `stored`: a
// relative name in the project's folder; a full path when that file is
// there; else (the project was moved or sent, perhaps from another system)
// the file of the same name in the project's folder, when one lies there.
// A full path that is found nowhere stays as stored.
QString fileNamedInProject(const QString& stored, const QString& projectFile);

// How a project saved as `projectFile` stores the full path `path`:
// relative to its folder when it lies below it, else unchanged.
QString nameStoredInProject(const QString& path, const QString& projectFile);

// Replaces the location of every picture item the project holds (those of
// earlier snapshots too) by what `rename` makes of it, in one step.
void renamePictureFiles(Database& db, const std::function<QString(const QString&)>& rename);

}  // namespace lorvane
