#pragma once

#include <QString>

namespace lorvane {

// The lock that keeps a second copy of the program from running. It is an
// advisory lock the system holds on an open file for as long as the process
// lives, so a lock left by a run that ended, however, is free whatever the
// file holds or how old it is. A link of the lock's name is removed, never
// written through.
class InstanceLock {
 public:
  explicit InstanceLock(QString path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  enum class Result { Locked, HeldByAnother, Failed };
  // Takes the lock; Failed when the file cannot be made or opened (a full
  // disk, no permission), with the reason in errorText().
  Result tryLock();
  void unlock();
  bool isLocked() const { return fd_ >= 0; }
  // The system's reason of the last failure (strerror text), with its code.
  const QString& errorText() const { return errorText_; }
  int errorCode() const { return errorCode_; }

 private:
  QString path_;
  int fd_ = -1;
  QString errorText_;
  int errorCode_ = 0;
};

}  // namespace lorvane
