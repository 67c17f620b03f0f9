// One running copy per user: a lock file in the user's runtime directory,
// held for the life of the process. A lock left behind by a copy that no
// longer runs (it crashed or was killed) is taken over.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace oru::ui {

class InstanceLock {
 public:
  // The lock file "oru6.lock" in dir; "" uses the runtime directory.
  explicit InstanceLock(const QString& dir = QString());
  // True when this process holds the lock. False when another running copy
  // holds it. When the lock file cannot be made at all (no runtime
  // directory), the program runs anyway: also true.
  bool acquired() const { return acquired_; }
  const QString& path() const { return path_; }

 private:
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  bool acquired_ = false;
};

}  // namespace oru::ui
