// Taking paths apart and putting them together (text only), and a test
// whether a file can be read.
#pragma once

#include <string>
#include <string_view>

namespace oru {

// dir and name joined by exactly one separator: '/' is inserted unless dir
// is empty or already ends in '/' or '\'. An empty dir yields name unchanged;
// name is never inspected (a leading separator in it stays).
std::string joinPath(std::string_view dir, std::string_view name);

// The text after the last '.' of the file-name part of path (after the last
// '/' or '\'), case unchanged; "" when the file name has no '.'. A dot in a
// directory name never counts: "/x/Oru 6.0/books/readme" has no extension.
std::string getFileExt(std::string_view path);

// The text after the last '/' or '\' of path (extension included); path
// unchanged when it has no separator.
std::string getFileNameFromPath(std::string_view path);

// path without the last '.' of its file-name part and what follows; path
// unchanged when the file name has no '.'.
std::string removeFileExt(std::string_view path);

// True only when path names a regular file that can be opened for reading
// (the file is closed again at once); false for a missing file, a directory,
// a device or FIFO, no access, or an empty path.
bool fileExists(std::string_view path);

}  // namespace oru
