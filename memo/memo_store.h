// The Zoruvur store: the user's collection of entries put aside from any
// dictionary, one SQLite file (named _memo.mdb for compatibility with stored
// installations) with the single table Memo:
//
//   Id    INTEGER PRIMARY KEY AUTOINCREMENT   identifier, never reused
//   From  TEXT, at most 50 characters          keyword
//   To    TEXT, may be empty                   body (RTF)
//   Dict  TEXT, at most 40 characters          medium title of the source dictionary
//   Valid INTEGER 0/1, default 0               marked for printing
//
// Text columns compare under the Czech collation (registered as "oru_cs" on
// every connection this module opens). Duplicate keywords are allowed.
//
// Nothing stored is ever lost: a file that exists but cannot be opened or is
// not a Zoruvur store is never recreated, overwritten or modified; creation
// builds the file beside its final name and moves it into place only when no
// file of that name has appeared meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oru {

// Status codes of MemoStore operations.
enum class MemoStatus {
  kOk = 0,
  kExists,     // create: a file of that name is already there (left untouched)
  kMissing,    // the store file does not exist
  kNotAStore,  // the file exists but is not a readable Zoruvur store (left untouched)
  kBusy,       // the file is locked by another program past the wait time
  kRefused,    // a value does not fit its column (keyword > 50, dictionary > 40 chars)
  kNotFound,   // no row with that Id
  kIoError,    // the directory or file could not be written
};

// Readable name of a status, for messages of the command-line tool and tests.
const char* memoStatusText(MemoStatus s);

struct MemoRow {
  int64_t id = 0;
  std::string from;  // keyword
  std::string to;    // body, RTF
  std::string dict;  // medium title of the dictionary
  bool valid = false;
};

// One Zoruvur file. The object holds only the path: every operation opens the
// file, does its work in one transaction and closes it again, so a store is
// never held open between calls (another window may use it meanwhile).
class MemoStore {
 public:
  explicit MemoStore(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // True when the file exists and opens for reading as a Zoruvur store.
  bool exists() const;

  // Creates an empty store. kExists (file untouched) when any file of that name
  // is there already; kIoError when the directory is missing or not writable.
  [[nodiscard]] MemoStatus create() const;

  // Stores one entry with Valid = true. Creates the store first when the file is
  // missing; a file that exists but is not a usable store gives kNotAStore or
  // kBusy and is left as it is. On kOk, *newId (if given) receives the new Id.
  [[nodiscard]] MemoStatus add(const std::string& keyword, const std::string& body,
                               const std::string& dictName, int64_t* newId = nullptr) const;

  // All rows (or only those marked Valid) in keyword order under the Czech
  // collation, rows of equal keywords by Id. kMissing when there is no file.
  [[nodiscard]] MemoStatus list(bool validOnly, std::vector<MemoRow>& out) const;

  // Changes keyword and body of row id; kNotFound when there is none.
  [[nodiscard]] MemoStatus update(int64_t id, const std::string& keyword,
                                  const std::string& body) const;
  // Sets the print mark of row id; kNotFound when there is none.
  [[nodiscard]] MemoStatus setValid(int64_t id, bool valid) const;
  // Deletes row id; kNotFound when there is none.
  [[nodiscard]] MemoStatus remove(int64_t id) const;

 private:
  std::string path_;
};

// The store's file in a books directory: booksDir + "/_memo.mdb".
std::string memoPathIn(const std::string& booksDir);

}  // namespace oru
