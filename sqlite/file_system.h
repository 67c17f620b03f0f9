// How a database file may be opened depends on the file system it lies on.
//
// SQLite's write-ahead log keeps its index in a shared-memory file (-shm)
// that every connection maps into memory. On a file system that other
// computers share (NFS, SMB/CIFS and the like) the mapping is not coherent
// between the computers, so two users would each keep their own index of the
// log and overwrite each other's commits: the file is corrupted. There the
// rollback journal is used instead, with the POSIX byte-range locks that
// these file systems carry to the server, taken and released around each
// transaction (locking mode NORMAL), so that other users can read and write
// between two changes. Waits for another user's lock last longer over a
// network, hence a longer busy timeout.
//
// Read-only files (titles) are opened immutable everywhere (no locks, no
// journal look-ups: they are only ever replaced whole, by renaming a new
// file over them), and read without a memory map on any file system: a
// file cut short under a mapping (copied over in place, locally or on the
// server) would end the program with SIGBUS, where read() gives an error
// that is reported.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace oru::sql {

// What opening a database file on one kind of file system may use.
struct StorePolicy {
  bool network = false;       // the file system is shared with other computers
  bool writeAheadLog = true;  // WAL may be used (else only the rollback journal)
  int busyTimeoutMs = 5000;   // how long a change waits for another user's lock
};

// True for the statfs f_type values of file systems that are, or may be,
// shared with other computers: NFS, SMB/SMB2/CIFS, FUSE (sshfs, gvfs and
// other user-space mounts, most of them remote), AFS, Coda, Ceph, 9P,
// NCP, Lustre, GFS2, OCFS2. 0 (unknown) counts as shared: the rollback
// journal is safe everywhere.
bool isNetworkFileSystem(int64_t fsType);

// The policy for a file system of type fsType (statfs f_type; 0 unknown).
StorePolicy policyForFileSystem(int64_t fsType);

// The statfs f_type of the file system that holds path (the file, or its
// directory when the file does not exist yet); 0 when it cannot be found.
int64_t fileSystemTypeOf(const std::string& path);

// The policy for the file at path (or a file to be made there).
StorePolicy policyFor(const std::string& path);

// Replaces the function that fileSystemTypeOf and policyFor use to find a
// path's file-system type (nullptr: statfs again); returns the previous one
// (nullptr for statfs). For tests that pretend a directory is on NFS.
using FileSystemTypeProbe = int64_t (*)(const std::string& path);
FileSystemTypeProbe setFileSystemTypeProbe(FileSystemTypeProbe probe);

// True when the header of the database file at path says that it uses the
// write-ahead log (file format versions 2); false for the rollback journal,
// a missing, short or foreign file.
bool fileUsesWriteAheadLog(const std::string& path);

// Switches a connection opened read-write from the write-ahead log to the
// rollback journal, writing the change into the file: the log is taken up
// under an exclusive lock and removed, then the lock is released. Nothing
// may have been read through the connection before, unless it was set to
// "PRAGMA locking_mode = EXCLUSIVE" first: so the log's index is kept in
// this process's memory and no shared-memory file is mapped.
// A shared-memory file left beside it goes too. Returns SQLITE_OK, or the
// code of the failure (SQLITE_BUSY when another
// connection keeps the file open in WAL mode past the busy timeout; the file
// is unchanged then).
int useRollbackJournal(sqlite3* db);

}  // namespace oru::sql
