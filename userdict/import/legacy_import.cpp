/*
 * Turns a file of the older dictionary format into entries and stores them as a new user
 * dictionary. parseLegacyDictionary walks the bytes after the header, using convertCode to map
 * each byte to UTF-8 text or a symbol mark, and builds one LegacyEntry per keyword.
 * importLegacyDictionary reads the source file, parses it, creates the dictionary and adds the
 * entries' markup in batches. If storing fails, it removes the new file and clears the report.
 */
#include "userdict/import/legacy_import.h"

#include <unistd.h>

#include <algorithm>
#include <array>

#include "base/files.h"
#include "userdict/userdict.h"

namespace oru::legacy {
namespace {

// Letters of the codes 128 .. 255, in order (a space where the old
// character set has no letter).
constexpr std::string_view kAlphabet =
    "aá äâ bcčçdďeé ëě fghií  îjklĺľmnň oó öôpqr řsšßtťuú ü ůvwxyý zž"
    "AÁ ÄÂ BCČÇDĎEÉ ËĚ FGHIÍ  ÎJKLĹĽMNŇ OÓ ÖÔPQR ŘSŠ TŤUÚ Ü ŮVWXYÝ ZŽ";

// The alphabet cut into its 128 characters.
const std::array<std::string, 128>& alphabet() {
  // Built once on first use. Each UTF-8 character's length comes from its lead byte, so a two-byte
  // letter fills one slot, just as a one-byte space does. Any slots the string does not reach stay
  // empty.
  static const std::array<std::string, 128> letters = [] {
    std::array<std::string, 128> out;
    size_t i = 0, n = 0;
    while (i < kAlphabet.size() && n < out.size()) {
      size_t len = 1;
      const auto lead = static_cast<unsigned char>(kAlphabet[i]);
      if (lead >= 0xF0)
        len = 4;
      else if (lead >= 0xE0)
        len = 3;
      else if (lead >= 0xC0)
        len = 2;
      out[n++] = std::string(kAlphabet.substr(i, len));
      i += len;
    }
    return out;
  }();
  return letters;
}

// Column count of a full old-format line, used both by the soft-break test and by the space added
// after a full line.
constexpr int kLineWidth = 78;
// Largest source read: 256 MiB.
constexpr uint64_t kSourceLimit = 256ull << 20;
// Entries per AddMany call.
constexpr size_t kBatch = 4096;

}  // namespace

std::string convertCode(unsigned char code) {
  // Code 128 gives the first slot ("a") and 192 the first of the second half ("A").
  if (code >= 128) return alphabet()[code - 128];
  switch (code) {
    case 'g':
      return "<S1>";
    case 'i':
      return "<S2>";
    case 'k':
      return "<S3>";
    case 'l':
      return "<S4>";
    case 'n':
      return "<S5>";
    default:
      return std::string(1, static_cast<char>(code));
  }
}

// Collapsing covers the keyword and variant too, so "  v  " shows as " v ".
std::string LegacyEntry::markup() const {
  std::string text = "<b><blue>" + keyword + "</blue></b>";
  if (!variant.empty()) text += " [" + variant + "]";
  text += "<br>" + translation;
  // Runs of spaces become one (the old format pads lines to its width).
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

std::vector<LegacyEntry> parseLegacyDictionary(std::string_view bytes) {
  std::vector<LegacyEntry> entries;
  const size_t n = bytes.size();
  auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  size_t pos = kHeaderBytes;
  while (pos < n) {
    while (pos < n && (at(pos) == 3 || at(pos) == 4 || at(pos) == 5)) ++pos;
    if (pos >= n) break;
    const size_t start = pos;
    LegacyEntry e;
    while (pos < n && at(pos) >= 6) e.keyword += convertCode(at(pos++));
    if (pos < n && at(pos) == 1) {
      ++pos;
      while (pos < n && at(pos) >= 6) e.variant += convertCode(at(pos++));
    }
    if (pos < n && at(pos) == 2) {
      ++pos;
      int column = 0;
      while (pos < n && at(pos) >= 6) {
        const unsigned char c = at(pos++);
        if (c == 8) {
          if (pos >= n) break;
          const int width = at(pos++) & 0x7F;
          // For "abc" (column 3) followed by code 8 and width 73, 3 + 73 + 2 = 78 gives a break
          // and resets the column. For "d" (column 1) with width 10, the sum is 13, so a space is
          // written. Neither case advances the column.
          if (column + width + 2 == kLineWidth) {
            e.translation += "<br>";
            column = 0;
          } else {
            e.translation += ' ';
          }
        } else if (c != 6 && c != 7) {
          e.translation += convertCode(c);
          ++column;
        }
        // The column is reset only by a soft break, so a line of exactly 78 letters gets one space
        // after it and longer lines get no more.
        if (column == kLineWidth) e.translation += ' ';
      }
    }
    // A code that starts no field (0, or a stray 1 or 2) would stop the
    // reading here for ever: step over it.
    if (pos == start) ++pos;
    // An entry that starts with code 1 or 2 still reads its fields, but having no keyword it is
    // dropped here.
    if (!e.keyword.empty()) entries.push_back(std::move(e));
  }
  return entries;
}

UserDictAttributes legacyAttributes(int year) {
  UserDictAttributes a;
  a.dictNameLong = "Německo-český slovník (malý)";
  a.dictNameLongEnglish = "German-Czech dictionary (small)";
  a.dictNameMedium = "Německo-český malý";
  a.dictNameMediumEnglish = "German-Czech small";
  a.dictNameShort = "NČ malý";
  a.dictNameShortEnglish = "GC small";
  a.langSrc = "German";
  a.langDest = "Czech";
  a.copyright = "(c) " + std::to_string(year);
  a.version = "1.0";
  a.published = std::to_string(year);
  return a;
}

int importLegacyDictionary(const std::string& sourcePath, const UserDictAttributes& attributes,
                           const std::string& fileName, const std::string& dir,
                           LegacyImportReport& report, std::string& error) {
  report = LegacyImportReport{};
  std::string bytes;
  const Status read = files::readFileLimited(sourcePath, kSourceLimit, bytes);
  if (!read) {
    // If the read fails without a message, a not-found message naming the source is used instead.
    error = read.message().empty() ? sourcePath + ": not found" : read.message();
    return kUserDictNotFound;
  }
  const std::vector<LegacyEntry> entries = parseLegacyDictionary(bytes);

  std::string path = dir;
  // path is passed in as dir. The test shows it comes back as the full name of the created file,
  // which ends in ".mdb".
  int rc = CreateUserDict(attributes, fileName, path, dir);
  if (rc != kUserDictOk) {
    error = dir + "/" + fileName + ".mdb: cannot be created (status " + std::to_string(rc) + ")";
    return rc;
  }
  report.path = path;
  {
    // This block ends dict's lifetime before the failure branch below removes the files.
    clsUserDict dict;
    // OpenDB takes the name without the four characters of ".mdb".
    rc = dict.OpenDB(path.substr(0, path.size() - 4));
    std::vector<clsUserDict::NewEntry> batch;
    std::vector<int32_t> ids;
    for (size_t start = 0; rc == kUserDictOk && start < entries.size(); start += kBatch) {
      batch.clear();
      const size_t end = std::min(entries.size(), start + kBatch);
      for (size_t i = start; i < end; ++i)
        batch.push_back({entries[i].keyword, entries[i].markup(), true});
      // ids gets one value per batch entry, and -1 marks an entry the dictionary refused. The test
      // shows this happens for a keyword equal to an earlier one apart from case, and for one over
      // 50 characters.
      rc = dict.AddMany(batch, ids);
      for (size_t i = 0; rc == kUserDictOk && i < batch.size(); ++i) {
        if (ids[i] == -1)
          report.refused.push_back(batch[i].keyword);
        else
          ++report.stored;
        if (ids[i] != -1 && batch[i].body.find("<i>") != std::string::npos)
          report.italic.push_back(batch[i].keyword);
      }
    }
  }
  if (rc != kUserDictOk) {
    error = path + ": storing the entries failed (status " + std::to_string(rc) + ")";
    // The database is removed together with the SQLite "-wal" and "-shm" files that may sit beside
    // it.
    for (const char* side : {"", "-wal", "-shm"}) ::unlink((path + side).c_str());
    (void)files::syncDirectoryOf(path);
    // On failure the report is cleared as well, so it never lists entries that are no longer
    // stored.
    report = LegacyImportReport{};
  }
  return rc;
}

}  // namespace oru::legacy
