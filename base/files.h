// File-system routines that every store shares: durable publication of a
// new file, directory sync and bounded reading of outside data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"

namespace oru::files {

// The directory part of path ("." when it has none, "/" for a file in the
// root). Only '/' separates.
std::string directoryOf(const std::string& path);

// Fsyncs the directory that holds path, so that a name created, renamed or
// removed in it survives a crash. Fails with errno's message.
Status syncDirectoryOf(const std::string& path);

// How publishFile treats a file already at the target.
enum class Replace { kNever, kAllowed };

// Gives the finished file temp the name target and syncs the directory.
// temp must already be complete and synced (fsync) by its writer. With
// Replace::kNever an existing target is never touched (hard link, or an
// exclusive rename on file systems without links) and the call fails with
// code EEXIST. temp is gone afterwards, whatever the outcome.
Status publishFile(const std::string& temp, const std::string& target, Replace replace);

// Fsyncs a file's contents by path.
Status syncFile(const std::string& path);

// Writes bytes durably as the file path: to a temporary file beside it
// (temporaryNameFor, created exclusively), given exactly mode, fsynced, then
// published with publishFile(temp, path, replace). With Replace::kAllowed an
// existing file (or symbolic link) at path is replaced in one step, so a
// reader sees the old or the new contents, never a mix; with Replace::kNever
// an existing path fails with code EEXIST. On failure path is as it was and
// the temporary file is gone.
Status writeFileDurably(const std::string& path, std::string_view bytes, Replace replace,
                        unsigned mode = 0600);

// Creates the directory dir and its missing parents with mode (less the
// umask), fsyncing each directory that receives a new entry. Succeeds when
// dir is a directory afterwards, also one made meanwhile by another process.
Status makeDirectories(const std::string& dir, unsigned mode = 0700);

// Reads a whole regular file, refusing more than limit bytes (checked while
// reading, so /dev/zero or a growing file cannot exhaust memory) and special
// files that could block (FIFOs, sockets, devices, directories): opening
// never waits. A missing file is notFound; otherwise the message says which
// file and why (e.g. "<path> is a FIFO, not a regular file").
Status readFileLimited(const std::string& path, std::uint64_t limit, std::string& out);

// True when err (an errno value) means the disk or the quota is full.
bool isDiskFull(int err);

// A temporary name beside target that no other process uses:
// target + ".tmp" + pid + "-" + counter. The caller creates it exclusively.
std::string temporaryNameFor(const std::string& target);

// Removes what a killed writer left beside target: files named
// target + ".tmp" + PID, optionally followed by "-" + counter and any suffix
// (".mdb", "-journal", "-wal"), whose process PID no longer runs. Returns the
// number of files removed; errors are ignored (the next run tries again).
int removeStaleTemporaries(const std::string& target);

}  // namespace oru::files
