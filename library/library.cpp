#include "library/library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/appdirs.h"
#include "app/filename.h"
#include "base/files.h"
#include "base/globalresult.h"
#include "lang/languages.h"
#include "lang/text.h"
#include "lang/utf8.h"
#include "library/library_settings.h"
#include "memo/memo_store.h"
#include "richtext/entry_rtf.h"
#include "richtext/markup_rtf.h"
#include "richtext/rtf.h"
#include "titles/engine/mvengine.h"
#include "titles/mediaview.h"
#include "titles/title_display.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru {

DictionaryEntry::DictionaryEntry() = default;
DictionaryEntry::~DictionaryEntry() = default;
DictionaryEntry::DictionaryEntry(DictionaryEntry&&) noexcept = default;
DictionaryEntry& DictionaryEntry::operator=(DictionaryEntry&&) noexcept = default;

namespace {

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string asciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() == b.size() && asciiLower(a) == asciiLower(b)) return true;
  return toUpperLocale(a) == toUpperLocale(b);
}

// The key of a title node in the full-text tree: "I" and two digits.
std::string titleNodeKey(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "I%02d", i);
  return buf;
}

// Reads a non-negative decimal number; false for anything else.
bool parseNumber(const std::string& s, int64_t& out) {
  if (s.empty() || s.size() > 10) return false;
  int64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

// Opens the keyword index of that name; one the title does not have (e.g.
// the title was replaced by another edition) falls back to the main index.
void openIndexOrMain(clsMediaView& t, const std::string& name) {
  std::vector<std::string> wheels = mv::MVTitleWordWheelNames(t.GetHTitle());
  const bool known = std::find(wheels.begin(), wheels.end(), name) != wheels.end();
  // Always 0: an index the title lacks leaves none open (no entries).
  (void)t.indexOpen(known ? name : "0");
}

// Moves a user dictionary to its stored position; a position beyond its
// entries (entries deleted meanwhile) becomes the last entry.
void restoreUserPosition(clsUserDict& u, const std::string& name) {
  int32_t topicNo = settings::positionTopicNo(name);
  if (u.isOpen() && topicNo >= u.Counter()) topicNo = u.Counter() - 1;
  // A stored position is a hint: one that does not fit leaves no entry
  // current (-1), which the window shows as no selection.
  (void)u.indexGoto(topicNo);
}

// The texts the user sees when saving fails or files are left out.
constexpr const char* kSettingsNotSaved = "Nastavení se nepodařilo uložit";

std::string skippedLine(const SkippedDictionary& s) {
  const std::string name = getFileNameFromPath(s.path);
  if (s.reason == SkippedDictionary::kCatalogueFull)
    return name + ": více než " + std::to_string(clsLibrary::kMaxDictionaries) +
           " slovníků, vynechán.";
  std::string line = name + ": soubor nelze otevřít";
  if (s.status != 0) line += " (chyba " + std::to_string(s.status) + ")";
  return line + ", vynechán.";
}

// The hits of one title for a query, sorted as the tree lists them.
struct Hit {
  std::string key, text;
};

std::vector<Hit> fullTextHits(clsMediaView& t, const std::string& query,
                              const clsMediaView::QueryOptions& options,
                              const std::string& titleKey, int32_t& error) {
  error = t.fullTextSearch(query, options);
  std::vector<Hit> hits;
  const int32_t cnt = t.fullTextGetTopicCnt();
  hits.reserve(static_cast<size_t>(std::max(cnt, 0)));
  for (int32_t k = 0; k < cnt; ++k) {
    int32_t number = t.fullTextGetTopicNumber(k);
    hits.push_back({titleKey + "X" + std::to_string(number), t.fullTextGetTopicTitle(k)});
  }
  t.fullTextSearchClear();
  // A title node lists its hits in alphabetical order of their titles.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return compareText(a.text, b.text) < 0; });
  return hits;
}

}  // namespace

// ---- Creation and release --------------------------------------------------

clsLibrary::clsLibrary() { readDirectories(); }

clsLibrary::~clsLibrary() {
  SettingsResult r = releaseCatalogue(false);
  settings::addOutcome(r, settings::storeLocalDirectoryIfMissing(localPath_));
  settings::addOutcome(r, settings::storeShareDirectoryIfMissing(sharePath_));
  tellOutcome(r);
}

void clsLibrary::tell(const std::string& text) {
  if (messages_) messages_->showMessage(text);
}

bool clsLibrary::tellOutcome(const SettingsResult& r) {
  // What the store says (a path, the system's reason) follows the sentence.
  if (!r.ok) tell(std::string(kSettingsNotSaved) + ": " + r.error);
  for (const std::string& notice : r.notices) tell("Nastavení: " + notice);
  return r.ok;
}

void clsLibrary::readDirectories() {
  localPath_ = settings::localDirectory();
  sharePath_ = settings::shareDirectory();
  if (localPath_.empty() || isDirectory(localPath_)) return;
  // The default directory in the user's data directory is made with its
  // parents (a new user has none of them). A directory the user chose is
  // made one level only: a missing parent is more likely a drive not
  // mounted or a typing error than a wish; the library goes on with the
  // directories that exist and says why.
  if (localPath_ == booksDir()) {
    if (const Status made = files::makeDirectories(localPath_, 0777); !made)
      tell("Adresář slovníků nelze vytvořit: " + made.message());
    return;
  }
  if (::mkdir(localPath_.c_str(), 0777) != 0 && errno != EEXIST)
    tell("Adresář slovníků nelze vytvořit: " + localPath_ + ": " + std::strerror(errno));
}

void clsLibrary::JoinViewers(TitleDisplay* mView, RichView* rtfView,
                             DictionaryTabs* tabDictionaries, IndexGrid* grdIndex,
                             FulltextTree* treFulltext) {
  mView_ = mView;
  rtfView_ = rtfView;
  tabs_ = tabDictionaries;
  grid_ = grdIndex;
  tree_ = treFulltext;
}

// ---- Catalogue ---------------------------------------------------------------

FileStamp FileStamp::of(const std::string& path) {
  FileStamp f;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return f;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

SettingsResult clsLibrary::storeState() {
  SettingsResult r;
  r.ok = true;
  for (DictionaryEntry& e : dicts_) {
    std::string name = getFileNameFromPath(e.path);
    if (e.dictType == kDictTitle && e.mediaView) {
      clsMediaView& t = *e.mediaView;
      settings::addOutcome(r, settings::storeTitlePosition(name, t.indexWhere(), t.getVA(),
                                                           t.getScroll(), t.indexGetWheel()));
    } else if (e.dictType == kDictUser && e.userDict) {
      settings::addOutcome(r, settings::storeUserDictPosition(name, e.userDict->indexWhere()));
    }
  }
  if (!currentName_.empty()) settings::addOutcome(r, settings::storeLastDict(currentName_));
  return r;
}

bool clsLibrary::saveState() { return tellOutcome(storeState()); }

SettingsResult clsLibrary::releaseCatalogue(bool retain) {
  SettingsResult saved = storeState();
  retained_.clear();
  if (retain) {
    for (DictionaryEntry& e : dicts_)
      if (e.scanned.size >= 0) retained_.push_back(std::move(e));
  }
  dicts_.clear();
  if (mView_ && !mView_->titleFile().empty()) mView_->setTitleFile("");
  return saved;
}

void clsLibrary::freeArray() { tellOutcome(releaseCatalogue(false)); }

bool clsLibrary::takeRetained(const std::string& path, int dictType, DictionaryEntry& out) {
  for (auto it = retained_.begin(); it != retained_.end(); ++it) {
    if (it->path != path || it->dictType != dictType) continue;
    const bool same = it->scanned == FileStamp::of(path);
    if (same) out = std::move(*it);
    retained_.erase(it);  // a changed file is closed and opened anew
    return same;
  }
  return false;
}

int clsLibrary::Rescan(int mode) {
  tellOutcome(releaseCatalogue(mode != 0));
  if (mode == 0) return 0;
  skipped_.clear();
  readDirectories();
  scanDirectory(localPath_);
  if (!sharePath_.empty()) scanDirectory(sharePath_);
  retained_.clear();  // files that are gone (or beyond 26) close now
  reportSkipped();

  if (currentName_.empty()) currentName_ = settings::lastDict();
  currentIndex_ = getIndex(currentName_);
  if (currentIndex_ == -1) {
    if (!dicts_.empty()) {
      currentName_ = GetFileName(0);
      currentIndex_ = 0;
    } else {
      currentName_.clear();
    }
  }
  rebuildTabs();
  if (currentIndex_ != -1) setDictionary(currentName_, true);
  return 0;
}

void clsLibrary::scanDirectory(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* de = ::readdir(d)) {
    std::string name = de->d_name;
    if (name.empty() || name[0] == '.') continue;  // hidden files, "." and ".."
    names.push_back(std::move(name));
  }
  ::closedir(d);
  // A stable order, so that the 26 dictionaries kept and the tie order of the
  // tabs do not depend on the file system's hashing.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string full = joinPath(dir, name);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string ext = asciiLower(getFileExt(full));
    // A file that is not added is listed in skipped_ by the call itself.
    if (ext == "m14") {
      (void)AddMediaView(full);
    } else if (ext == "mdb" && name[0] != '_') {
      (void)AddAccess(full);
    }
  }
}

void clsLibrary::reportSkipped() {
  if (skipped_.empty()) return;
  std::string text = "Některé slovníky nebyly zařazeny:";
  for (const SkippedDictionary& s : skipped_) text += "\n" + skippedLine(s);
  tell(text);
}

int clsLibrary::AddMediaView(const std::string& path) {
  if (count() >= kMaxDictionaries) {
    skipped_.push_back({path, SkippedDictionary::kCatalogueFull, 0});
    return 1;
  }
  const std::string name = getFileNameFromPath(path);
  std::string indexName = settings::positionIndexName(name);
  DictionaryEntry e;
  const FileStamp stamp = FileStamp::of(path);
  if (takeRetained(path, kDictTitle, e)) {
    // Still open from the last scan: only the position is taken anew.
    clsMediaView& t = *e.mediaView;
    openIndexOrMain(t, indexName);
    e.hasHelp = fileExists(removeFileExt(path) + ".chm");
    e.unknownTopic = e.fullTextActive = false;
    int32_t topicNo = settings::positionTopicNo(name);
    if (topicNo < 0 || topicNo >= t.indexNumOf()) topicNo = 0;
    t.indexGoto(topicNo);
    addEntry(std::move(e));
    return 0;
  }
  auto t = std::make_unique<clsMediaView>();
  if (t->titleOpen(path, indexName) != 0) {
    skipped_.push_back({path, SkippedDictionary::kCannotOpen, 0});
    return 1;
  }
  openIndexOrMain(*t, indexName);

  e.dictType = kDictTitle;
  e.path = path;
  e.scanned = stamp;
  TitleInfo info;
  // A title without an information file is listed with empty texts.
  (void)t->getInfo(info);
  e.info = toDictionaryInfo(std::move(info));
  e.hasHelp = fileExists(removeFileExt(path) + ".chm");
  int32_t topicNo = settings::positionTopicNo(name);
  // A stored position outside the index (another edition of the title)
  // starts at the first entry.
  if (topicNo < 0 || topicNo >= t->indexNumOf()) topicNo = 0;
  t->indexGoto(topicNo);
  e.mediaView = std::move(t);
  addEntry(std::move(e));
  return 0;
}

int clsLibrary::AddAccess(const std::string& path) {
  if (count() >= kMaxDictionaries) {
    skipped_.push_back({path, SkippedDictionary::kCatalogueFull, 0});
    return 1;
  }
  const FileStamp stamp = FileStamp::of(path);
  DictionaryEntry e;
  if (takeRetained(path, kDictUser, e)) {
    // Unchanged since the last scan: names and count are as read then.
    e.unknownTopic = e.fullTextActive = false;
    restoreUserPosition(*e.userDict, getFileNameFromPath(path));
    addEntry(std::move(e));
    return 0;
  }
  auto u = std::make_unique<clsUserDict>();
  // A file that is no user dictionary (damaged, foreign, unreadable) is
  // left out as a title that does not open is: listed, it would show no
  // entries and take one of the 26 places.
  if (const int rc = u->OpenDB(removeFileExt(path)); rc != 0) {
    skipped_.push_back({path, SkippedDictionary::kCannotOpen, rc});
    return 1;
  }
  e.dictType = kDictUser;
  e.path = path;
  e.scanned = stamp;
  e.info = u->info();
  // The database stays open with its keywords loaded, ready for a global
  // search; leaving it as the current dictionary closes it.
  restoreUserPosition(*u, getFileNameFromPath(path));
  e.userDict = std::move(u);
  addEntry(std::move(e));
  return 0;
}

void clsLibrary::addEntry(DictionaryEntry e) {
  // A user dictionary is open on the file just scanned, and one kept from
  // the last scan is unchanged since then.
  e.opened = e.scanned;
  dicts_.push_back(std::move(e));
}

void clsLibrary::useUserDict(int i) {
  DictionaryEntry& e = dicts_[i];
  clsUserDict& u = *e.userDict;
  const FileStamp now = FileStamp::of(e.path);
  if (u.isOpen() && now != e.opened) {
    // Its file was replaced, deleted or rewritten under it: reading on, or
    // writing to a file that is no longer at the path, would lose edits.
    u.CloseDB();
    e.scanned.size = -1;  // the names are read anew at the next scan
  }
  if (u.isOpen()) {
    u.refreshCounter();
    return;
  }
  e.opened = now;
  const int rc = u.OpenDB("");
  // Deleted or damaged since the scan: the dictionary shows no entries. The
  // user hears of it once, not at every search that asks it again.
  if (rc != 0 && !e.openFailed) {
    tell("Slovník " + getFileNameFromPath(e.path) + " nelze otevřít (chyba " + std::to_string(rc) +
         ").");
  }
  e.openFailed = rc != 0;
}

bool clsLibrary::currentUserFileUnchanged() {
  const FileStamp now = FileStamp::of(dicts_[currentIndex_].path);
  const FileStamp& was = dicts_[currentIndex_].opened;
  // The same file, whatever its own changes did to its size and time.
  if (now.size >= 0 && now.dev == was.dev && now.ino == was.ino) return true;
  useUserDict(currentIndex_);
  return false;
}

const DictionaryEntry* clsLibrary::entry(int i) const { return valid(i) ? &dicts_[i] : nullptr; }

std::string clsLibrary::GetFileName(int i) const {
  return valid(i) ? getFileNameFromPath(dicts_[i].path) : std::string();
}
std::string clsLibrary::GetPath(int i) const { return valid(i) ? dicts_[i].path : std::string(); }

std::string clsLibrary::infoField(int i, std::string DictionaryInfo::*field) const {
  return valid(i) ? dicts_[i].info.*field : std::string();
}

std::string clsLibrary::localOrEnglish(int i, std::string DictionaryInfo::*local,
                                       std::string DictionaryInfo::*english) const {
  return infoField(i, getLanguage() == "CZ" ? local : english);
}

std::string clsLibrary::GetLongName(int i) const {
  return localOrEnglish(i, &DictionaryInfo::longNameLocal, &DictionaryInfo::longNameEnglish);
}
std::string clsLibrary::GetMediumName(int i) const {
  return localOrEnglish(i, &DictionaryInfo::mediumNameLocal, &DictionaryInfo::mediumNameEnglish);
}
std::string clsLibrary::GetShortName(int i) const {
  return localOrEnglish(i, &DictionaryInfo::shortNameLocal, &DictionaryInfo::shortNameEnglish);
}
std::string clsLibrary::GetCopyright(int i) const {
  return infoField(i, &DictionaryInfo::copyright);
}
std::string clsLibrary::GetVersion(int i) const { return infoField(i, &DictionaryInfo::version); }
std::string clsLibrary::GetPublished(int i) const {
  return infoField(i, &DictionaryInfo::published);
}
std::string clsLibrary::GetLangSrc(int i) const { return infoField(i, &DictionaryInfo::langSrc); }
std::string clsLibrary::GetLangDest(int i) const { return infoField(i, &DictionaryInfo::langDest); }
std::string clsLibrary::GetCompany(int i) const { return infoField(i, &DictionaryInfo::company); }
std::string clsLibrary::GetWWW(int i) const { return infoField(i, &DictionaryInfo::www); }
std::string clsLibrary::GetEmail(int i) const { return infoField(i, &DictionaryInfo::email); }

int clsLibrary::getIndex(const std::string& name) const {
  if (name.empty()) return currentIndex_;
  for (int i = 0; i < count(); ++i)
    if (sameIgnoringCase(GetFileName(i), name)) return i;
  return -1;
}

int clsLibrary::getType(int i) const { return valid(i) ? dicts_[i].dictType : 0; }

bool clsLibrary::hasHelp(int i) const {
  if (i == -1) i = currentIndex_;
  return valid(i) && dicts_[i].hasHelp;
}

void clsLibrary::rebuildTabs() {
  if (!tabs_) return;
  tabs_->clear();
  for (int i = 0; i < count(); ++i) {
    const std::string caption = GetShortName(i);
    int j = 0;
    // After every tab that does not sort after this one: equal captions keep
    // the catalogue's order.
    while (j < tabs_->count() && compareText(caption, tabs_->caption(j)) >= 0) ++j;
    tabs_->insert(j, GetFileName(i), caption, GetLongName(i) + ", " + GetCopyright(i));
  }
}

void clsLibrary::selectTab(const std::string& name) {
  if (!tabs_) return;
  for (int j = 0; j < tabs_->count(); ++j) {
    if (sameIgnoringCase(tabs_->key(j), name)) {
      tabs_->select(j);
      return;
    }
  }
}

// ---- Selection and navigation ------------------------------------------------

DictionaryEntry* clsLibrary::current() {
  return valid(currentIndex_) ? &dicts_[currentIndex_] : nullptr;
}
const DictionaryEntry* clsLibrary::current() const {
  return valid(currentIndex_) ? &dicts_[currentIndex_] : nullptr;
}

void clsLibrary::setDictionary(const std::string& name, bool keep) {
  if (window_) window_->noDataForGrid();
  if (!keep) {
    if (clsUserDict* u = currentUser()) u->CloseDB();
    currentName_.clear();
    currentIndex_ = -1;
  }
  for (int i = 0; i < count(); ++i) {
    if (GetFileName(i) == name) {
      currentName_ = name;
      currentIndex_ = i;
      break;
    }
  }
  if (DictionaryEntry* e = current()) {
    if (e->dictType == kDictTitle) {
      if (mView_) {
        mView_->setVisible(true);
        mView_->setTitleFile(e->path);
      }
      if (rtfView_) rtfView_->setVisible(false);
      if (grid_) grid_->setKind(GridKind::kTitle);
      if (e->fullTextActive) {
        applyFullTextOptions();
      } else if (mView_) {
        mView_->highlight("");  // the last query belongs to other titles
      }
    } else {
      useUserDict(currentIndex_);
      if (mView_) {
        mView_->setVisible(false);
        mView_->setTitleFile("");
      }
      if (rtfView_) rtfView_->setVisible(true);
      if (grid_) grid_->setKind(GridKind::kUserDict);
    }
    realizeIt();
    selectTab(currentName_);
  }
  if (window_) {
    window_->newDataForGrid();
    window_->refreshTbDict();
  }
}

std::string clsLibrary::getDictionary() const {
  const DictionaryEntry* e = current();
  return e ? getFileNameFromPath(e->path) : std::string();
}

clsMediaView* clsLibrary::getMediaView(int index) const {
  if (index == -1) index = currentIndex_;
  return valid(index) ? dicts_[index].mediaView.get() : nullptr;
}

void clsLibrary::setMediaViewPosition(int32_t topicNo, int32_t va, int32_t scroll) {
  DictionaryEntry* e = current();
  if (!e || e->dictType != kDictTitle) return;
  e->mediaView->indexGoto(topicNo);
  e->mediaView->setVA(va);
  e->mediaView->setScroll(scroll);
}

void clsLibrary::realizeIt() {
  DictionaryEntry* e = current();
  if (!e) return;
  if (e->dictType == kDictUser) {
    clsUserDict& u = *e->userDict;
    std::string keyword = u.GetFrom();
    if (window_) window_->setTextInTxtTopicName(keyword);
    if (rtfView_) rtfView_->setRtf(u.GetTo());
    return;
  }
  clsMediaView& t = *e->mediaView;
  int32_t va = t.getVA();
  if (va == -1) {
    uint32_t addr = 0;
    va = t.indexGetItemVAAddr(t.indexWhere(), addr);
    t.setVA(va);
    if (mView_) {
      mView_->scrollToAddress(addr);
      t.setScroll(mView_->currentScroll());
    }
  } else if (mView_) {
    int32_t scroll = t.getScroll();
    if (scroll == -1) {
      mView_->jump(va, 0);
      mView_->scrollToAddress(t.indexGetItemAddr(t.indexWhere()));
      t.setScroll(mView_->currentScroll());
    } else {
      mView_->jump(va, scroll);
    }
  }
  if (window_) window_->setTextInTxtTopicName(t.indexGetItem(t.indexWhere()));
}

void clsLibrary::GotoAtTopic(int32_t n, bool refresh) {
  if (DictionaryEntry* e = current()) {
    if (e->dictType == kDictTitle) {
      e->unknownTopic = false;
      e->mediaView->indexGoto(n);
    } else {
      // A position outside the entries leaves none current (-1), which the
      // caller reads back through getTopicNo.
      (void)e->userDict->indexGoto(n);
    }
    if (refresh) {
      realizeIt();
      if (grid_) {
        for (int left = grid_->selectedRowCount(); left > 0 && grid_->selectedRowCount() > 0;
             --left)
          grid_->removeSelectedRow(0);
        grid_->setCurrentRow(n);
      }
    }
  }
  if (window_) window_->refreshTbPosition();
}

void clsLibrary::GotoAtUnknowTopic() {
  DictionaryEntry* e = current();
  if (!e || e->dictType != kDictTitle) return;
  e->unknownTopic = true;
  if (mView_) {
    e->mediaView->setVA(mView_->currentVA());
    e->mediaView->setScroll(mView_->currentScroll());
  }
}

int32_t clsLibrary::getTopicNo() {
  DictionaryEntry* e = current();
  if (!e) return -1;
  if (e->dictType == kDictUser) return e->userDict->indexWhere();
  if (e->unknownTopic) {
    // The index gives the prefix position of the topic's title: the entry
    // of that keyword when there is one, else a neighbour (a topic reached
    // by a hotspot need not have a keyword). Only the keyword itself counts.
    const std::string title = getKeyword();
    const int32_t n = e->mediaView->indexFindText(title);
    if (n < 0 || !sameIgnoringCase(e->mediaView->indexGetItem(n), title)) return -1;
    return n;
  }
  return e->mediaView->indexWhere();
}

int32_t clsLibrary::getTopicCount() const {
  const DictionaryEntry* e = current();
  if (!e) return 0;
  return e->dictType == kDictTitle ? e->mediaView->indexNumOf() : e->userDict->Counter();
}

std::string clsLibrary::getKeyword() {
  DictionaryEntry* e = current();
  if (!e) return std::string();
  if (e->dictType == kDictUser) return e->userDict->GetFrom();
  if (e->unknownTopic) return mView_ ? mView_->topicTitle() : std::string();
  return e->mediaView->indexGetItem(e->mediaView->indexWhere());
}

std::string clsLibrary::getKeywordWithoutMove(int32_t n) const {
  const DictionaryEntry* e = current();
  if (!e) return std::string();
  return e->dictType == kDictTitle ? e->mediaView->indexGetItem(n)
                                   : e->userDict->GetFromWithoutMove(n);
}

int32_t clsLibrary::getVA() const {
  const DictionaryEntry* e = current();
  return e && e->dictType == kDictTitle ? e->mediaView->getVA() : -1;
}

int32_t clsLibrary::getScroll() const {
  const DictionaryEntry* e = current();
  return e && e->dictType == kDictTitle ? e->mediaView->getScroll() : -1;
}

void clsLibrary::storePosition() {
  DictionaryEntry* e = current();
  if (!e) return;
  if (e->dictType == kDictTitle) {
    if (mView_) {
      e->mediaView->setVA(mView_->currentVA());
      e->mediaView->setScroll(mView_->currentScroll());
    }
  } else {
    e->userDict->storePosition();
  }
}

// ---- Searches ----------------------------------------------------------------

int clsLibrary::search(const std::string& text) {
  DictionaryEntry* e = current();
  if (!e) return 0;
  auto find = [e](const std::string& s) {
    return e->dictType == kDictTitle ? e->mediaView->search(s) : e->userDict->search(s);
  };
  // A pasted page is cut first: the shortening below stays bounded.
  std::string s(utf8::prefixChars(text, kMaxSearchChars));
  int r = find(s);
  while (r == 1 && utf8::length(s) >= 2) {
    s.resize(utf8::withoutLast(s));
    r = find(s);
  }
  int32_t n = e->dictType == kDictTitle ? e->mediaView->indexWhere() : e->userDict->indexWhere();
  GotoAtTopic(n, true);
  return 0;
}

void clsLibrary::searchGlobal(const std::string& text, int mode, clsGlobalResult& results) {
  const bool stopIfMatch = settings::stopIfMatch();
  auto ask = [&](int i) {
    DictionaryEntry& e = dicts_[i];
    // Both calls answer 0 whatever they found: the results are the answer.
    if (e.dictType == kDictTitle) {
      (void)e.mediaView->indexFindTextGlobal(i, text, results);
    } else {
      // A user dictionary asked once stays open, so that the next global
      // search does not load its keywords again.
      if (i != currentIndex_) useUserDict(i);
      // Each dictionary gets the whole text: one dictionary's shortening must
      // not shorten what the next one is asked.
      std::string copy = text;
      (void)e.userDict->indexFindTextGlobal(i, copy, results);
    }
  };
  auto stopNow = [&] { return stopIfMatch && results.Counter() > 0 && results.GetMatch(0) == 0; };

  if (mode != 2 && current()) {
    const std::string lang = current()->info.langSrc;
    int k = 0;
    for (const DictionaryEntry& e : dicts_)
      if (isSameLanguage(e.info.langSrc, lang)) ++k;
    results.Clear();
    results.SetMaxItems(k * 11);
    for (int i = 0; i < count(); ++i) {
      if (!isSameLanguage(dicts_[i].info.langSrc, lang)) continue;
      ask(i);
      if (stopNow()) break;
    }
    return;
  }
  if (settings::searchOrderCount() <= 0) return;
  // The names stored below the counter; empty items add nothing, and the
  // stop test after them would repeat the one before.
  const std::vector<std::string> group = settings::searchOrderItems();
  results.Clear();
  results.SetMaxItems(static_cast<int>(std::min<size_t>(group.size(), 32767)) * 11);
  for (const std::string& name : group) {
    if (int idx = getIndex(name); idx != -1) ask(idx);
    if (stopNow()) break;
  }
}

// ---- Full text -----------------------------------------------------------------

void clsLibrary::applyFullTextOptions() {
  if (!mView_) return;
  mView_->setDefaultAND(settings::defaultAND());
  mView_->setNearDistance(settings::nearDistanceText());
  mView_->highlight(lastQuery_);
}

int clsLibrary::fullText(const std::string& query, int scope) {
  lastQuery_ = query;
  fullTextQueryError_ = 0;
  for (DictionaryEntry& e : dicts_) e.fullTextActive = false;
  if (tree_) tree_->clear();
  fullTextFirstHits_.clear();

  // Read for each query: the options dialog may have changed them since the
  // last one, and the hits must follow the same options as the highlight.
  const clsMediaView::QueryOptions options = clsMediaView::readQueryOptions();
  std::vector<int> searched;
  auto searchOnce = [&](int i) {
    if (!valid(i) || dicts_[i].dictType != kDictTitle) return;
    // A title listed twice is searched once (tree keys are unique).
    if (std::find(searched.begin(), searched.end(), i) != searched.end()) return;
    searched.push_back(i);
    DictionaryEntry& e = dicts_[i];
    const std::string titleKey = titleNodeKey(i);
    int32_t error = 0;
    const std::vector<Hit> hits = fullTextHits(*e.mediaView, query, options, titleKey, error);
    if (error != 0 && fullTextQueryError_ == 0) fullTextQueryError_ = error;
    if (tree_) {
      tree_->addNode("", titleKey, e.info.shortNameLocal);
      for (const Hit& h : hits) tree_->addNode(titleKey, h.key, h.text);
    }
    fullTextFirstHits_.emplace_back(hits.empty() ? std::string() : hits.front().key,
                                    hits.empty() ? std::string() : hits.front().text);
    e.fullTextActive = true;
  };

  if (scope == 0) {
    if (current()) searchOnce(currentIndex_);
  } else if (scope == 1) {
    if (const DictionaryEntry* c = current()) {
      const std::string lang = c->info.langSrc;
      for (int i = 0; i < count(); ++i)
        if (dicts_[i].dictType == kDictTitle && isSameLanguage(dicts_[i].info.langSrc, lang))
          searchOnce(i);
    }
  } else if (scope == 2) {
    if (settings::fulltextDictionaryCount() > 0) {
      for (const std::string& name : settings::fulltextDictionaryItems())
        searchOnce(getIndex(name));
    }
  }

  for (const auto& [key, text] : fullTextFirstHits_) {
    if (key.empty()) continue;  // a title without hits
    if (tree_) tree_->select(key);
    fullTextGotoTreeNode(key, text, true);  // applies the display options
    return 0;
  }
  // No hit anywhere: the current title, when searched, still shows the new
  // query's marks under the options the search used.
  if (const DictionaryEntry* c = current(); c && c->fullTextActive) applyFullTextOptions();
  return 0;
}

void clsLibrary::fullTextGotoTreeNode(const std::string& key, const std::string& text,
                                      bool switchDict) {
  if (key.size() < 4) return;
  int64_t i = 0, number = 0;
  if (!parseNumber(key.substr(1, 2), i) || !parseNumber(key.substr(4), number)) return;
  if (number > INT32_MAX) return;
  // The tree outlives a rescan; its keys may name another dictionary now.
  if (!valid(static_cast<int>(i)) || dicts_[i].dictType != kDictTitle) return;
  if (switchDict) {
    fullTextSetDictionary(static_cast<int>(i));
    applyFullTextOptions();
  }
  fullTextGoto(static_cast<int>(i), static_cast<int32_t>(number), text);
}

void clsLibrary::fullTextGoto(int i, int32_t number, const std::string& title) {
  if (!valid(i) || dicts_[i].dictType != kDictTitle) return;
  if (i != currentIndex_) {
    fullTextSetDictionary(i);
    applyFullTextOptions();
  }
  clsMediaView& t = *dicts_[i].mediaView;
  t.indexGoto(t.indexFindText(title));
  uint32_t va = mv::vaMVConvertTopicNumber(t.GetHTitle(), number);
  if (mView_) mView_->jump(static_cast<int32_t>(va), 0);
  if (window_) window_->setTextInTxtTopicName(title);
}

void clsLibrary::fullTextSetDictionary(int i) {
  if (i == currentIndex_ || !valid(i)) return;
  if (window_) window_->noDataForGrid();
  if (clsUserDict* u = currentUser()) u->CloseDB();
  currentName_ = GetFileName(i);
  currentIndex_ = i;
  if (mView_) {
    mView_->setVisible(true);
    mView_->setTitleFile(dicts_[i].path);
  }
  if (rtfView_) rtfView_->setVisible(false);
  if (grid_) grid_->setKind(GridKind::kTitle);
  selectTab(currentName_);
  if (window_) {
    window_->newDataForGrid();
    window_->refreshTbDict();
  }
}

// ---- The current user dictionary ---------------------------------------------

clsUserDict* clsLibrary::currentUser() {
  DictionaryEntry* e = current();
  return e && e->dictType == kDictUser ? e->userDict.get() : nullptr;
}

namespace {

// An entry body stored as RTF must read back as RTF, or it would show as
// nothing.
bool readsAsRtf(const std::string& body) {
  rtf::Document d;
  return rtf::read(body, d);
}

}  // namespace

int clsLibrary::userUpdate(int32_t id, const std::string& keyword, const std::string& body) {
  clsUserDict* u = currentUser();
  if (!u) return 1;
  if (!readsAsRtf(body)) return kUserDictNotRtf;
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;
  // Only re-checks the position; update reports its own failure.
  (void)u->rereadData();
  return u->update(id, keyword, body);
}

int32_t clsLibrary::userGetId() {
  clsUserDict* u = currentUser();
  if (!u) return -1;
  // A position no longer inside the entries becomes -1, and GetID answers
  // for the first entry or -1.
  (void)u->rereadData();
  return u->GetID();
}

std::string clsLibrary::userGetRTFText() {
  clsUserDict* u = currentUser();
  return u ? u->GetTo() : std::string();
}

int32_t clsLibrary::userKeywordExists(const std::string& keyword) {
  clsUserDict* u = currentUser();
  return u ? u->keywordExists(keyword) : -1;
}

int32_t clsLibrary::userAdd(const std::string& keyword, const std::string& body, bool markup) {
  clsUserDict* u = currentUser();
  if (!u || !currentUserFileUnchanged()) {
    userAddStatus_ = kUserDictNotOpen;
    return -1;
  }
  if (!markup && !readsAsRtf(body)) {
    userAddStatus_ = kUserDictNotRtf;
    return -1;
  }
  const int32_t id = u->Add(keyword, body, markup);
  userAddStatus_ = u->lastAddStatus();
  return id;
}

int clsLibrary::userDelete(int32_t id) {
  clsUserDict* u = currentUser();
  if (!u) return 1;
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;
  return u->Delete(id);
}

int clsLibrary::userDeleteEntries(const std::vector<int32_t>& ids) {
  clsUserDict* u = currentUser();
  if (!u || !currentUserFileUnchanged()) return kUserDictNotOpen;
  int deleted = 0;
  return u->DeleteMany(ids, deleted);
}

bool clsLibrary::userCanUndoDelete() {
  clsUserDict* u = currentUser();
  return u && u->canUndoDelete();
}

int clsLibrary::userUndoDelete(int& restored, std::vector<std::string>& notRestored) {
  restored = 0;
  notRestored.clear();
  clsUserDict* u = currentUser();
  if (!u || !currentUserFileUnchanged()) return kUserDictNotOpen;
  return u->UndoDelete(restored, notRestored);
}

int clsLibrary::userGotoAtID(int32_t id) {
  clsUserDict* u = currentUser();
  return u ? u->indexGotoAtID(id) : 1;
}

void clsLibrary::userRefresh(const std::string& keyword, bool searchFlag) {
  clsUserDict* u = currentUser();
  if (!u) return;
  if (window_) window_->noDataForGrid();
  u->refreshCounter();
  if (window_) window_->newDataForGrid();
  if (searchFlag) {
    search(keyword);
  } else {
    GotoAtTopic(userKeywordExists(keyword), true);
  }
}

void clsLibrary::userRefreshCounter(const std::string& dictName) {
  int i = getIndex(dictName);
  if (valid(i) && dicts_[i].dictType == kDictUser) dicts_[i].userDict->refreshCounter();
}

int clsLibrary::copyTargetStatus(int target) const {
  if (!valid(target) || target == currentIndex_ || dicts_[target].dictType != kDictUser)
    return kUserDictNotFound;
  // The file the catalogue read (and shows the names of), nothing else.
  const DictionaryEntry& t = dicts_[target];
  const FileStamp now = FileStamp::of(t.path);
  if (t.scanned.size < 0 || now.size < 0 || now.dev != t.scanned.dev || now.ino != t.scanned.ino)
    return kUserDictTargetReplaced;
  return kUserDictOk;
}

int clsLibrary::userCopyPlan(int target, const std::vector<int32_t>& ids,
                             std::vector<UserCopyItem>& items) {
  items.clear();
  clsUserDict* source = currentUser();
  if (!source) return kUserDictNotOpen;
  if (const int rc = copyTargetStatus(target); rc != kUserDictOk) return rc;
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;

  // The entries, read before anything changes.
  const int32_t position = source->indexWhere();
  for (int32_t id : ids) {
    if (source->indexGotoAtID(id) != kUserDictOk) continue;
    UserCopyItem item;
    item.id = id;
    item.keyword = source->GetFrom();
    item.body = source->GetTo();
    items.push_back(std::move(item));
  }
  if (position >= 0) (void)source->indexGoto(position);

  // The target's entries of the same keywords.
  DictionaryEntry& t = dicts_[target];
  clsUserDict& u = *t.userDict;
  useUserDict(target);
  if (!u.isOpen()) {
    items.clear();
    return kUserDictTargetReplaced;
  }
  for (UserCopyItem& item : items) {
    const int32_t p = u.keywordExists(item.keyword);
    if (p < 0 || u.indexGoto(p) != kUserDictOk) continue;
    item.targetId = u.GetID();
    item.targetBody = u.GetTo();
  }
  return kUserDictOk;
}

int clsLibrary::userCopyPlanned(int target, const std::vector<UserCopyItem>& items, bool move,
                                UserCopyResult& result) {
  result = UserCopyResult{};
  clsUserDict* source = currentUser();
  if (!source) return kUserDictNotOpen;
  if (const int rc = copyTargetStatus(target); rc != kUserDictOk) return rc;
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;

  std::vector<clsUserDict::TransferEntry> entries;
  std::vector<CopyAction> actions;
  for (const UserCopyItem& item : items) {
    CopyAction action = item.targetId == -1 ? CopyAction::kCopy : item.action;
    if (action == CopyAction::kCopy && item.targetId != -1) action = CopyAction::kSkip;
    if (action == CopyAction::kSkip) {
      ++result.skipped;
      continue;
    }
    clsUserDict::TransferEntry e;
    e.sourceId = item.id;
    e.keyword = item.keyword;
    e.targetId = item.targetId;
    e.body =
        action == CopyAction::kAppend ? rtf::appendEntryRtf(item.targetBody, item.body) : item.body;
    entries.push_back(std::move(e));
    actions.push_back(action);
  }

  // The target is written through the current dictionary's connection; its
  // own object picks the changes up when it opens again.
  DictionaryEntry& t = dicts_[target];
  t.userDict->CloseDB();
  std::vector<int32_t> written;
  const int rc = source->TransferTo(t.path, t.scanned.dev, t.scanned.ino, entries, move, written);
  // What the target holds now is the file the catalogue read.
  t.opened = FileStamp::of(t.path);
  if (rc != kUserDictOk) return rc;
  // A delete in the target can no longer be undone: it has changed since.
  if (!entries.empty()) t.userDict->dropUndo();
  for (size_t k = 0; k < entries.size(); ++k) {
    if (written[k] == -1) {
      result.refused.push_back(entries[k].keyword);
      continue;
    }
    switch (actions[k]) {
      case CopyAction::kOverwrite:
        ++result.overwritten;
        break;
      case CopyAction::kAppend:
        ++result.appended;
        break;
      default:
        ++result.copied;
    }
  }
  return kUserDictOk;
}

int clsLibrary::userCopyEntries(int target, const std::vector<int32_t>& ids, bool move,
                                UserCopyResult& result) {
  result = UserCopyResult{};
  std::vector<UserCopyItem> items;
  if (const int rc = userCopyPlan(target, ids, items); rc != kUserDictOk) return rc;
  for (UserCopyItem& item : items) item.action = CopyAction::kSkip;
  return userCopyPlanned(target, items, move, result);
}

// ---- Creating user dictionaries ------------------------------------------------

int clsLibrary::CreateUserDict(const DictionaryInfo& info, const std::string& fileName,
                               std::string& path) {
  return oru::CreateUserDict(toUserDictAttributes(info), fileName, path, localPath_);
}

int clsLibrary::GetUserDictAttr(int index, DictionaryInfo& info) {
  if (!valid(index) || dicts_[index].dictType != kDictUser) return kUserDictNotFound;
  // The dictionary's own file, also when it lies in the shared directory.
  UserDictAttributes a;
  const int rc = oru::GetUserDictAttr(dicts_[index].path, a);
  if (rc != 0) return rc;
  info = toDictionaryInfo(std::move(a));
  return 0;
}

int clsLibrary::UpdateUserDictAttr(int index, const DictionaryInfo& info) {
  if (!valid(index) || dicts_[index].dictType != kDictUser) return kUserDictNotFound;
  dicts_[index].scanned = FileStamp{};  // read anew at the next scan
  return oru::UpdateUserDictAttr(dicts_[index].path, toUserDictAttributes(info));
}

std::string clsLibrary::GenerateDBFilename(const std::string& text) {
  return oru::GenerateDBFilename(text);
}
std::string clsLibrary::getRTFPrefix() { return oru::getRTFPrefix(); }
std::string clsLibrary::getRTFSuffix() { return oru::getRTFSuffix(); }
std::string clsLibrary::getRTFEmptyText() { return oru::getRTFEmptyText(); }

// ---- Zoruvur ---------------------------------------------------------------------

bool clsLibrary::memoExists() const { return MemoStore(memoPathIn(booksDir())).exists(); }

int clsLibrary::memoCreate() const {
  return static_cast<int>(MemoStore(memoPathIn(booksDir())).create());
}

bool clsLibrary::memoAdd(const std::string& keyword, const std::string& body, int index) const {
  return MemoStore(memoPathIn(booksDir())).add(keyword, body, GetMediumName(index)) ==
         MemoStatus::kOk;
}

}  // namespace oru
