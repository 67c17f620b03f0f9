// clsLibrary: the catalogue of installed dictionaries (titles *.m14 and user
// dictionaries *.mdb found in the local and the shared directory), the current
// dictionary and moving in it, keyword and global search, full-text search
// over titles, the user-dictionary operations on the current dictionary and
// the Zoruvur store.
//
// Status codes are those of the program's interface: 0 success, 1 not done or
// not found, -1 none for indices and positions. Nothing here throws. What the
// user must know (dictionaries left out of the catalogue, settings that could
// not be stored, a dictionary that no longer opens) goes to the MessageSink
// joined by joinMessageSink, as fixed Czech texts. Single-threaded: all calls
// come from the user-interface thread.
//
// Ownership: the library owns the catalogue entries and, through them, one
// clsMediaView per title and one clsUserDict per user dictionary, each open
// for the catalogue's life (a user dictionary is closed when another
// dictionary replaces it as the current one, and opened again when it is
// current or searched; one whose file was replaced or deleted meanwhile is
// closed before that use and the file now at its path opened). The views and
// the main window are borrowed: they must outlive the library or be joined
// anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lang/dictionary_info.h"
#include "library/views.h"

namespace oru {

class TitleDisplay;
class clsMediaView;
class clsUserDict;
class clsGlobalResult;
struct SettingsResult;

enum DictType : int { kDictTitle = 1, kDictUser = 2 };

// Identity of a dictionary file at one moment: device, inode, size and
// modification time. size -1: no file (or not read yet).
struct FileStamp {
  uint64_t dev = 0, ino = 0;
  int64_t size = -1, mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
  // The file at path now; size -1 when there is none.
  static FileStamp of(const std::string& path);
};

// One catalogue record.
struct DictionaryEntry {
  DictionaryEntry();
  ~DictionaryEntry();
  DictionaryEntry(DictionaryEntry&&) noexcept;
  DictionaryEntry& operator=(DictionaryEntry&&) noexcept;

  int dictType = 0;                         // kDictTitle or kDictUser
  std::string path;                         // full path as found by the scan
  DictionaryInfo info;                      // names, languages, publisher
  bool hasHelp = false;                     // a .chm help file lies beside the dictionary
  std::unique_ptr<clsMediaView> mediaView;  // titles
  std::unique_ptr<clsUserDict> userDict;    // user dictionaries
  bool unknownTopic = false;                // the title shows a topic reached by a jump
  bool fullTextActive = false;              // searched by the last full-text search
  // The file as the scan found it; size -1 makes the next scan read the
  // entry anew instead of keeping it.
  FileStamp scanned;
  // The file that a user dictionary's object has open (or last opened).
  FileStamp opened;
  bool openFailed = false;  // its last reopening failed (and was reported)
};

// A dictionary file that the last scan left out of the catalogue.
struct SkippedDictionary {
  enum Reason { kCannotOpen, kCatalogueFull };
  std::string path;
  Reason reason = kCannotOpen;
  int status = 0;  // kCannotOpen: the open's status (user dictionaries), else 0
};

class clsLibrary {
 public:
  static constexpr int kMaxDictionaries = 26;

  // Reads the two directories from the settings and creates the local one
  // (one level) when it is missing; a directory that cannot be created is
  // left out quietly. The catalogue starts empty.
  clsLibrary();
  // Saves every position and the current dictionary ("lastDict"), and stores
  // the directories only where none is stored (never overwriting a directory
  // stored meanwhile, e.g. by the options dialog). A failed write is reported.
  ~clsLibrary();
  clsLibrary(const clsLibrary&) = delete;
  clsLibrary& operator=(const clsLibrary&) = delete;

  // ---- Catalogue ---------------------------------------------------------

  // Borrows the five views (any may be null).
  void JoinViewers(TitleDisplay* mView, RichView* rtfView, DictionaryTabs* tabDictionaries,
                   IndexGrid* grdIndex, FulltextTree* treFulltext);
  // Borrows the main window's procedures (may be null).
  void joinMainWindow(MainWindowCallbacks* window) { window_ = window; }
  // Borrows where the messages for the user go (may be null: none shown).
  void joinMessageSink(MessageSink* sink) { messages_ = sink; }

  // Saves all positions and empties the catalogue; unless mode is 0, takes
  // over the directories stored in the settings, scans both (at most 26
  // dictionaries, "_" databases skipped), rebuilds the tabs and selects the
  // current dictionary ("lastDict", else the first). Returns 0.
  // Files that cannot be opened are left out, and so are the files beyond
  // the 26th; skipped() lists them and one message names them all.
  // A dictionary file found again unchanged (same file, size and time) keeps
  // its open object across the scan instead of being opened anew; its
  // position is restored from the settings all the same.
  int Rescan(int mode);
  // Saves every position and "lastDict" (see saveState), empties the
  // catalogue (closing every file) and blanks the title display. The current
  // name and index are kept for the next scan.
  void freeArray();
  // Stores the position of every dictionary and the current dictionary's
  // name ("lastDict"). False when the settings store refused a write; the
  // user has then been told through the message sink ("Nastavení se
  // nepodařilo uložit: " and the store's reason).
  bool saveState();
  // Adds a title: 0 when added, 1 when it cannot be opened or the catalogue
  // is full (the file is then listed in skipped()).
  int AddMediaView(const std::string& path);
  // Adds a user dictionary and leaves its database open: 0 when added, 1
  // when it cannot be opened or the catalogue is full (listed in skipped()).
  int AddAccess(const std::string& path);
  // The files that the last scan (or Add call since) left out, in scan order.
  const std::vector<SkippedDictionary>& skipped() const { return skipped_; }

  int count() const { return static_cast<int>(dicts_.size()); }
  // Accessors by catalogue index; "" (0, false) for an index outside the
  // catalogue.
  std::string GetFileName(int i) const;
  std::string GetPath(int i) const;
  // The Czech name when the interface language is "CZ", else the English one.
  std::string GetLongName(int i) const;
  std::string GetMediumName(int i) const;
  std::string GetShortName(int i) const;
  std::string GetCopyright(int i) const;
  std::string GetVersion(int i) const;
  std::string GetPublished(int i) const;
  std::string GetLangSrc(int i) const;
  std::string GetLangDest(int i) const;
  std::string GetCompany(int i) const;
  std::string GetWWW(int i) const;
  std::string GetEmail(int i) const;
  // Index of the first dictionary whose name equals name ignoring case; -1
  // when none; the current index for an empty name.
  int getIndex(const std::string& name) const;
  int getType(int i) const;
  bool hasHelp(int i) const;  // i = -1: the current dictionary
  const std::string& getLocalPath() const { return localPath_; }
  const std::string& getSharePath() const { return sharePath_; }
  // The whole record (nullptr outside the catalogue); valid until the next scan.
  const DictionaryEntry* entry(int i) const;

  // ---- Selection and navigation ------------------------------------------

  // Makes the dictionary of that exact (case-sensitive) name current and
  // shows it. keep = false first closes a current user dictionary and clears
  // the selection, so an unknown name leaves nothing current.
  void setDictionary(const std::string& name, bool keep);
  // The current dictionary's name; "" when none.
  std::string getDictionary() const;
  int currentIndex() const { return currentIndex_; }
  // The title object of entry index (-1 = current); nullptr for user
  // dictionaries and outside the catalogue.
  clsMediaView* getMediaView(int index) const;
  // On the current title: moves to topicNo and takes va and scroll (shown by
  // the next realizeIt).
  void setMediaViewPosition(int32_t topicNo, int32_t va, int32_t scroll);
  // Shows the current entry of the current dictionary.
  void realizeIt();
  // Moves the current dictionary to entry n; with refresh, shows it and moves
  // the grid's current row. Always refreshes the navigation commands.
  void GotoAtTopic(int32_t n, bool refresh);
  // Adopts the topic that the title display shows after a hotspot jump.
  void GotoAtUnknowTopic();
  // Current entry number; -1 when none (or a jumped-to topic without keyword).
  int32_t getTopicNo();
  // Number of entries of the current dictionary; 0 when none.
  int32_t getTopicCount() const;
  // Keyword of the current entry; "" when none.
  std::string getKeyword();
  // Keyword of entry n without moving the current entry; "" when none.
  std::string getKeywordWithoutMove(int32_t n) const;
  // The title's VA and scroll; -1 for a user dictionary or none.
  int32_t getVA() const;
  int32_t getScroll() const;
  // Takes the title display's VA and scroll into the current title.
  void storePosition();

  // ---- Searches ------------------------------------------------------------

  // Moves the current dictionary to the best entry for text (shortening the
  // text while nothing is found) and shows it. Returns 0.
  int search(const std::string& text);
  // Fills results: mode 2 (or no current dictionary) asks the group stored
  // in "Status\SearchOrder", any other mode every dictionary of the current
  // one's source language. With "stopifmatch", stops after the first
  // dictionary that puts an exact match first.
  void searchGlobal(const std::string& text, int mode, clsGlobalResult& results);

  // ---- Full text -----------------------------------------------------------

  // Runs query over scope 0 (current title), 1 (titles of the current
  // dictionary's source language) or 2 (the titles stored in
  // "Status\Fulltext\Dictionaries"), fills the tree and goes to the first hit.
  // Returns 0.
  int fullText(const std::string& query, int scope);
  // Goes to the hit of a hit node (key "Inn" + "X" + topic number); a title
  // node does nothing. With switchDict the hit's title becomes current first.
  void fullTextGotoTreeNode(const std::string& key, const std::string& text, bool switchDict);
  // Shows topic number of title i, positioning the index at title's prefix.
  void fullTextGoto(int i, int32_t number, const std::string& title);
  // Makes title i current for browsing its hits (without showing an entry).
  void fullTextSetDictionary(int i);
  const std::string& lastQuery() const { return lastQuery_; }
  // The engine's error code of the first title that refused the last
  // full-text query (a malformed query); 0 when every title searched took it.
  int32_t fullTextQueryError() const { return fullTextQueryError_; }

  // ---- The current user dictionary (callers use these only while a user
  // dictionary is current; otherwise they answer -1, 1 or ""). userAdd,
  // userUpdate and userDelete refuse (-1, kUserDictNotOpen) when another
  // program replaced or deleted the dictionary's file since it was opened;
  // the dictionary then shows the file now at its path. ----------------------

  int userUpdate(int32_t id, const std::string& keyword, const std::string& body);
  int32_t userGetId();
  std::string userGetRTFText();
  int32_t userKeywordExists(const std::string& keyword);
  int32_t userAdd(const std::string& keyword, const std::string& body, bool markup);
  // Why the last userAdd answered -1: kUserDictNotOpen (no user dictionary
  // current, or its file replaced or deleted by another program), 8
  // (read-only), 19 (a keyword that is empty, too long or exists already),
  // kUserDictNotRtf (an RTF body, markup false, that does not read back as
  // RTF; userUpdate refuses such a body with the same status), 13 (disk
  // full) or another database status; 0 after a successful userAdd.
  int userAddStatus() const { return userAddStatus_; }
  int userDelete(int32_t id);
  int userGotoAtID(int32_t id);
  // Reloads the current user dictionary between the grid callbacks, then
  // searches keyword (searchFlag) or goes to its exact entry.
  void userRefresh(const std::string& keyword, bool searchFlag);
  void userRefreshCounter(const std::string& dictName);
  // Deletes the entries ids of the current user dictionary in one
  // transaction: all of them or none. Ids not found are passed over.
  // Returns 0, kUserDictNotOpen (no user dictionary current, or its file
  // replaced: nothing deleted) or the status of the failed write. Until the
  // next change of that dictionary userUndoDelete brings them back. Bring
  // the grid up to date with userRefresh.
  int userDeleteEntries(const std::vector<int32_t>& ids);
  // Whether the current user dictionary's last userDeleteEntries can be
  // undone (no change since).
  bool userCanUndoDelete();
  // Adds the entries of the last userDeleteEntries back, with their Ids;
  // those whose keyword was taken meanwhile stay out (notRestored). Returns
  // 0, kUserDictNotFound (nothing to undo), kUserDictNotOpen or the status
  // of the failed write (nothing added). Then userRefresh.
  int userUndoDelete(int& restored, std::vector<std::string>& notRestored);

  // Copying and moving entries into another user dictionary. What happens
  // to an entry whose keyword the target holds already: its body replaced
  // by the entry's, the entry's body appended to it (one paragraph between),
  // or the entry left out (on a move it stays here).
  enum class CopyAction { kCopy, kOverwrite, kAppend, kSkip };
  struct UserCopyItem {
    int32_t id = -1;                        // the entry of the current dictionary
    std::string keyword;                    // its keyword
    std::string body;                       // its body as RTF (markup converted)
    int32_t targetId = -1;                  // the target's entry with that keyword; -1 none
    std::string targetBody;                 // that entry's body as RTF
    CopyAction action = CopyAction::kCopy;  // for targetId != -1 the caller's choice
  };
  // Reads the entries ids (in this order) of the current user dictionary
  // and looks their keywords up in user dictionary target. Returns 0,
  // kUserDictNotFound (target is no other user dictionary),
  // kUserDictNotOpen (no user dictionary current, or its file replaced),
  // kUserDictTargetReplaced (another program replaced or deleted the
  // target's file since the catalogue read it) or the target's open status.
  int userCopyPlan(int target, const std::vector<int32_t>& ids, std::vector<UserCopyItem>& items);
  // What a copy or move did.
  struct UserCopyResult {
    int copied = 0;                    // new entries in the target
    int overwritten = 0;               // target entries whose body was replaced
    int appended = 0;                  // target entries that got the body appended
    int skipped = 0;                   // left out by the caller's choice
    std::vector<std::string> refused;  // keywords the target refused (taken meanwhile)
  };
  // Carries out items of userCopyPlan: both dictionaries change in one
  // transaction (killed at any moment, every moved entry is in exactly one
  // of them). With move, each entry written leaves the current dictionary;
  // skipped and refused ones stay. Returns 0 or, with nothing changed, the
  // statuses of userCopyPlan, 5 (a dictionary in use by another program) or
  // the status of the failed write (13 disk full, 8 read-only). The current
  // entry stays current unless it was moved; bring the grid up to date
  // with userRefresh after a move.
  int userCopyPlanned(int target, const std::vector<UserCopyItem>& items, bool move,
                      UserCopyResult& result);
  // userCopyPlan and userCopyPlanned with every collision skipped.
  int userCopyEntries(int target, const std::vector<int32_t>& ids, bool move,
                      UserCopyResult& result);

  // ---- Creating user dictionaries and their attributes --------------------

  // Creates a user dictionary file with the twelve attributes of info (www
  // and email are not stored); path in: target directory ("" = the local
  // directory), out: the full path. Returns 0 or the creation's error status.
  int CreateUserDict(const DictionaryInfo& info, const std::string& fileName, std::string& path);
  // Reads (or rewrites) the twelve attributes of user dictionary index from
  // (in) its own file. Returns 0 or an error status (kUserDictNotFound for
  // an index that is no user dictionary); info is only changed on success.
  int GetUserDictAttr(int index, DictionaryInfo& info);
  int UpdateUserDictAttr(int index, const DictionaryInfo& info);
  static std::string GenerateDBFilename(const std::string& text);
  static std::string getRTFPrefix();
  static std::string getRTFSuffix();
  static std::string getRTFEmptyText();

  // ---- Zoruvur -------------------------------------------------------------

  // True when the store (books directory of the data root, "_memo.mdb") opens.
  bool memoExists() const;
  // Creates the store; 0 on success, else a non-zero status (an existing file
  // is never replaced).
  int memoCreate() const;
  // Stores keyword and body with the medium name of dictionary index; true
  // when stored. A store file that exists but cannot be used gives false and
  // stays as it is.
  bool memoAdd(const std::string& keyword, const std::string& body, int index) const;

 private:
  DictionaryEntry* current();
  const DictionaryEntry* current() const;
  // Field of entry i's info; "" outside the catalogue.
  std::string infoField(int i, std::string DictionaryInfo::*field) const;
  // The Czech field when the interface language is "CZ", else the English.
  std::string localOrEnglish(int i, std::string DictionaryInfo::*local,
                             std::string DictionaryInfo::*english) const;
  // The current user dictionary; nullptr when none is current.
  clsUserDict* currentUser();
  bool valid(int i) const { return i >= 0 && i < count(); }
  // Stores every position and "lastDict"; the settings store's outcome.
  SettingsResult storeState();
  // Stores (as storeState, returning its outcome) and empties the catalogue;
  // with retain, the entries whose files were scanned wait in retained_.
  SettingsResult releaseCatalogue(bool retain);
  // An entry of the last catalogue for this unchanged file, or none.
  bool takeRetained(const std::string& path, int dictType, DictionaryEntry& out);
  // Appends a catalogue entry; the file it opened is the one scanned.
  void addEntry(DictionaryEntry e);
  // Tells the user (when a sink is joined).
  void tell(const std::string& text);
  // Tells the user what went wrong in a settings write, and the store's
  // notices; returns r.ok.
  bool tellOutcome(const SettingsResult& r);
  // Tells the user which files the scan left out, and why.
  void reportSkipped();
  // Readies user dictionary i for a search or for becoming current: opens it
  // when closed; when open, closes and reopens it if the file at its path is
  // no longer the one it opened (replaced, deleted or rewritten), else takes
  // in the changes of other writers.
  void useUserDict(int i);
  // Before a change of the current user dictionary: true when the file at
  // its path is still the one it has open. Otherwise (another program
  // replaced or deleted it) the change must be refused, since the entry ids
  // the caller holds belong to the old file; the dictionary then opens the
  // file now at its path.
  bool currentUserFileUnchanged();
  // Whether user dictionary target may take entries: another user
  // dictionary whose file is still the one the catalogue read.
  int copyTargetStatus(int target) const;
  void readDirectories();
  void scanDirectory(const std::string& dir);
  void rebuildTabs();
  void selectTab(const std::string& name);
  void applyFullTextOptions();

  std::string localPath_, sharePath_;
  std::vector<DictionaryEntry> dicts_;
  // Entries of the catalogue before a scan, waiting to be found again.
  std::vector<DictionaryEntry> retained_;
  std::vector<SkippedDictionary> skipped_;
  std::string currentName_;
  int currentIndex_ = -1;
  std::string lastQuery_;
  int32_t fullTextQueryError_ = 0;
  // Per searched title, in search order: key and text of its first hit in
  // tree order ("" when it has none).
  std::vector<std::pair<std::string, std::string>> fullTextFirstHits_;

  TitleDisplay* mView_ = nullptr;
  RichView* rtfView_ = nullptr;
  DictionaryTabs* tabs_ = nullptr;
  IndexGrid* grid_ = nullptr;
  FulltextTree* tree_ = nullptr;
  MainWindowCallbacks* window_ = nullptr;
  MessageSink* messages_ = nullptr;
  int userAddStatus_ = 0;
};

}  // namespace oru
