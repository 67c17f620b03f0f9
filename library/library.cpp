#include "library/library.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "app/appdirs.h"
#include "app/filename.h"
#include "base/globalresult.h"
#include "lang/languages.h"
#include "lang/text.h"
#include "library/library_settings.h"
#include "memo/memo_store.h"
#include "richtext/markup_rtf.h"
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

// Number of code points of UTF-8 text (continuation bytes do not count).
size_t charCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops the last code point of UTF-8 text.
void dropLastChar(std::string& s) {
  if (s.empty()) return;
  size_t i = s.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  s.erase(i);
}

// The key of a title node in the full-text tree: "I" and two digits.
std::string titleNodeKey(int i) {
  char buf[8];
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
  (void)t.indexOpen(known ? name : "0");
}

// Moves a user dictionary to its stored position; a position beyond its
// entries (entries deleted meanwhile) becomes the last entry.
void restoreUserPosition(clsUserDict& u, const std::string& name) {
  int32_t topicNo = settings::positionTopicNo(name);
  if (u.isOpen() && topicNo >= u.Counter()) topicNo = u.Counter() - 1;
  (void)u.indexGoto(topicNo);
}

}  // namespace

// ---- Creation and release --------------------------------------------------

clsLibrary::clsLibrary() { readDirectories(); }

clsLibrary::~clsLibrary() {
  freeArray();
  settings::storeLocalDirectoryIfMissing(localPath_);
  settings::storeShareDirectoryIfMissing(sharePath_);
}

void clsLibrary::readDirectories() {
  localPath_ = settings::localDirectory();
  sharePath_ = settings::shareDirectory();
  // One level only; when the parent is missing the library goes on with the
  // directories that exist.
  if (!localPath_.empty() && !isDirectory(localPath_)) ::mkdir(localPath_.c_str(), 0777);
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

clsLibrary::FileStamp clsLibrary::stampOf(const std::string& path) {
  FileStamp f;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return f;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = st.st_size;
  f.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return f;
}

void clsLibrary::releaseCatalogue(bool retain) {
  for (DictionaryEntry& e : dicts_) {
    std::string name = getFileNameFromPath(e.path);
    if (e.dictType == kDictTitle && e.mediaView) {
      clsMediaView& t = *e.mediaView;
      settings::storeTitlePosition(name, t.indexWhere(), t.getVA(), t.getScroll(),
                                   t.indexGetWheel());
    } else if (e.dictType == kDictUser && e.userDict) {
      settings::storeUserDictPosition(name, e.userDict->indexWhere());
    }
  }
  retained_.clear();
  if (retain) {
    for (size_t i = 0; i < dicts_.size(); ++i)
      if (stamps_[i].size >= 0) retained_.emplace_back(stamps_[i], std::move(dicts_[i]));
  }
  dicts_.clear();
  stamps_.clear();
  opened_.clear();
  if (!currentName_.empty()) settings::storeLastDict(currentName_);
  if (mView_ && !mView_->titleFile().empty()) mView_->setTitleFile("");
}

void clsLibrary::freeArray() { releaseCatalogue(false); }

bool clsLibrary::takeRetained(const std::string& path, int dictType, DictionaryEntry& out) {
  for (auto it = retained_.begin(); it != retained_.end(); ++it) {
    if (it->second.path != path || it->second.dictType != dictType) continue;
    const bool same = it->first == stampOf(path);
    if (same) out = std::move(it->second);
    retained_.erase(it);  // a changed file is closed and opened anew
    return same;
  }
  return false;
}

int clsLibrary::Rescan(int mode) {
  releaseCatalogue(mode != 0);
  if (mode == 0) return 0;
  readDirectories();
  scanDirectory(localPath_);
  if (!sharePath_.empty()) scanDirectory(sharePath_);
  retained_.clear();  // files that are gone (or beyond 26) close now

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
    if (ext == "m14") {
      (void)AddMediaView(full);
    } else if (ext == "mdb" && name[0] != '_') {
      (void)AddAccess(full);
    }
  }
}

int clsLibrary::AddMediaView(const std::string& path) {
  if (count() >= kMaxDictionaries) return 1;
  const std::string name = getFileNameFromPath(path);
  std::string indexName = settings::positionIndexName(name);
  DictionaryEntry e;
  const FileStamp stamp = stampOf(path);
  if (takeRetained(path, kDictTitle, e)) {
    // Still open from the last scan: only the position is taken anew.
    clsMediaView& t = *e.mediaView;
    openIndexOrMain(t, indexName);
    e.hasHelp = fileExists(removeFileExt(path) + ".chm");
    e.unknownTopic = e.fullTextActive = false;
    int32_t topicNo = settings::positionTopicNo(name);
    if (topicNo < 0 || topicNo >= t.indexNumOf()) topicNo = 0;
    t.indexGoto(topicNo);
    addEntry(std::move(e), stamp);
    return 0;
  }
  auto t = std::make_unique<clsMediaView>();
  if (t->titleOpen(path, indexName) != 0) return 1;
  openIndexOrMain(*t, indexName);

  e.dictType = kDictTitle;
  e.path = path;
  TitleInfo info;  // a title without an information file has empty texts
  (void)t->getInfo(info);
  e.longNameLocal = std::move(info.longtitle);
  e.longNameEnglish = std::move(info.longtitleengl);
  e.mediumNameLocal = std::move(info.title);
  e.mediumNameEnglish = std::move(info.titleengl);
  e.shortNameLocal = std::move(info.shorttitle);
  e.shortNameEnglish = std::move(info.shorttitleengl);
  e.langSrc = std::move(info.source);
  e.langDest = std::move(info.dest);
  e.copyright = std::move(info.copyright);
  e.company = std::move(info.author);
  e.version = std::move(info.version);
  e.published = std::move(info.published);
  e.www = std::move(info.www);
  e.email = std::move(info.email);
  e.hasHelp = fileExists(removeFileExt(path) + ".chm");
  int32_t topicNo = settings::positionTopicNo(name);
  // A stored position outside the index (another edition of the title)
  // starts at the first entry.
  if (topicNo < 0 || topicNo >= t->indexNumOf()) topicNo = 0;
  t->indexGoto(topicNo);
  e.mediaView = std::move(t);
  addEntry(std::move(e), stamp);
  return 0;
}

int clsLibrary::AddAccess(const std::string& path) {
  if (count() >= kMaxDictionaries) return 0;
  const FileStamp stamp = stampOf(path);
  DictionaryEntry e;
  if (takeRetained(path, kDictUser, e)) {
    // Unchanged since the last scan: names and count are as read then.
    e.unknownTopic = e.fullTextActive = false;
    restoreUserPosition(*e.userDict, getFileNameFromPath(path));
    addEntry(std::move(e), stamp);
    return 0;
  }
  auto u = std::make_unique<clsUserDict>();
  e.dictType = kDictUser;
  e.path = path;
  if (u->OpenDB(removeFileExt(path)) == 0) {  // else listed with empty names
    e.longNameLocal = u->dictNameLong;
    e.longNameEnglish = u->dictNameLongEnglish;
    e.mediumNameLocal = u->dictNameMedium;
    e.mediumNameEnglish = u->dictNameMediumEnglish;
    e.shortNameLocal = u->dictNameShort;
    e.shortNameEnglish = u->dictNameShortEnglish;
    e.langSrc = u->langSrc;
    e.langDest = u->langDest;
    e.copyright = u->copyright;
    e.company = u->company;
    e.version = u->version;
    e.published = u->published;
  }
  // The database stays open with its keywords loaded, ready for a global
  // search; leaving it as the current dictionary closes it.
  restoreUserPosition(*u, getFileNameFromPath(path));
  e.userDict = std::move(u);
  addEntry(std::move(e), stamp);
  return 0;
}

void clsLibrary::addEntry(DictionaryEntry e, const FileStamp& stamp) {
  dicts_.push_back(std::move(e));
  stamps_.push_back(stamp);
  // A user dictionary kept from the last scan is unchanged since then, so
  // the file it has open is the one scanned.
  opened_.push_back(stamp);
}

void clsLibrary::useUserDict(int i) {
  clsUserDict& u = *dicts_[i].userDict;
  const FileStamp now = stampOf(dicts_[i].path);
  if (u.isOpen() && now != opened_[i]) {
    // Its file was replaced, deleted or rewritten under it: reading on, or
    // writing to a file that is no longer at the path, would lose edits.
    u.CloseDB();
    stamps_[i].size = -1;  // the names are read anew at the next scan
  }
  if (u.isOpen()) {
    u.refreshCounter();
    return;
  }
  opened_[i] = now;
  (void)u.OpenDB("");
}

bool clsLibrary::currentUserFileUnchanged() {
  const FileStamp now = stampOf(dicts_[currentIndex_].path);
  const FileStamp& was = opened_[currentIndex_];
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

#define ORU_LOCAL_OR_ENGLISH(method, local, english)                    \
  std::string clsLibrary::method(int i) const {                         \
    if (!valid(i)) return std::string();                                \
    return getLanguage() == "CZ" ? dicts_[i].local : dicts_[i].english; \
  }
ORU_LOCAL_OR_ENGLISH(GetLongName, longNameLocal, longNameEnglish)
ORU_LOCAL_OR_ENGLISH(GetMediumName, mediumNameLocal, mediumNameEnglish)
ORU_LOCAL_OR_ENGLISH(GetShortName, shortNameLocal, shortNameEnglish)
#undef ORU_LOCAL_OR_ENGLISH

#define ORU_FIELD(method, field) \
  std::string clsLibrary::method(int i) const { return valid(i) ? dicts_[i].field : std::string(); }
ORU_FIELD(GetCopyright, copyright)
ORU_FIELD(GetVersion, version)
ORU_FIELD(GetPublished, published)
ORU_FIELD(GetLangSrc, langSrc)
ORU_FIELD(GetLangDest, langDest)
ORU_FIELD(GetCompany, company)
ORU_FIELD(GetWWW, www)
ORU_FIELD(GetEmail, email)
#undef ORU_FIELD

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
    if (DictionaryEntry* c = current(); c && c->dictType == kDictUser) c->userDict->CloseDB();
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
    int32_t n = e->mediaView->indexFindText(getKeyword());
    return n < 0 ? -1 : n;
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
  std::string s = text;
  int r = find(s);
  while (r == 1 && charCount(s) >= 2) {
    dropLastChar(s);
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
    const std::string lang = current()->langSrc;
    int k = 0;
    for (const DictionaryEntry& e : dicts_)
      if (isSameLanguage(e.langSrc, lang)) ++k;
    results.Clear();
    results.SetMaxItems(k * 11);
    for (int i = 0; i < count(); ++i) {
      if (!isSameLanguage(dicts_[i].langSrc, lang)) continue;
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

  std::vector<int> searched;
  auto searchOnce = [&](int i) {
    if (!valid(i) || dicts_[i].dictType != kDictTitle) return;
    // A title listed twice is searched once (tree keys are unique).
    if (std::find(searched.begin(), searched.end(), i) != searched.end()) return;
    searched.push_back(i);
    fullTextSearchDictionary(query, i);
  };

  if (scope == 0) {
    if (current()) searchOnce(currentIndex_);
  } else if (scope == 1) {
    if (const DictionaryEntry* c = current()) {
      const std::string lang = c->langSrc;
      for (int i = 0; i < count(); ++i)
        if (dicts_[i].dictType == kDictTitle && isSameLanguage(dicts_[i].langSrc, lang))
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
    fullTextGotoTreeNode(key, text, true);
    break;
  }
  return 0;
}

void clsLibrary::fullTextSearchDictionary(const std::string& query, int i) {
  DictionaryEntry& e = dicts_[i];
  clsMediaView& t = *e.mediaView;
  const std::string titleKey = titleNodeKey(i);

  const int32_t error = t.fullTextSearch(query);
  if (error != 0 && fullTextQueryError_ == 0) fullTextQueryError_ = error;
  struct Hit {
    std::string key, text;
  };
  std::vector<Hit> hits;
  const int32_t cnt = t.fullTextGetTopicCnt();
  hits.reserve(static_cast<size_t>(std::max(cnt, 0)));
  for (int32_t k = 0; k < cnt; ++k) {
    int32_t number = t.fullTextGetTopicNumber(k);
    hits.push_back({titleKey + "X" + std::to_string(number), t.fullTextGetTopicTitle(k)});
  }
  t.fullTextSearchClear();
  // The title node lists its hits in alphabetical order of their titles.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return compareText(a.text, b.text) < 0; });

  if (tree_) {
    tree_->addNode("", titleKey, e.shortNameLocal);
    for (const Hit& h : hits) tree_->addNode(titleKey, h.key, h.text);
  }
  fullTextFirstHits_.emplace_back(hits.empty() ? std::string() : hits.front().key,
                                  hits.empty() ? std::string() : hits.front().text);
  e.fullTextActive = true;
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
  if (DictionaryEntry* c = current(); c && c->dictType == kDictUser) c->userDict->CloseDB();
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

#define ORU_CURRENT_USERDICT_OR(fail)              \
  DictionaryEntry* e = current();                  \
  if (!e || e->dictType != kDictUser) return fail; \
  clsUserDict& u = *e->userDict

int clsLibrary::userUpdate(int32_t id, const std::string& keyword, const std::string& body) {
  ORU_CURRENT_USERDICT_OR(1);
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;
  (void)u.rereadData();
  return u.update(id, keyword, body);
}

int32_t clsLibrary::userGetId() {
  ORU_CURRENT_USERDICT_OR(-1);
  (void)u.rereadData();
  return u.GetID();
}

std::string clsLibrary::userGetRTFText() {
  ORU_CURRENT_USERDICT_OR(std::string());
  return u.GetTo();
}

int32_t clsLibrary::userKeywordExists(const std::string& keyword) {
  ORU_CURRENT_USERDICT_OR(-1);
  return u.keywordExists(keyword);
}

int32_t clsLibrary::userAdd(const std::string& keyword, const std::string& body, bool markup) {
  ORU_CURRENT_USERDICT_OR(-1);
  if (!currentUserFileUnchanged()) return -1;
  return u.Add(keyword, body, markup);
}

int clsLibrary::userDelete(int32_t id) {
  ORU_CURRENT_USERDICT_OR(1);
  if (!currentUserFileUnchanged()) return kUserDictNotOpen;
  return u.Delete(id);
}

int clsLibrary::userGotoAtID(int32_t id) {
  ORU_CURRENT_USERDICT_OR(1);
  return u.indexGotoAtID(id);
}
#undef ORU_CURRENT_USERDICT_OR

void clsLibrary::userRefresh(const std::string& keyword, bool searchFlag) {
  DictionaryEntry* e = current();
  if (!e || e->dictType != kDictUser) return;
  if (window_) window_->noDataForGrid();
  e->userDict->refreshCounter();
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

// ---- Creating user dictionaries ------------------------------------------------

int clsLibrary::CreateUserDict(
    const std::string& dictNameLong, const std::string& dictNameLongEnglish,
    const std::string& dictNameMedium, const std::string& dictNameMediumEnglish,
    const std::string& dictNameShort, const std::string& dictNameShortEnglish,
    const std::string& fileName, const std::string& langSrc, const std::string& langDest,
    const std::string& copyright, const std::string& company, const std::string& version,
    const std::string& published, std::string& path) {
  const UserDictAttributes a{dictNameLong,   dictNameLongEnglish,
                             dictNameMedium, dictNameMediumEnglish,
                             dictNameShort,  dictNameShortEnglish,
                             langSrc,        langDest,
                             copyright,      company,
                             version,        published};
  return oru::CreateUserDict(a, fileName, path, localPath_);
}

int clsLibrary::GetUserDictAttr(int index, std::string& dictNameLong,
                                std::string& dictNameLongEnglish, std::string& dictNameMedium,
                                std::string& dictNameMediumEnglish, std::string& dictNameShort,
                                std::string& dictNameShortEnglish, std::string& langSrc,
                                std::string& langDest, std::string& copyright, std::string& company,
                                std::string& version, std::string& published) {
  if (!valid(index) || dicts_[index].dictType != kDictUser) return kUserDictNotFound;
  // The dictionary's own file, also when it lies in the shared directory.
  UserDictAttributes a;
  const int rc = oru::GetUserDictAttr(dicts_[index].path, a);
  if (rc != 0) return rc;
  dictNameLong = std::move(a.dictNameLong);
  dictNameLongEnglish = std::move(a.dictNameLongEnglish);
  dictNameMedium = std::move(a.dictNameMedium);
  dictNameMediumEnglish = std::move(a.dictNameMediumEnglish);
  dictNameShort = std::move(a.dictNameShort);
  dictNameShortEnglish = std::move(a.dictNameShortEnglish);
  langSrc = std::move(a.langSrc);
  langDest = std::move(a.langDest);
  copyright = std::move(a.copyright);
  company = std::move(a.company);
  version = std::move(a.version);
  published = std::move(a.published);
  return 0;
}

int clsLibrary::UpdateUserDictAttr(
    int index, const std::string& dictNameLong, const std::string& dictNameLongEnglish,
    const std::string& dictNameMedium, const std::string& dictNameMediumEnglish,
    const std::string& dictNameShort, const std::string& dictNameShortEnglish,
    const std::string& langSrc, const std::string& langDest, const std::string& copyright,
    const std::string& company, const std::string& version, const std::string& published) {
  if (!valid(index) || dicts_[index].dictType != kDictUser) return kUserDictNotFound;
  stamps_[index] = FileStamp{};  // read anew at the next scan
  const UserDictAttributes a{dictNameLong,   dictNameLongEnglish,
                             dictNameMedium, dictNameMediumEnglish,
                             dictNameShort,  dictNameShortEnglish,
                             langSrc,        langDest,
                             copyright,      company,
                             version,        published};
  return oru::UpdateUserDictAttr(dicts_[index].path, a);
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
