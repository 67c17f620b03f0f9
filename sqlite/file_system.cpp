#include "sqlite/file_system.h"

#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "sqlite/sqlite.h"

namespace oru::sql {

namespace {

// statfs f_type of file systems shared with other computers (linux/magic.h
// and the file systems' own headers).
constexpr uint32_t kSharedFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFE534D42,  // SMB2/SMB3 (cifs.ko)
    0xFF534D42,  // CIFS
    0x65735546,  // FUSE: sshfs, gvfs (smb://, sftp://), rclone, s3fs, glusterfs
    0x5346414F,  // AFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x00C36400,  // Ceph
    0x01021997,  // 9P (v9fs)
    0x564C,      // NCP
    0x0BD00BD0,  // Lustre
    0x01161970,  // GFS2
    0x7461636F,  // OCFS2
};

int64_t statfsType(const std::string& path) {
  struct statfs st {};
  if (::statfs(path.c_str(), &st) == 0) return static_cast<uint32_t>(st.f_type);
  if (errno != ENOENT) return 0;
  // A file still to be made: its directory decides.
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  if (::statfs(dir.c_str(), &st) != 0) return 0;
  return static_cast<uint32_t>(st.f_type);
}

std::atomic<FileSystemTypeProbe> g_probe{nullptr};

}  // namespace

bool isNetworkFileSystem(int64_t fsType) {
  if (fsType == 0) return true;
  const auto t = static_cast<uint32_t>(fsType);
  for (const uint32_t shared : kSharedFileSystems)
    if (t == shared) return true;
  return false;
}

StorePolicy policyForFileSystem(int64_t fsType) {
  StorePolicy p;
  if (!isNetworkFileSystem(fsType)) return p;
  p.network = true;
  p.writeAheadLog = false;
  // A lock held by a user elsewhere is released only after the server has
  // the commit: several round trips, and a slow link may take seconds.
  p.busyTimeoutMs = 15000;
  return p;
}

int64_t fileSystemTypeOf(const std::string& path) {
  const FileSystemTypeProbe probe = g_probe.load();
  return probe ? probe(path) : statfsType(path);
}

StorePolicy policyFor(const std::string& path) {
  return policyForFileSystem(fileSystemTypeOf(path));
}

FileSystemTypeProbe setFileSystemTypeProbe(FileSystemTypeProbe probe) {
  return g_probe.exchange(probe);
}

bool fileUsesWriteAheadLog(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char h[20];
  const ssize_t n = ::pread(fd, h, sizeof h, 0);
  ::close(fd);
  if (n != static_cast<ssize_t>(sizeof h)) return false;
  static const char kMagic[] = "SQLite format 3";  // 16 bytes with its 0
  for (size_t i = 0; i < sizeof kMagic; ++i)
    if (h[i] != static_cast<unsigned char>(kMagic[i])) return false;
  // Bytes 18 and 19: write and read format version, 2 in WAL mode.
  return h[18] == 2 || h[19] == 2;
}

int useRollbackJournal(sqlite3* db) {
  // An exclusive locking mode chosen before the log is first read keeps the
  // log's index in this process's memory: no shared-memory file is mapped.
  int rc = exec(db, "PRAGMA locking_mode = EXCLUSIVE");
  if (rc != SQLITE_OK) return rc;
  {
    Stmt mode(db, "PRAGMA journal_mode = DELETE");
    rc = mode.step();
    if (rc == SQLITE_ROW) rc = mode.text(0) == "delete" ? SQLITE_OK : SQLITE_BUSY;
  }
  const int normal = exec(db, "PRAGMA locking_mode = NORMAL");
  if (rc == SQLITE_OK) rc = normal;
  // The exclusive lock goes with the next access.
  const int release = exec(db, "SELECT count(*) FROM sqlite_schema");
  if (rc != SQLITE_OK) return rc;
  // A shared-memory file that a program left behind serves nobody now (the
  // file no longer says WAL, and no one had it open in WAL mode).
  if (const char* name = sqlite3_db_filename(db, "main"); name && *name)
    ::unlink((std::string(name) + "-shm").c_str());
  return release;
}

}  // namespace oru::sql
