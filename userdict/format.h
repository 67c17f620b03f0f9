// The user-dictionary file: status codes, attributes, creating a dictionary,
// reading and rewriting its attributes, and the file-name rules.
//
// A user dictionary is one SQLite file with the extension ".mdb" holding the
// tables Dict (entries) and Info (one row of attributes); docs/userdict-format.md
// describes it field by field.
#pragma once

#include <string>
#include <string_view>

#include "lang/dictionary_info.h"

namespace oru {

// Status codes of the user-dictionary operations. 0 is success; other
// failures of the database return SQLite's primary result code (for example
// 19 when a value breaks a field rule: an empty name, a keyword longer than
// 50 characters, a keyword that exists already; 8 for a read-only file or
// one that another program replaced while it was open), or 1000 + that code
// where the number would read as one of the statuses below.
enum UserDictStatus : int {
  kUserDictOk = 0,
  kUserDictNotFound = 1,           // no entry with that Id / keyword
  kUserDictNoRecord = 12,          // the Info table does not have exactly one row
  kUserDictNotOpen = 21,           // the dictionary is not open
  kUserDictOutOfRange = 25,        // a position outside 0 .. Counter() - 1
  kUserDictNotADictionary = 26,    // not SQLite, another schema, or unknown collation
  kUserDictBadName = 3125,         // the base file name is empty (the file ".mdb")
  kUserDictFileExists = 3204,      // the target file exists already: nothing was changed
  kUserDictSqlError = 1001,        // SQLite's generic error (1): an SQL error, a missing table
  kUserDictNotRtf = 3126,          // an entry body that does not read back as RTF: not stored
  kUserDictTargetReplaced = 3127,  // the target of a copy or move is no longer the file chosen
};

// The twelve attributes that the creation dialog and the dictionary manager
// read and write, in the order of their interfaces. Field limits (characters):
// names long 64, medium 40, short 20; languages 40 (international names such
// as "English"); copyright 50, company 30, version 5, published 4. The names
// and languages must not be empty.
struct UserDictAttributes {
  std::string dictNameLong, dictNameLongEnglish;
  std::string dictNameMedium, dictNameMediumEnglish;
  std::string dictNameShort, dictNameShortEnglish;
  std::string langSrc, langDest;
  std::string copyright, company, version, published;
};

// The attributes as the catalogue keeps them (www and email stay ""), and
// back (www and email are dropped: a user dictionary has none).
DictionaryInfo toDictionaryInfo(UserDictAttributes a);
UserDictAttributes toUserDictAttributes(DictionaryInfo info);

// Creates a new, empty user dictionary. path is in/out: on entry the target
// directory, or empty for localDir; on return the full path of the file
// (directory + "/" + fileName + ".mdb"). The keyword order follows langSrc
// (Czech rules for "Czech", the general Western order otherwise). The Info
// row gets the attributes, the accent-folded copies of the three names and
// the RTF prefix and suffix.
// Returns 0; kUserDictBadName for an empty fileName; kUserDictFileExists when
// anything exists at the target path (it is left untouched); else the SQLite
// code (19 for an empty or too long value, 14 for an unwritable directory).
// The file appears complete or not at all.
int CreateUserDict(const UserDictAttributes& attributes, const std::string& fileName,
                   std::string& path, const std::string& localDir);

// Reads the twelve attributes of the dictionary file at filePath. Returns 0,
// kUserDictNotADictionary for a file that is not a user dictionary,
// kUserDictNoRecord when Info does not have exactly one row, or the status
// of the database error; out is only changed on success. Never modifies the
// file.
int GetUserDictAttr(const std::string& filePath, UserDictAttributes& out);

// Rewrites the twelve attributes of the dictionary file at filePath (not the
// accent-folded names, not the RTF framing). Returns as GetUserDictAttr, or
// 19 when a value breaks a field rule (nothing is changed then). Durable
// when it returns 0.
int UpdateUserDictAttr(const std::string& filePath, const UserDictAttributes& attributes);

// Runs SQLite's full integrity check (tables, the keyword index under its
// collation) on the dictionary file at filePath, reading only. Returns 0 when
// it passes, 11 (damaged) when it finds a fault, or the status of opening
// (kUserDictNoRecord when Info does not have exactly one row).
int CheckUserDict(const std::string& filePath);

// The first 8 characters (code points) of text in lower case.
std::string GenerateDBFilename(std::string_view text);

// The base file name derived from a short title: GenerateDBFilename, accent
// folding, then only a-z, 0-9, "_" and "-" (at most 8). 'Můj slovník' ->
// 'mujslov'; may be empty.
std::string deriveBaseFileName(std::string_view shortTitle);

}  // namespace oru
