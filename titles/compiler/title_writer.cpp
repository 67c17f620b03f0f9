// The title writer: validates a TitleSource, sorts its keyword indexes by the
// title's collation and stores everything in a fresh SQLite file.
#include "titles/compiler/title_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "lang/collation.h"
#include "titles/engine/mvengine.h"
#include "titles/engine/sqlite_raii.h"
#include "titles/engine/title_format.h"

namespace oru::titlec {

namespace fmt = oru::mv::format;
using oru::mv::sql::Db;
using oru::mv::sql::Stmt;

std::string makeInfoText(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [k, v] : fields) out += k + "=" + v + "\r\n";
  return out;
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF)
      len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
      len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
      len = 4, cp = c & 0x07;
    else
      return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (p[i + k] & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

namespace {

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string quoted(std::string_view s) {
  std::string q = "'";
  q += s.size() > 60 ? std::string(s.substr(0, 57)) + "..." : std::string(s);
  return q + "'";
}

std::string tooBig(const std::string& what, size_t bytes) {
  return what + " is too large (" + std::to_string(bytes) +
         " bytes; a title file holds at most 1,000,000,000 bytes in one value)";
}

// One keyword index as the file stores it.
struct WheelBlobs {
  std::string name;
  uint32_t count = 0;
  std::string keywords, keywordEnds, sortkeys, sortkeyEnds, addressEnds, addresses;
};

// Sorts and merges the keywords of one index; error set when it does not fit.
WheelBlobs buildWheel(const std::string& name, std::vector<const SourceKeyword*>& kws,
                      const KeywordCollator& coll, std::string& error) {
  struct Item {
    std::string key;
    const SourceKeyword* kw;
    uint32_t addr;
  };
  std::vector<Item> items;
  items.reserve(kws.size());
  for (const SourceKeyword* k : kws)
    items.push_back({coll.sortKey(k->text), k, mv::encodeVA(k->topic, k->place)});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.key != b.key) return a.key < b.key;
    if (a.kw->text != b.kw->text) return a.kw->text < b.kw->text;
    return a.addr < b.addr;
  });
  WheelBlobs w;
  w.name = name;
  std::vector<uint32_t> kwEnds, skEnds, addrEnds, addrs;
  for (size_t i = 0; i < items.size();) {
    size_t j = i;
    // Keywords equal under the collation are one keyword (the first spelling
    // in byte order) with the addresses of all of them.
    std::vector<uint32_t> group;
    while (j < items.size() && items[j].key == items[i].key) group.push_back(items[j++].addr);
    std::sort(group.begin(), group.end());
    group.erase(std::unique(group.begin(), group.end()), group.end());
    w.keywords += items[i].kw->text;
    w.sortkeys += items[i].key;
    if (w.keywords.size() > UINT32_MAX || w.sortkeys.size() > UINT32_MAX) break;
    kwEnds.push_back(static_cast<uint32_t>(w.keywords.size()));
    skEnds.push_back(static_cast<uint32_t>(w.sortkeys.size()));
    addrs.insert(addrs.end(), group.begin(), group.end());
    addrEnds.push_back(static_cast<uint32_t>(addrs.size()));
    i = j;
  }
  w.count = static_cast<uint32_t>(kwEnds.size());
  w.keywordEnds = fmt::packU32(kwEnds);
  w.sortkeyEnds = fmt::packU32(skEnds);
  w.addressEnds = fmt::packU32(addrEnds);
  w.addresses = fmt::packU32(addrs);
  for (const std::string* blob : {&w.keywords, &w.sortkeys, &w.addresses, &w.keywordEnds}) {
    if (static_cast<int64_t>(blob->size()) > fmt::kMaxValueBytes) {
      error = tooBig("keyword index " + quoted(name), blob->size());
      break;
    }
  }
  return w;
}

bool ok(int rc, const Db& db, std::string& error, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  error = std::string("cannot write the title (") + what + "): " + db.errmsg();
  return false;
}

}  // namespace

std::string checkTitleSource(const TitleSource& source) {
  if (static_cast<int64_t>(source.topics.size()) > fmt::kMaxTopics)
    return "too many topics (" + std::to_string(source.topics.size()) + "; a title holds at most " +
           std::to_string(fmt::kMaxTopics) + ")";
  for (size_t i = 0; i < source.topics.size(); ++i) {
    const SourceTopic& t = source.topics[i];
    const std::string where = "topic " + std::to_string(i);
    if (t.title.empty()) return where + " has no title";
    if (!isValidUtf8(t.title) || !isValidUtf8(t.body)) return where + " is not valid UTF-8";
    if (hasControl(t.title)) return where + ": its title holds a control character";
    if (static_cast<int64_t>(t.body.size()) > fmt::kMaxValueBytes)
      return tooBig(where + "'s body", t.body.size());
    if (static_cast<int64_t>(t.title.size()) > fmt::kMaxValueBytes)
      return tooBig(where + "'s title", t.title.size());
  }
  for (const SourceKeyword& k : source.keywords) {
    if (k.index.empty() || k.index.size() > 255 || hasControl(k.index) || !isValidUtf8(k.index))
      return "keyword " + quoted(k.text) + ": bad index name " + quoted(k.index);
    if (k.text.empty()) return "an empty keyword in index " + quoted(k.index);
    if (!isValidUtf8(k.text)) return "keyword " + quoted(k.text) + " is not valid UTF-8";
    if (hasControl(k.text)) return "keyword " + quoted(k.text) + " holds a control character";
    if (k.topic < 0 || static_cast<size_t>(k.topic) >= source.topics.size())
      return "keyword " + quoted(k.text) + " leads to topic " + std::to_string(k.topic) +
             ", which does not exist";
    if (k.place < 0 || k.place > fmt::kMaxPlace)
      return "keyword " + quoted(k.text) + " leads to paragraph " + std::to_string(k.place) +
             " (a keyword can lead at most to paragraph 255)";
  }
  for (const auto& [name, data] : source.baggage) {
    if (name.empty() || name.size() > 255 || hasControl(name) || !isValidUtf8(name))
      return "bad attached file name " + quoted(name);
    if (static_cast<int64_t>(data.size()) > fmt::kMaxValueBytes)
      return tooBig("attached file " + quoted(name), data.size());
  }
  return "";
}

int writeTitle(const TitleSource& source, const std::string& outPath, std::string& error,
               const Progress& progress) {
  error = checkTitleSource(source);
  if (!error.empty()) return 1;
  auto coll = KeywordCollator::forLanguage(source.sourceLanguage);
  if (!coll) {
    error = "cannot create the keyword collation";
    return 1;
  }

  // Keyword indexes, sorted by name.
  std::map<std::string, std::vector<const SourceKeyword*>> byIndex;
  for (const SourceKeyword& k : source.keywords) byIndex[k.index].push_back(&k);
  std::vector<WheelBlobs> wheels;
  for (auto& [name, kws] : byIndex) {
    wheels.push_back(buildWheel(name, kws, *coll, error));
    if (!error.empty()) return 1;
  }

  const std::string tmp = outPath + ".tmp" + std::to_string(getpid());
  std::remove(tmp.c_str());
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  auto fail = [&](int code) {
    db.reset();
    std::remove(tmp.c_str());
    std::remove((tmp + "-journal").c_str());
    return code;
  };
  if (rc != SQLITE_OK) {
    error = "cannot create " + tmp + ": " + db.errmsg();
    return fail(1);
  }
  const std::string pragmas = "PRAGMA page_size=" + std::to_string(fmt::kPageSize) +
                              "; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                              " PRAGMA application_id=" +
                              std::to_string(fmt::kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(fmt::kFormatVersion) + ";";
  if (!ok(db.exec(pragmas.c_str()), db, error, "settings") ||
      !ok(db.exec(fmt::kSchema), db, error, "schema") || !ok(db.exec("BEGIN"), db, error, "begin"))
    return fail(1);

  {
    Stmt meta(db.get(), "INSERT INTO meta(key, value) VALUES(?1, ?2)");
    auto put = [&](const char* key, auto setValue) {
      meta.reset();
      meta.bindText(1, key);
      setValue();
      return ok(meta.step(), db, error, "meta");
    };
    const std::string probe = coll->sortKey(fmt::kCollationProbe);
    const std::string collName = coll->name();
    if (!put("collation", [&] { meta.bindText(2, collName); }) ||
        !put("collation_probe", [&] { meta.bindBlob(2, probe); }) ||
        !put("format", [&] { meta.bind(2, fmt::kFormatVersion); }) ||
        !put("topic_count", [&] { meta.bind(2, static_cast<int64_t>(source.topics.size())); }))
      return fail(1);
  }
  {
    Stmt topic(db.get(), "INSERT INTO topics(number, title, body) VALUES(?1, ?2, ?3)");
    Stmt text(db.get(), "INSERT INTO fulltext(rowid, text) VALUES(?1, ?2)");
    if (!topic || !text) {
      error = "cannot write the title: " + db.errmsg();
      return fail(1);
    }
    const size_t total = source.topics.size();
    for (size_t i = 0; i < total; ++i) {
      const SourceTopic& t = source.topics[i];
      topic.reset();
      topic.bind(1, static_cast<int64_t>(i));
      topic.bindText(2, t.title);
      topic.bindText(3, t.body);
      if (!ok(topic.step(), db, error, "topics")) return fail(1);
      text.reset();
      text.bind(1, static_cast<int64_t>(i));
      text.bindText(2, mv::markupToPlainText(t.body));
      if (!ok(text.step(), db, error, "full text")) return fail(1);
      if (progress && (i % 4096 == 0)) progress(i, total);
    }
    if (progress) progress(total, total);
  }
  {
    Stmt ww(db.get(),
            "INSERT INTO wordwheels(name, count, keywords, keyword_ends, sortkeys, sortkey_ends,"
            " address_ends, addresses) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    for (const WheelBlobs& w : wheels) {
      ww.reset();
      ww.bindText(1, w.name);
      ww.bind(2, w.count);
      ww.bindBlob(3, w.keywords);
      ww.bindBlob(4, w.keywordEnds);
      ww.bindBlob(5, w.sortkeys);
      ww.bindBlob(6, w.sortkeyEnds);
      ww.bindBlob(7, w.addressEnds);
      ww.bindBlob(8, w.addresses);
      if (!ok(ww.step(), db, error, "keyword index")) return fail(1);
    }
    Stmt bag(db.get(), "INSERT INTO baggage(name, data) VALUES(?1, ?2)");
    for (const auto& [name, data] : source.baggage) {
      bag.reset();
      bag.bindText(1, name);
      bag.bindBlob(2, data);
      if (!ok(bag.step(), db, error, "attached files")) return fail(1);
    }
  }
  if (!ok(db.exec("COMMIT"), db, error, "commit") ||
      !ok(db.exec("INSERT INTO fulltext(fulltext) VALUES('optimize')"), db, error,
          "full-text merge") ||
      !ok(db.exec("VACUUM"), db, error, "vacuum"))
    return fail(1);
  db.reset();
  if (std::rename(tmp.c_str(), outPath.c_str()) != 0) {
    error = "cannot write " + outPath;
    return fail(1);
  }
  return 0;
}

}  // namespace oru::titlec
