// clsUserDict: one user dictionary as the library sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/globalresult.h"
#include "userdict/format.h"

struct sqlite3;

namespace oru {

class KeywordCollator;

// One user dictionary: its attributes, the open database, the number of
// entries and the current position in keyword order.
//
// Positions are absolute indices (0 .. Counter() - 1) in keyword order, the
// order of the source language's collation (case-blind, accent-sensitive).
// They come from an in-memory ordered list of (keyword, Id) loaded when the
// dictionary opens. Add, update and Delete change the file and that list at
// once; Counter() and the position follow at refreshCounter, as the library
// expects. Changes made by another connection are picked up at
// refreshCounter and on reopening.
//
// Every Add, update and Delete is durable when it returns (SQLite
// write-ahead log, synchronous FULL). Single-threaded.
class clsUserDict {
 public:
  clsUserDict();
  ~clsUserDict();
  clsUserDict(const clsUserDict&) = delete;
  clsUserDict& operator=(const clsUserDict&) = delete;

  // The Info row as read by the last OpenDB with a path. rtfPrefix and
  // rtfSuffix frame the bodies converted from markup.
  std::string dictNameLong, dictNameLongEnglish, dictNameMedium, dictNameMediumEnglish,
      dictNameShort, dictNameShortEnglish, langSrc, langDest, copyright, company, version,
      published, rtfPrefix, rtfSuffix;
  // The twelve attributes above as the catalogue keeps them.
  DictionaryInfo info() const;

  // With a path (without ".mdb"): closes, opens path + ".mdb" (or, when
  // that does not exist, path + the extension in other letter case such as
  // ".MDB"), reads the attributes, loads the keyword order; Counter() =
  // entries, position 0 (-1 when empty). With "": reopens the last file if closed (attributes
  // not reread), keeping the position (clamped to the entries). Returns 0, or
  // kUserDictNotADictionary / an SQLite code (14 cannot open, 26 not a
  // database, 11 damaged); the object is closed then. A file that fails is
  // never modified.
  int OpenDB(const std::string& path);

  // Closes the database; the file name, Counter() and position stay. 0.
  int CloseDB();

  // Position = 0 when i is -1 and there are entries, else i. While open, a
  // position outside 0 .. Counter() - 1 gives kUserDictOutOfRange and
  // position -1. While closed the position is only stored. 0 on success.
  int indexGoto(int32_t index);

  // Checks the current position against the open dictionary: 0, or
  // kUserDictOutOfRange (position -1) / kUserDictNotOpen.
  int rereadData();

  // Moves to the entry with that Id: 0 found (position = its place), 1 not
  // found (position unchanged), kUserDictNotOpen when closed.
  int indexGotoAtID(int32_t id);

  // The current position (-1 = none).
  int32_t indexWhere() const { return entryPosition_; }

  // Moves to the entry whose keyword equals text (case-blind), else to the
  // first entry in keyword order beginning with text (case-blind): 0. When
  // neither exists: 1, and the position is the nearest following entry (the
  // last one at the end; -1 when empty). kUserDictNotOpen when closed.
  int search(const std::string& text);

  // Position of the entry whose keyword equals text under the collation, or
  // -1. Does not move.
  int32_t keywordExists(const std::string& text) const;

  // Keyword at the current position / at index; "" when there is none.
  std::string GetFrom() const;
  std::string GetFromWithoutMove(int32_t index) const;

  // Body at the current position as RTF (markup bodies converted); "".
  std::string GetTo() const;

  // Id at the current position (at 0 when there is none); -1 if none.
  int32_t GetID() const;

  // Adds an entry; returns its new Id, or -1 (closed, read-only, keyword
  // empty, longer than 50 characters or existing already, Ids used up).
  // Counter() stays until refreshCounter; the current entry stays current
  // (its position grows by one when the new keyword sorts before it).
  int32_t Add(const std::string& keyword, const std::string& body, bool markup);

  // Adds many entries in one transaction, durable when it returns. ids gets
  // one value per entry: its new Id, or -1 when the field rules refuse it
  // (the others are stored). Returns 0, or an SQLite code when the
  // transaction fails (nothing is stored then; 13 when the Ids are used
  // up). Counter() stays until refreshCounter; the current entry stays
  // current.
  struct NewEntry {
    std::string keyword;
    std::string body;
    bool markup = false;
  };
  int AddMany(const std::vector<NewEntry>& entries, std::vector<int32_t>& ids);

  // Deletes the entry with that Id: 0 (position -1), 1 not found, or an
  // SQLite code.
  int Delete(int32_t id);

  // Replaces keyword and body of the entry with that Id and stores the body
  // as RTF (markup flag cleared): 0 (position = the entry), 1 not found, or
  // an SQLite code (19 for a bad or existing keyword; nothing changes then).
  int update(int32_t id, const std::string& keyword, const std::string& body);

  // Number of entries as of the last open or refreshCounter.
  int32_t Counter() const { return entryCount_; }

  // Has no effect (the library keeps positions itself).
  void storePosition() {}

  // Adds up to eleven neighbours of text (the entries around the position
  // that search finds, shortening text by one character from the end while
  // nothing is found and it has 2 or more characters) to results, with their
  // common-beginning grade; text is shortened in place. Opens and closes the
  // dictionary itself when it is closed. Moves the position as search does.
  // Returns 0.
  int indexFindTextGlobal(int dictIndex, std::string& text, clsGlobalResult& results);

  // Brings the count up to date (changes of other connections are reloaded)
  // and clamps the position to the entries (-1 when empty).
  void refreshCounter();

  // Full path of the file including its extension ("" before the first
  // OpenDB).
  const std::string& dbFileName() const { return dbFileName_; }
  bool isOpen() const { return db_ != nullptr; }

 private:
  struct Item {
    std::string from;
    int32_t id;
  };

  int openFile();
  int loadIndex();
  void closeAll();
  size_t lowerBound(const std::string& text) const;
  // The first position from `from` on whose keyword begins with text, or -1.
  int32_t firstBeginningWith(size_t from, const std::string& text) const;
  int32_t findExact(const std::string& text) const;
  int32_t positionOfId(int32_t id) const;
  int32_t indexOfId(int32_t id) const;                        // by scanning the list; -1
  size_t insertItem(const std::string& keyword, int32_t id);  // returns its place
  void eraseId(int32_t id);
  int64_t dataVersion() const;

  std::string dbFileName_;
  int32_t entryCount_ = 0;
  int32_t entryPosition_ = -1;
  sqlite3* db_ = nullptr;
  std::unique_ptr<KeywordCollator> collator_;
  std::vector<Item> index_;  // keyword order
  int64_t dataVersion_ = 0;
};

}  // namespace oru
