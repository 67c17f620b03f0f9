/*
 * Converts a parsed dictd dictionary into a new user dictionary file. Attributes are derived from
 * the dictd info texts, and headwords longer than the keyword limit are set aside. Entries whose
 * headwords collate equal are merged, and each merged entry is rendered as markup. An empty
 * dictionary is made with CreateUserDict under a hidden temporary name, filled in batches through
 * clsUserDict::AddMany, checked for an unwritten log, synced, and published under the target name
 * only if that name is still free. ImportReport records the path, merged, over-long and refused
 * headwords and the stored count.
 */
#include "userdict/import/dictd_import.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/files.h"
#include "lang/collation.h"
#include "lang/utf8.h"
#include "richtext/markup.h"
#include "userdict/format.h"
#include "userdict/userdict.h"

namespace oru::dictd {

namespace {

// The same 50-character keyword limit that the dictionary's field rules enforce, counted in code
// points.
constexpr size_t kKeywordLimit = 50;
// The number of merged groups passed to one AddMany call. Progress is reported after each batch.
constexpr size_t kBatch = 8192;

using text::trim;

// The rest of the first line of text that begins with label (after spaces).
std::string lineValue(const std::string& text, std::string_view label) {
  // Each line is trimmed before the label is compared with its start. Example: "  Publisher: Foo
  // Press." gives "Foo Press.". The result is "" when no line matches.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string_view line = trim(std::string_view(text).substr(pos, end - pos));
    if (line.substr(0, label.size()) == label) return std::string(trim(line.substr(label.size())));
    // After the last line, pos passes text.size() and the loop ends.
    pos = end + 1;
  }
  return "";
}

std::string lineContaining(const std::string& text, std::string_view word) {
  const size_t at = text.find(word);
  if (at == std::string::npos) return "";
  const size_t start = text.rfind('\n', at);
  const size_t end = text.find('\n', at);
  return std::string(
      trim(std::string_view(text).substr(start == std::string::npos ? 0 : start + 1,
                                         (end == std::string::npos ? text.size() : end) -
                                             (start == std::string::npos ? 0 : start + 1))));
}

// The last run of four digits in text ("1999-2017" -> "2017").
std::string lastYear(const std::string& text) {
  std::string year;
  for (size_t i = 0; i + 4 <= text.size(); ++i) {
    // A run counts only when digits do not continue on either side, so "12345" gives "". A later
    // run overwrites an earlier one.
    if (std::all_of(text.begin() + i, text.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '9'; }) &&
        (i + 4 == text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 4]))) &&
        (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1]))))
      year = text.substr(i, 4);
  }
  return year;
}

// The first n code points of s without surrounding white space.
std::string fit(std::string_view s, size_t n) { return std::string(trim(utf8::prefixChars(s, n))); }

std::string orDefault(std::string value, const char* fallback) {
  return value.empty() ? std::string(fallback) : value;
}

// Every name must be non-empty, so the title falls back from the first line of "short" to the
// dictionary's name and then to "dictd".
UserDictAttributes attributesOf(const Dictionary& dict) {
  auto get = [&](const char* key) {
    const auto it = dict.info.find(key);
    return it == dict.info.end() ? std::string() : it->second;
  };
  std::string title = get("short");
  const size_t nl = title.find('\n');
  if (nl != std::string::npos) title.resize(nl);
  title = orDefault(std::string(trim(title)), dict.name.empty() ? "dictd" : dict.name.c_str());
  const std::string info = get("info");

  UserDictAttributes a;
  // The cuts follow the field limits of 64, 40 and 20 code points. fit trims after cutting, so a
  // result may be shorter. The English names copy the local ones.
  a.dictNameLong = a.dictNameLongEnglish = fit(title, 64);
  a.dictNameMedium = a.dictNameMediumEnglish = fit(title, 40);
  a.dictNameShort = a.dictNameShortEnglish =
      fit(orDefault(dict.name, a.dictNameMedium.c_str()), 20);
  // "Unknown" keeps the language fields non-empty, as the field rules require.
  a.langSrc = orDefault(dict.sourceLanguage, "Unknown");
  a.langDest = orDefault(dict.targetLanguage, "Unknown");
  const std::string copyrightLine = lineContaining(info, "Copyright");
  a.copyright = fit(copyrightLine, 50);
  std::string publisher = lineValue(info, "Publisher:");
  while (!publisher.empty() && publisher.back() == '.') publisher.pop_back();
  a.company = fit(publisher, 30);
  a.version = fit(lineValue(info, "Edition:"), 5);
  // lastYear yields four digits or "", which fits the four-character published field.
  a.published = lastYear(copyrightLine);
  return a;
}

// Splits text into lines with surrounding white space removed, skipping
// empty ones.
std::vector<std::string_view> contentLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  // The <= lets a last line without a newline through. Empty text yields one empty line, which is
  // skipped.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(pos, end - pos));
    if (!line.empty()) lines.push_back(line);
    pos = end + 1;
  }
  return lines;
}

}  // namespace

// With more than one definition, each is numbered. Example: definitions "<n>\nhouse\nhome" and
// "roof" give "<br>1. " then "<n>" escaped in italics, " house<br>home", then "<br>2. roof".
std::string entryMarkup(const Entry& e) {
  std::string m = "<blue>" + escapeMarkup(e.headword) + "</blue></b>";
  const bool numbered = e.definitions.size() > 1;
  for (size_t d = 0; d < e.definitions.size(); ++d) {
    std::vector<std::string_view> lines = contentLines(e.definitions[d]);
    m += "<br>";
    if (numbered) m += std::to_string(d + 1) + ". ";
    // Leading tags ("<n>", "<adj> <pl>") of the first line in italics.
    if (!lines.empty() && lines[0].front() == '<' && lines[0].back() == '>') {
      m += "<i>" + escapeMarkup(lines[0]) + "</i>";
      lines.erase(lines.begin());
      if (!lines.empty()) m += ' ';
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) m += "<br>";
      m += escapeMarkup(lines[i]);
    }
  }
  return m;
}

namespace {

// The message for a failed user-dictionary status while importing. A fresh
// dictionary cannot run out of Ids, so SQLite's "full" is the disk.
std::string statusMessage(int rc) {
  if (rc == SQLITE_FULL) return "the disk is full";
  return "status " + std::to_string(rc);
}

// Removes the file together with any journal, log and shared-memory files beside it.
void removeTemporary(const std::string& file) {
  ::unlink(file.c_str());
  for (const char* side : {"-journal", "-wal", "-shm"}) ::unlink((file + side).c_str());
}

}  // namespace

int importToUserDict(const Dictionary& dict, const std::string& outPath, ImportReport& report,
                     std::string& error, const Progress& progress) {
  // The report is reset first, so that a failed import never carries results from an earlier call.
  report = ImportReport{};
  std::string base = outPath;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".mdb") == 0)
    base.resize(base.size() - 4);
  const size_t slash = base.find_last_of('/');
  // Without a slash the directory is ".". A slash at position 0 keeps "/". Example: "/a.mdb" gives
  // base "/a", dir "/" and fileName "a".
  const std::string dir = slash == std::string::npos ? "." : base.substr(0, slash == 0 ? 1 : slash);
  const std::string fileName = slash == std::string::npos ? base : base.substr(slash + 1);
  const std::string target = base + ".mdb";
  report.path = target;
  if (fileName.empty()) {
    error = target + ": the file name is empty";
    return kUserDictBadName;
  }
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0) {
    error = target + ": the file exists already";
    return kUserDictFileExists;
  }

  // The dictionary is built under a temporary name that the library leaves
  // out ("_" first) and appears under its name only when it is complete.
  const std::string hidden = (dir == "/" ? "" : dir) + "/_" + fileName;
  files::removeStaleTemporaries(hidden);
  const std::string tempBase = files::temporaryNameFor(hidden);
  const std::string tempFile = tempBase + ".mdb";
  const UserDictAttributes attributes = attributesOf(dict);
  std::string created;
  // created starts empty, so CreateUserDict uses dir. It appends ".mdb" to the last path component
  // of tempBase, which is tempFile.
  int rc =
      CreateUserDict(attributes, tempBase.substr(tempBase.find_last_of('/') + 1), created, dir);
  if (rc != kUserDictOk) {
    error = target + ": cannot create the dictionary (" +
            (rc == kUserDictFileExists ? "a temporary file is in the way" : statusMessage(rc)) +
            ")";
    // kUserDictFileExists means the temporary name belongs to another file, which is therefore
    // left alone.
    if (rc != kUserDictFileExists) removeTemporary(tempFile);
    return rc;
  }
  const auto fail = [&](int code, const std::string& message) {
    error = target + ": " + message;
    removeTemporary(tempFile);
    // Resetting stored keeps a failed import from reporting stored entries.
    report.stored = 0;
    return code;
  };

  // Entries that the keyword collation takes for one keyword become one.
  std::unique_ptr<KeywordCollator> collator = KeywordCollator::forLanguage(attributes.langSrc);
  std::vector<size_t> order;
  order.reserve(dict.size());
  for (size_t i = 0; i < dict.size(); ++i) {
    if (utf8::length(dict.headword(i)) > kKeywordLimit)
      report.tooLong.push_back(dict.headword(i));
    else
      order.push_back(i);
  }
  // stable_sort keeps source order among equal headwords, so the first in the source becomes the
  // main entry of its group.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return collator->compare(dict.headword(a), dict.headword(b)) < 0;
  });
  // Runs of equal headwords: [groupStart[g], groupStart[g + 1]) in order.
  std::vector<size_t> groupStart;
  for (size_t k = 0; k < order.size(); ++k) {
    // Each headword that does not collate equal to the one before opens a group. Every other
    // headword is counted as merged.
    if (k == 0 || collator->compare(dict.headword(order[k]), dict.headword(order[k - 1])) != 0)
      groupStart.push_back(k);
    else
      ++report.merged;
  }
  const size_t groups = groupStart.size();
  // The sentinel makes groupStart[g + 1] valid for the last group.
  groupStart.push_back(order.size());

  clsUserDict ud;
  // OpenDB takes the path without ".mdb".
  rc = ud.OpenDB(tempBase);
  if (rc != kUserDictOk)
    return fail(rc, "cannot open the new dictionary (" + statusMessage(rc) + ")");
  if (progress) progress(0, groups);
  std::vector<clsUserDict::NewEntry> batch;
  std::vector<int32_t> ids;
  for (size_t start = 0; start < groups; start += kBatch) {
    const size_t end = std::min(groups, start + kBatch);
    batch.clear();
    for (size_t g = start; g < end; ++g) {
      // Definitions from the other entries are prefixed with their own headword line. After
      // rendering, that headword shows as the first line of its numbered definition.
      Entry merged = dict.entry(order[groupStart[g]]);
      for (size_t k = groupStart[g] + 1; k < groupStart[g + 1]; ++k) {
        const Entry other = dict.entry(order[k]);
        for (const std::string& def : other.definitions)
          merged.definitions.push_back(other.headword + "\n" + def);
      }
      batch.push_back({merged.headword, entryMarkup(merged), true});
    }
    // ids gets one value per batch entry. -1 marks an entry that was refused and not stored, while
    // the batch as a whole goes on.
    rc = ud.AddMany(batch, ids);
    if (rc != kUserDictOk) {
      ud.CloseDB();
      return fail(rc, "storing entries failed (" + statusMessage(rc) + ")");
    }
    for (size_t i = 0; i < batch.size(); ++i) {
      if (ids[i] == -1)
        report.refused.push_back(batch[i].keyword);
      else
        ++report.stored;
    }
    if (progress) progress(end, groups);
  }
  // The connection is closed before the log check below, because closing the last connection
  // writes the log back into the file.
  ud.CloseDB();
  // Closing the last connection writes the log into the file; anything left
  // beside it would be lost by publishing the file alone.
  if (::lstat((tempFile + "-wal").c_str(), &st) == 0 && st.st_size > 0)
    return fail(SQLITE_IOERR, "cannot finish the dictionary (its log was not written back)");
  // Disk-full errors from the sync are reported as 13 (SQLITE_FULL), and other failures as
  // SQLITE_IOERR with their message.
  if (Status synced = files::syncFile(tempFile); !synced)
    return fail(files::isDiskFull(synced.code()) ? SQLITE_FULL : SQLITE_IOERR,
                files::isDiskFull(synced.code()) ? "the disk is full" : synced.message());
  for (const char* side : {"-wal", "-shm"}) ::unlink((tempFile + side).c_str());  // empty, if any
  // kNever refuses to overwrite a target that appeared while the import ran.
  const Status published = files::publishFile(tempFile, target, files::Replace::kNever);
  if (!published) {
    const bool exists = published.code() == EEXIST;
    return fail(exists ? kUserDictFileExists : SQLITE_IOERR,
                exists ? "the file exists already (made while importing)" : published.message());
  }
  return kUserDictOk;
}

}  // namespace oru::dictd
