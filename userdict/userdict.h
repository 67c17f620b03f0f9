// clsUserDict: one user dictionary as the library sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/globalresult.h"
#include "base/status.h"
#include "userdict/format.h"

namespace oru {

class KeywordCollator;
namespace userdict_internal {
struct Connection;
}

// One user dictionary: its attributes, the open database, the number of
// entries and the current position in keyword order.
//
// Positions are absolute indices (0 .. Counter() - 1) in keyword order, the
// order of the source language's collation (case-blind, accent-sensitive).
// They index an in-memory ordered list of (keyword, Id) that is loaded when
// the dictionary opens and brought up to date by refreshCounter only, so
// that Counter() and the rows 0 .. Counter() - 1 always agree: a reader of
// those rows (the index grid) sees one consistent list until the caller
// reloads it around refreshCounter. Between two refreshCounter calls an
// added entry has no position yet, a deleted entry's row reads as "" (Id
// -1), and an updated entry moves to its new place at once (the count does
// not change). Changes made by another connection are picked up at
// refreshCounter and on reopening.
//
// Every Add, update and Delete is durable when it returns (SQLite
// write-ahead log, synchronous FULL). A file that another program puts at
// the path while it is open (replaced, moved away, deleted) is never written
// to: changes are refused, and closing leaves the file now at the path as it
// is. Single-threaded.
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
  // entries, position 0 (-1 when empty). With "": reopens the last file if
  // closed (attributes not reread), keeping the position (clamped to the
  // entries). Returns 0, or kUserDictNotADictionary, kUserDictNoRecord (Info
  // does not have exactly one row) or the status of a database error (14
  // cannot open, 26 not a database, 11 damaged); the object is closed then.
  // A file that fails is never modified.
  int OpenDB(const std::string& path);

  // Closes the database; the file name, Counter() and position stay. 0.
  int CloseDB();

  // Position = 0 when i is -1 and there are entries, else i. While open, a
  // position outside 0 .. Counter() - 1 gives kUserDictOutOfRange and
  // position -1. While closed the position is only stored. 0 on success.
  int indexGoto(int32_t index);

  // Checks the current position against the open dictionary: 0, or
  // kUserDictOutOfRange / kUserDictNotOpen with position -1.
  int rereadData();

  // Moves to the entry with that Id: 0 found (position = its place); 1 when
  // there is no such entry or it was added since the last refreshCounter
  // (no place yet; position unchanged); kUserDictNotOpen or the status of a
  // database error with position -1.
  int indexGotoAtID(int32_t id);

  // The current position (-1 = none).
  int32_t indexWhere() const { return entryPosition_; }

  // Moves to the entry whose keyword equals text (case-blind), else to the
  // first entry in keyword order beginning with text (case-blind): 0. When
  // neither exists: 1, and the position is the nearest following entry (the
  // last one at the end; -1 when empty). kUserDictNotOpen when closed.
  int search(const std::string& text);

  // Position of the entry whose keyword equals text under the collation, or
  // -1 (also for entries added or deleted since the last refreshCounter).
  // Does not move.
  int32_t keywordExists(const std::string& text) const;

  // Keyword at the current position / at index; "" when there is none or
  // its entry was deleted since the last refreshCounter.
  std::string GetFrom() const;
  std::string GetFromWithoutMove(int32_t index) const;

  // Body at the current position as RTF (markup bodies converted); "".
  std::string GetTo() const;

  // Id at the current position (at 0 when there is none); -1 if none or
  // deleted.
  int32_t GetID() const;

  // Adds an entry; returns its new Id, or -1 (closed, read-only, file
  // replaced, keyword empty, longer than 50 characters or existing already,
  // Ids used up, a database error). Counter(), the positions and the rows
  // stay until refreshCounter places the entry.
  int32_t Add(const std::string& keyword, const std::string& body, bool markup);
  // Why the last Add refused: 0 after an Add that stored its entry, else
  // kUserDictNotOpen, 8 (read-only or replaced file), 19 (a keyword that is
  // empty, too long or exists already), 13 (disk full, Ids used up) or
  // another database status.
  int lastAddStatus() const { return lastAddStatus_; }

  // Adds many entries in one transaction, durable when it returns. ids gets
  // one value per entry: its new Id, or -1 when the field rules refuse it
  // (the others are stored). Returns 0, or the status of a database error
  // when the transaction fails (nothing is stored then; 13 when the Ids are
  // used up; 8 when the file was replaced). Counter(), the positions and the
  // rows stay until refreshCounter places the entries.
  struct NewEntry {
    std::string keyword;
    std::string body;
    bool markup = false;
  };
  int AddMany(const std::vector<NewEntry>& entries, std::vector<int32_t>& ids);

  // Deletes the entry with that Id: 0 (position -1; its row reads as ""
  // until refreshCounter), 1 not found, kUserDictNotOpen, or the status of a
  // database error (never 1; 8 when the file was replaced).
  int Delete(int32_t id);

  // Deletes the entries with those Ids in one transaction: all of them or,
  // on a failure, none. Ids that name no entry are passed over. Returns 0
  // with deleted = how many went (their rows read as "" until
  // refreshCounter; position -1), kUserDictNotOpen, or the status of a
  // database error (8 when the file was replaced). The deleted entries are
  // kept in memory for UndoDelete until the next change of this dictionary.
  int DeleteMany(const std::vector<int32_t>& ids, int& deleted);

  // Whether UndoDelete has entries of the last DeleteMany to bring back:
  // true until the next change of the dictionary by this object (add,
  // update, delete, a move out), a change by another connection seen at
  // refreshCounter, or another file opened.
  bool canUndoDelete() const;
  // Forgets the entries of the last DeleteMany (another connection has
  // changed the dictionary).
  void dropUndo() { undo_.clear(); }
  // Adds the entries of the last DeleteMany back in one transaction, each
  // with its old Id where no entry took it meanwhile. An entry whose keyword
  // another one has taken meanwhile stays out and its keyword goes to
  // notRestored. Returns 0 (restored = how many came back; they get their
  // places at refreshCounter), kUserDictNotFound when there is nothing to
  // undo, or the status of a database error (nothing added; still undoable).
  int UndoDelete(int& restored, std::vector<std::string>& notRestored);

  // One entry of a copy or a move into another dictionary.
  struct TransferEntry {
    int32_t sourceId = -1;  // the entry of this dictionary (deleted by a move)
    std::string keyword;    // its keyword in the target
    std::string body;       // the body stored in the target, as RTF
    int32_t targetId = -1;  // the target's entry whose body body replaces; -1: a new entry
  };
  // Writes entries into the dictionary file targetFile (another user
  // dictionary, whose device and inode must be dev and ino: the file the
  // caller chose) and, with move, deletes each entry written from this one.
  // Both files change in one transaction: killed at any moment, every entry
  // is afterwards in exactly one of them after a move (in both after a copy).
  // A move needs the two files to itself (no other connection open on
  // either). targetIds gets per entry the target Id written, or -1 when the
  // target refused it (its keyword taken meanwhile, a field rule); a refused
  // entry stays here. Returns 0, kUserDictTargetReplaced (the file at
  // targetFile is another one or none: nothing written), kUserDictNotOpen,
  // 5 (busy: another connection has a file open), 8 (read-only, or this
  // file replaced) or the status of a database error; nothing is written
  // then. The moved entries' rows read as "" until refreshCounter.
  int TransferTo(const std::string& targetFile, uint64_t dev, uint64_t ino,
                 const std::vector<TransferEntry>& entries, bool move,
                 std::vector<int32_t>& targetIds);

  // Replaces keyword and body of the entry with that Id and stores the body
  // as RTF (markup flag cleared): 0 (position = the entry's new place, -1
  // while it has none), 1 not found, kUserDictNotOpen, or the status of a
  // database error (never 1; 19 for a bad or existing keyword, 8 when the
  // file was replaced; nothing changes then).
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

  // Brings the list and the count up to date: places the entries added,
  // drops those deleted, reloads changes of other connections. The current
  // entry stays current when it still exists; otherwise the position is
  // clamped to the entries (-1 when empty).
  void refreshCounter();

  // Full path of the file including its extension ("" before the first
  // OpenDB).
  const std::string& dbFileName() const { return dbFileName_; }
  bool isOpen() const;

 private:
  struct Item {
    std::string from;
    int32_t id;
    bool deleted = false;  // deleted since the last refreshCounter
  };

  Status openFile();
  Status loadIndex();
  void closeAll();
  // Ready to change the file: open, writable, still the file at the path.
  Status writable() const;
  size_t lowerBound(const std::string& text) const;
  // The first position from `from` on whose keyword begins with text, or -1.
  int32_t firstBeginningWith(size_t from, const std::string& text) const;
  int32_t findExact(const std::string& text) const;
  // The place of the entry with that Id in the list: ok, notFound (no such
  // entry, or none with a place yet) or a database failure.
  Status positionOfId(int32_t id, int32_t& position) const;
  int32_t indexOfId(int32_t id) const;  // by scanning the list; -1
  int32_t placeOfId(int32_t id) const;  // the current entry's place, else indexOfId
  size_t insertItem(Item item);         // returns its place
  void applyPendingChanges();
  int64_t dataVersion() const;

  // Marks the entry with that Id as deleted in the list (or drops it from
  // the entries added since the last refreshCounter).
  void forgetEntry(int32_t id);

  // A deleted entry as it was stored, for UndoDelete.
  struct DeletedEntry {
    int32_t id;
    std::string from, to, rem;
    int64_t opt;
  };

  std::string dbFileName_;
  std::vector<DeletedEntry> undo_;      // the last DeleteMany's entries
  uint64_t undoDev_ = 0, undoIno_ = 0;  // of the file they were deleted from
  int32_t entryCount_ = 0;
  int32_t entryPosition_ = -1;
  std::unique_ptr<userdict_internal::Connection> conn_;  // never null
  // The keyword collator of the open file (conn_'s; empty while closed).
  const std::unique_ptr<KeywordCollator>& collator_;
  std::vector<Item> index_;  // keyword order; entryCount_ rows while open
  std::vector<Item> added_;  // added since the last refreshCounter, not placed yet
  bool anyDeleted_ = false;  // index_ has rows marked deleted
  int64_t dataVersion_ = 0;
  int lastAddStatus_ = kUserDictOk;
};

}  // namespace oru
