#include "mainwindow/single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace oru::ui {

InstanceLock::InstanceLock(const QString& dirIn) {
  const QString dir =
      dirIn.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) : dirIn;
  if (dir.isEmpty()) {
    acquired_ = true;
    return;
  }
  path_ = QDir(dir).filePath(QStringLiteral("oru6.lock"));
  lock_ = std::make_unique<QLockFile>(path_);
  // A running copy holds its lock however old it is; only a lock whose
  // process is gone counts as stale.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    acquired_ = true;
  } else {
    // Another copy runs (LockFailedError); any other error means that no
    // lock can be made here, which must not keep the program from starting.
    acquired_ = lock_->error() != QLockFile::LockFailedError;
  }
}

}  // namespace oru::ui
