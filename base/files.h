// File-system routines that every store shares: durable publication of a
// new file, directory sync and bounded reading of outside data.
#pragma once

#include <cstdint>
#include <string>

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

// Reads a whole regular file, refusing more than limit bytes (checked while
// reading, so /dev/zero or a growing file cannot exhaust memory) and special
// files that could block (FIFOs, sockets, devices, directories). The
// message says which and why.
Status readFileLimited(const std::string& path, std::uint64_t limit, std::string& out);

// True when err (an errno value) means the disk or the quota is full.
bool isDiskFull(int err);

// A temporary name beside target that no other process uses:
// target + ".tmp" + pid + "-" + counter. The caller creates it exclusively.
std::string temporaryNameFor(const std::string& target);

}  // namespace oru::files
