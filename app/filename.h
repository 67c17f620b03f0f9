// Taking paths apart and putting them together (text only), and a test
// whether a file can be read. '/' is the only separator: on Linux '\' is an
// ordinary file-name character ("a\b.m14" is one file name). Windows path
// text, which only settings imported from a Windows export carry, is
// converted by the windows* helpers below, at the import and nowhere else.
#pragma once

#include <string>
#include <string_view>

namespace oru {

// dir and name joined by exactly one separator: '/' is inserted unless dir
// is empty or already ends in '/'. An empty dir yields name unchanged; name is
// never inspected (a leading separator in it stays).
std::string joinPath(std::string_view dir, std::string_view name);

// The text after the last '.' of the file-name part of path (after the last
// '/'), case unchanged; "" when the file name has no '.'. A dot in a
// directory name never counts: "/x/Oru 6.0/books/readme" has no extension.
std::string getFileExt(std::string_view path);

// The text after the last '/' of path (extension included); path unchanged
// when it has no '/'.
std::string getFileNameFromPath(std::string_view path);

// path without the last '.' of its file-name part and what follows; path
// unchanged when the file name has no '.'.
std::string removeFileExt(std::string_view path);

// True only when path names a regular file that can be opened for reading
// (the file is closed again at once); false for a missing file, a directory,
// a device or FIFO, no access, or an empty path.
bool fileExists(std::string_view path);

// ---- Windows path text (settings imported from a Windows export) ----------

// True for an absolute Windows path: a drive ("C:\..", "c:/..") or a UNC
// path ("\\server\share").
bool isWindowsAbsolutePath(std::string_view path);

// A relative Windows path with its '\' separators turned into '/'.
std::string windowsToLocalSeparators(std::string_view path);

// The file name of a Windows path: the text after its last '\' or '/' (and
// after a drive's ':'); path unchanged when it has none of them.
std::string windowsFileName(std::string_view path);

}  // namespace oru
