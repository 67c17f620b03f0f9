// Turning a dictd dictionary into a user dictionary.
#pragma once

#include <string>
#include <vector>

#include "formats/dictd/dictd.h"

namespace oru::dictd {

struct ImportReport {
  std::string path;                  // the dictionary file written
  size_t stored = 0;                 // entries stored
  std::vector<std::string> tooLong;  // headwords over 50 characters, not stored
  std::vector<std::string> refused;  // headwords the file refused otherwise
  size_t merged = 0;                 // headwords merged into an equal one (case-blind)
};

// The entry markup of e: the headword bold and blue, then each definition
// as a paragraph (numbered when there are several; leading tags such as
// "<n>" in italics). Text is escaped so that it shows literally.
std::string entryMarkup(const Entry& e);

// Creates the user dictionary outPath (".mdb" is added when missing; the
// file must not exist) from dict: attributes from its 00-database-* entries
// and name, its languages (the keyword order follows the source language),
// one entry per headword stored as markup. Headwords that are equal under the
// keyword collation (case-blind) are merged into the first.
//
// The dictionary is built under a temporary name beside the target
// ("_" + name + ".tmp" + PID + "-" + N + ".mdb", which the library does not
// list; those of imports that were killed are removed first) and gets its
// name only when it is complete, never replacing a file that appeared
// meanwhile. Returns 0, or the status of the user-dictionary operation that
// failed with a message in error (kUserDictFileExists when the target
// exists; 13 with "the disk is full"); nothing is left behind then.
// progress gets (entries stored, entries to store).
int importToUserDict(const Dictionary& dict, const std::string& outPath, ImportReport& report,
                     std::string& error, const Progress& progress = {});

}  // namespace oru::dictd
