#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QFile;

namespace lorvane {

// Files whose names come from outside the program: a project file, and the
// files a run writes into a folder the user chose, where anything may lie
// already (a pipe, a link to another file).

// Opens `path` for reading without waiting on it: a pipe, a device, a socket
// or a folder is refused before anything is read. Returns the descriptor
// (blocking again, closed on exec), or -1 with `reason` saying what is
// wrong, in words for a message ("it is a folder").
int openRegularFileForReading(const QString& path, QString* reason);

// Whether `path` itself is a symbolic link; the link is not followed.
bool isSymbolicLink(const QString& path);

// A file as it is on disk at one moment: which file it is (its device and
// node) and its size and the time its contents last changed. Another program
// that writes the file, or puts another file in its place, changes it.
struct FileStamp {
  bool exists = false;
  quint64 device = 0;
  quint64 node = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;

  // The file at `path` (a link is followed to its file).
  static FileStamp of(const QString& path);
  // The file open as `fd`.
  static FileStamp ofOpen(int fd);
};

// A file that appears whole or not at all. It is written under a temporary
// name in the target's folder (".<name>.part-<random>"), created there
// afresh (never through a link or over an existing file) and locked while it
// is written, and renamed over the target by commit(); the rename replaces
// a link at the target instead of writing where it points. A target that is
// a link is refused outright. Without commit() the temporary file is
// removed; a program killed meanwhile leaves it behind, for
// RemoveAbandonedReplacements.
// Removes from `folder` the temporary files of ReplacementFiles that a
// program killed while it wrote left there: hidden regular files named
// ".<target>.part-<letters and digits>" whose target name `isTarget`
// accepts. A temporary file still being written (by this program or another
// copy of it) is locked and stays, and so does a link or anything else.
// Returns how many were removed.
int RemoveAbandonedReplacements(const QString& folder, const std::function<bool(const QString& target)>& isTarget);

class ReplacementFile {
 public:
  explicit ReplacementFile(QString target);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file; with `keepContents` it starts with what the
  // target holds now, so that writes append to it. False on failure, with
  // errorString() (and targetIsLink() when that was the reason).
  bool open(bool keepContents = false);
  // The temporary file, open for writing, after a successful open().
  QFile& device();
  bool write(const QByteArray& bytes);
  // Closes the temporary file and renames it over the target.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

  bool targetIsLink() const { return targetIsLink_; }
  QString errorString() const { return error_; }
  // The system's error code of the last failure (ENOSPC for a full disk).
  int errorCode() const { return errorCode_; }
  const QString& target() const { return target_; }

 private:
  bool fail(int code, const QString& what);

  QString target_;
  QString temporary_;
  std::unique_ptr<QFile> file_;
  bool targetIsLink_ = false;
  QString error_;
  int errorCode_ = 0;
};

}  // namespace lorvane
